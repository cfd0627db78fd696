#include "ui/screens/ui_manager.hpp"

namespace Quarrix {

void UIManager::AwakeInit() {
    if (isInit) return;
    isInit = true;
    for (UIBaseScreen* s : {static_cast<UIBaseScreen*>(gamePlayScreen.Get()), static_cast<UIBaseScreen*>(winScreen.Get()),
                            static_cast<UIBaseScreen*>(loseScreen.Get()), static_cast<UIBaseScreen*>(confettiScreen.Get())})
        if (s) s->AwakeInit();
}

void UIManager::Start() {}

void UIManager::HideAllScreens() {
    for (UIBaseScreen* s : {static_cast<UIBaseScreen*>(gamePlayScreen.Get()), static_cast<UIBaseScreen*>(winScreen.Get()),
                            static_cast<UIBaseScreen*>(loseScreen.Get()), static_cast<UIBaseScreen*>(confettiScreen.Get())})
        if (s) s->Hide();
}

void UIManager::Finish(bool) {}

}  // namespace Quarrix
