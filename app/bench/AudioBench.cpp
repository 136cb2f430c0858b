// The frame's audio step with many placed sounds, and the cost of one placed play (a fresh source
// each time, as the game makes them), on the silent device.
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/GameObject.h"
#include "platform/World.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"

namespace {

using namespace kx;

std::shared_ptr<const AudioClip> Clip() {
    auto clip = std::make_shared<AudioClip>();
    clip->name = "Bench_SFX";
    clip->sampleRate = 22050;
    clip->samples.assign(22050, 0.1f);
    return clip;
}

void BM_AudioFrame(benchmark::State& state) {
    World::Reset();
    Audio::Reset();
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    auto clip = Clip();
    for (int i = 0; i < state.range(0); ++i) {
        GameObject* go = GameObject::Create("Speaker");
        go->transform()->SetPosition(Vec3(float(i % 50), 0, float(i / 50)));
        AudioSource* s = go->AddComponent<AudioSource>();
        s->clip = clip;
        s->loop = true;
        s->spatialBlend = 1.0f;
        s->rolloffMode = AudioRolloffMode::Linear;
        s->Play();
    }
    Audio::Update(1.0f / 60);
    for (auto _ : state) Audio::Update(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    World::Reset();
    Audio::Reset();
}
BENCHMARK(BM_AudioFrame)->Arg(64)->Arg(512);

void BM_PlacedPlayAndEnd(benchmark::State& state) {
    World::Reset();
    Audio::Reset();
    GameObject::Create("Ears")->AddComponent<AudioListener>();
    GameObject* gun = GameObject::Create("Gun");
    auto clip = Clip();
    for (auto _ : state) {
        AudioSource* s = gun->AddComponent<AudioSource>();
        s->clip = clip;
        s->spatialBlend = 1.0f;
        s->Play();
        World::RunFrame();  // the device gets it
        Destroy(s);
        World::RunFrame();  // and lets it go
    }
    World::Reset();
    Audio::Reset();
}
BENCHMARK(BM_PlacedPlayAndEnd);

}  // namespace
