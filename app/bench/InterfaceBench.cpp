// The interface's per-frame costs without a GPU: laying out and building the triangles of a HUD-sized
// canvas, and shaping text (Latin and mixed Arabic) from scratch.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteSheet.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiMesh.h"
#include "platform/ui/UiTree.h"

namespace kx {
namespace {

void UseBuiltinData() {
    const std::filesystem::path data = std::filesystem::path(KORVEX_SOURCE_DIR) / "data";
    Sprites::SetDataFolder(data);
    Fonts::SetDataFolder(data);
}

RectTransform* Rect(const std::string& name, GameObject* parent, Vec2 position, Vec2 size) {
    auto* rt = GameObject::Create(name, parent)->AddComponent<RectTransform>();
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

// A canvas of n rows, each a sliced panel with an icon, a label and a button: about what the menus
// and the HUD show at once for n = 20 to 40.
void BM_InterfaceBuildCanvas(benchmark::State& state) {
    World::Reset();
    UseBuiltinData();
    auto* canvas = GameObject::Create("Canvas")->AddComponent<Canvas>();
    RectTransform* list = Rect("List", canvas->gameObject(), {0, 0}, {600, 700});
    list->gameObject()->AddComponent<VerticalLayoutGroup>()->spacing = 4;
    for (int i = 0; i < state.range(0); ++i) {
        RectTransform* row = Rect("Row", list->gameObject(), {0, 0}, {600, 30});
        auto* bg = row->gameObject()->AddComponent<UiImage>();
        bg->spriteSheet = "Sprites/Korvex2Interface";
        bg->sprite = "Panel";
        bg->imageType = ImageType::Sliced;
        auto* icon =
            Rect("Icon", row->gameObject(), {-270, 0}, {28, 28})->gameObject()->AddComponent<UiImage>();
        icon->spriteSheet = "Sprites/Korvex2Targets";
        icon->sprite = "Tank";
        auto* label = Rect("Label", row->gameObject(), {0, 0}, {400, 28})->gameObject()->AddComponent<Text>();
        label->text = "Mission " + std::to_string(i) + ": destroy the tanks";
        label->fontSize = 18;
        RectTransform* button = Rect("Go", row->gameObject(), {260, 0}, {70, 26});
        button->gameObject()->AddComponent<UiImage>();
        button->gameObject()->AddComponent<Button>();
    }
    UiMesh mesh;
    for (auto _ : state) {
        UiTree::UpdateLayouts(*canvas);
        mesh.Clear();
        UiTree::Build(*canvas, mesh);
        benchmark::DoNotOptimize(mesh.vertices.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["vertices"] = double(mesh.vertices.size());
    state.counters["batches"] = double(mesh.batches.size());
    World::Reset();
}
BENCHMARK(BM_InterfaceBuildCanvas)->Arg(20)->Arg(80)->Unit(benchmark::kMicrosecond);

// Shaping, ordering and wrapping one line of new text: what a changed label costs.
void BM_InterfaceLayoutText(benchmark::State& state) {
    UseBuiltinData();
    TextSettings s;
    s.font = Fonts::Get("Sans");
    s.size = 24;
    s.box = {400, 200};
    const char* text =
        state.range(0) ? "سلام 42 Korvex: المهمة الثالثة اكتملت" : "Mission 3 complete: 2,500 cash";
    for (auto _ : state) benchmark::DoNotOptimize(LayoutText(text, s).glyphs.data());
}
BENCHMARK(BM_InterfaceLayoutText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace kx
