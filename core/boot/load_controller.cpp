/*
 * Empties the progress bar, then runs a routine that waits one second, starts loading the next
 * scene and copies the load's progress to the bar each frame until it is done.
 */
#include "core/boot/load_controller.hpp"

#include "engine/core/world.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void LoadController::Start() {
    if (progressImage) progressImage->SetFillAmount(0.f);
    StartRoutine(LoadYourAsyncScene());
}

engine::Routine LoadController::LoadYourAsyncScene() {
    co_await engine::WaitSeconds{1.f};
    engine::SceneManager& scenes = GetWorld().Scenes();
    // From build index 0 this loads index 1, the game scene.
    auto load = scenes.LoadSceneAsync(scenes.ActiveSceneIndex() + 1);
    while (!load->isDone) {
        // The bar is optional; loading goes on without it.
        if (progressImage) progressImage->SetFillAmount(load->progress);
        co_await engine::WaitFrame{};
    }
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::LoadController> kLoadControllerType{"LoadController", [](auto& t) {
    t.Field("progressImage", &Quarrix::LoadController::progressImage);
}};
}  // namespace
