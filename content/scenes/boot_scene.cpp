/*
 * Builds the boot screen: a decorated canvas with a progress bar handed to the load controller.
 * The canvas stays inactive while it is put together and is switched on last, when the controller
 * already has its bar. The sprites are registered before the images that name them.
 */
#include "content/looks/ui_look.hpp"
#include "content/scenes/scenes.hpp"
#include "core/boot/load_controller.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"

namespace roadsiege {

void BuildBootScene(engine::World& world) {
    const engine::Vec2 screen = engine::Screen::SizeOf(world);
    engine::Node* canvas = world.CreateNode("BootCanvas");
    canvas->SetActive(false);
    looks::RegisterInterfaceSprites();
    looks::DecorateBootScreen(world, *canvas, screen);

    // Made after the decoration, so the bar lies over the full-screen background.
    engine::Node* bar = world.CreateNode("ProgressBar", canvas);
    bar->AddComponent<engine::UIRect>(engine::Vec2(screen.x * 0.6f, 24.f))->SetPosition({screen.x * 0.5f, screen.y * 0.2f});
    auto* fill = bar->AddComponent<engine::Image>("progress_bar");
    fill->raycastTarget = false;

    canvas->AddComponent<Quarrix::LoadController>()->progressImage = fill;
    canvas->SetActive(true);
}

}  // namespace roadsiege
