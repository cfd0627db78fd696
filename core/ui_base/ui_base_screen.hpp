#pragma once
// The base of every full-screen panel: shown means node active, opaque, blocking and interactable;
// hidden the reverse. Nothing else changes the panel's canvas group.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class CanvasGroup;
}

namespace Quarrix {

class UIBaseScreen : public engine::Component {
public:
    // Also called by the UI manager at start-up: a screen whose node starts inactive is not created
    // until it is first shown.
    void AwakeInit();
    void Show();
    void Hide();
    bool IsShown() const;

protected:
    void Awake() override { AwakeInit(); }

    engine::Ref<engine::CanvasGroup> canvasGroup;
    bool isInit = false;
};

}  // namespace Quarrix
