// Rendering every generated asset of the data folder: all sound recipes, all texture recipes.
// Run from the repository root (or set KORVEX_DATA_DIR to the data folder).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio/Synth.h"
#include "platform/render/TextureSynth.h"

namespace {

namespace fs = std::filesystem;

// (file, text) of every recipe under data/<folder>, read once so only the rendering is timed.
std::vector<std::pair<std::string, std::string>> LoadRecipes(const char* folder) {
    // The environment variable wins. Without it the path is relative, so the result depends on the
    // working directory.
    const char* env = std::getenv("KORVEX_DATA_DIR");
    fs::path root = fs::path(env ? env : "data") / folder;
    std::vector<std::pair<std::string, std::string>> out;
    // A missing folder gives an empty list, which the callers turn into a skipped benchmark; the
    // iterator below would throw on it.
    if (!fs::exists(root)) return out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        std::ostringstream text;
        text << in.rdbuf();
        out.emplace_back(e.path().string(), text.str());
    }
    return out;
}

void BM_RenderAllSounds(benchmark::State& state) {
    auto recipes = LoadRecipes("Audio");
    if (recipes.empty()) return state.SkipWithError("no data/Audio here (set KORVEX_DATA_DIR)");
    // Declared outside the loop so the counters can read it afterwards, and zeroed in each
    // iteration so they describe one pass however many are run.
    size_t samples = 0;
    for (auto _ : state) {
        samples = 0;
        for (const auto& [file, text] : recipes)
            samples += kx::Synth::Render(text, "Clip", file).samples.size();
        // Uses the total, so the compiler can't drop the rendering as dead work.
        benchmark::DoNotOptimize(samples);
    }
    state.counters["clips"] = double(recipes.size());
    state.counters["seconds_of_audio"] = double(samples) / kx::Synth::kSampleRate;
}
BENCHMARK(BM_RenderAllSounds)->Unit(benchmark::kMillisecond);

void BM_RenderAllTextures(benchmark::State& state) {
    auto recipes = LoadRecipes("Textures");
    if (recipes.empty()) return state.SkipWithError("no data/Textures here (set KORVEX_DATA_DIR)");
    size_t pixels = 0;
    for (auto _ : state) {
        pixels = 0;
        // The pixel buffer holds four entries per pixel, hence the division: a 64 x 64 texture has
        // 16384 entries and counts as 4096 pixels.
        for (const auto& [file, text] : recipes)
            pixels += kx::TextureSynth::Render(text, file).pixels.size() / 4;
        benchmark::DoNotOptimize(pixels);
    }
    state.counters["textures"] = double(recipes.size());
    state.counters["pixels"] = double(pixels);
}
BENCHMARK(BM_RenderAllTextures)->Unit(benchmark::kMillisecond);

}  // namespace
