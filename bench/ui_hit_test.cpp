// What one tap costs the interface: a hit test walks the live scene. The scene is the size of a
// busy level: 2,000 world nodes with renderers, and an interface of 60 buttons with icon and label.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"
#include "engine/ui/ui.hpp"

using namespace engine;

namespace {
// Builds the scene once per benchmark, outside the timed loop: 20 columns of 99 things make 1,980
// leaves, 2,000 nodes with the columns, and 4 screens of 15 buttons make the 60.
struct Scene {
    World world;
    // Members are initialised in declaration order, so world has to stay declared above this line,
    // which already calls into it.
    UI& ui = world.AddSubsystem<UI>(world);
    Scene() {
        Node* level = world.CreateNode("level");
        for (int c = 0; c < 20; ++c) {
            Node* column = world.CreateNode("column" + std::to_string(c), level);
            for (int i = 0; i < 99; ++i) world.CreateNode("thing", column)->AddComponent<MeshRenderer>();
        }
        Node* canvas = world.CreateNode("canvas");
        for (int s = 0; s < 4; ++s) {
            Node* screen = world.CreateNode("screen", canvas);
            screen->AddComponent<CanvasGroup>();
            for (int b = 0; b < 15; ++b) {
                Node* n = world.CreateNode("button", screen);
                // Buttons are 80 wide but only 40 apart, so neighbours in a row overlap. Centres
                // run from 60 to 620 across and from 100 to 1000 down.
                n->AddComponent<UIRect>(Vec2(80.f))->SetPosition({60.f + 40.f * b, 100.f + 300.f * s});
                n->AddComponent<Image>();
                n->AddComponent<Button>();
                Node* icon = world.CreateNode("icon", n);
                icon->AddComponent<UIRect>(Vec2(30.f))->SetPosition({60.f + 40.f * b, 100.f + 300.f * s});
                icon->AddComponent<Image>();
                world.CreateNode("label", n)->AddComponent<Text>("label");
            }
        }
    }
};

// The point is the position given to button b = 6 of screen s = 2: 60 + 40 * 6 = 300 and 100 + 300
// * 2 = 700.
void BM_ButtonAt(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(scene.ui.ButtonAt({300.f, 700.f}));
}
BENCHMARK(BM_ButtonAt);

// The point lies 250 below the last row at 1000, far more than a button's 80, so no button can end
// the search early.
void BM_IsPointerOverBlockingWidget_Miss(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) benchmark::DoNotOptimize(scene.ui.IsPointerOverBlockingWidget({700.f, 1250.f}));
}
BENCHMARK(BM_IsPointerOverBlockingWidget_Miss);
}  // namespace
