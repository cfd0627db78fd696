/*
 * Prepares the screens and the buy-cost controllers once, then passes start, reload, hide and
 * finish calls on to them. AwakeInit collects the controllers that the other methods walk through,
 * so a call made before it reaches none, and a controller added below the node later is not picked
 * up.
 */
#include "ui/screens/ui_manager.hpp"

#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/node.hpp"
#include "field/shop/buy_content_cost_controller.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

std::array<UIBaseScreen*, 4> UIManager::Screens() const {
    return {gamePlayScreen.Get(), winScreen.Get(), loseScreen.Get(), confettiScreen.Get()};
}

void UIManager::AwakeInit() {
    // Awake and Start both come through here, and others may call it too; the flag lets only the
    // first call do the work.
    if (isInit) return;
    isInit = true;
    for (UIBaseScreen* s : Screens())
        if (s) s->AwakeInit();
    buyContentCostControllers.clear();
    for (Roadsiege::BuyContentCostController* c : GetNode()->GetComponentsInChildren<Roadsiege::BuyContentCostController>(true))
        buyContentCostControllers.emplace_back(c);
}

void UIManager::Start() {
    // Makes sure the controller list is filled before the loop below walks it.
    AwakeInit();
    // On a first start each price stores its starting value: one write for both.
    const SaveLoadController::WriteBatch batch(GameManager::SaveLoad());
    for (const auto& c : buyContentCostControllers)
        if (c) c->StartInit();
}

// Repeats the StartInit calls of Start, but opens no write batch of its own around them.
void UIManager::ReloadCosts() {
    for (const auto& c : buyContentCostControllers)
        if (c) c->StartInit();
}

void UIManager::HideAllScreens() {
    for (UIBaseScreen* s : Screens())
        if (s) s->Hide();
}

void UIManager::Finish(bool isWin) {
    for (const auto& c : buyContentCostControllers)
        if (c) c->UpdateCostByLevelFinish(isWin);
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::UIManager> kUIManagerType{"UIManager", [](auto& t) {
    t.Field("gamePlayScreen", &Quarrix::UIManager::gamePlayScreen).Required()
        .Field("confettiScreen", &Quarrix::UIManager::confettiScreen).Required()
        .Field("winScreen", &Quarrix::UIManager::winScreen).Required()
        .Field("loseScreen", &Quarrix::UIManager::loseScreen).Required();
}};
}  // namespace
