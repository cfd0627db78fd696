#include "ui/screens/ui_manager.hpp"

#include "engine/core/node.hpp"
#include "field/shop/buy_content_cost_controller.hpp"

namespace Quarrix {

void UIManager::AwakeInit() {
    if (isInit) return;
    isInit = true;
    for (UIBaseScreen* s : {static_cast<UIBaseScreen*>(gamePlayScreen.Get()), static_cast<UIBaseScreen*>(winScreen.Get()),
                            static_cast<UIBaseScreen*>(loseScreen.Get()), static_cast<UIBaseScreen*>(confettiScreen.Get())})
        if (s) s->AwakeInit();
    buyContentCostControllers.clear();
    for (Roadsiege::BuyContentCostController* c : GetNode()->GetComponentsInChildren<Roadsiege::BuyContentCostController>(true))
        buyContentCostControllers.emplace_back(c);
}

void UIManager::Start() {
    AwakeInit();
    for (const auto& c : buyContentCostControllers)
        if (c) c->StartInit();
}

void UIManager::HideAllScreens() {
    for (UIBaseScreen* s : {static_cast<UIBaseScreen*>(gamePlayScreen.Get()), static_cast<UIBaseScreen*>(winScreen.Get()),
                            static_cast<UIBaseScreen*>(loseScreen.Get()), static_cast<UIBaseScreen*>(confettiScreen.Get())})
        if (s) s->Hide();
}

void UIManager::Finish(bool isWin) {
    for (const auto& c : buyContentCostControllers)
        if (c) c->UpdateCostByLevelFinish(isWin);
}

}  // namespace Quarrix
