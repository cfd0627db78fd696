#pragma once
// The three buttons that drive the game flow from the screens.
#include "core/ui_base/ui_base_button.hpp"

namespace Quarrix {

class ButtonNextLevel : public UIBaseButton {
public:
    void OnClick() override;
};

class ButtonRestart : public UIBaseButton {
public:
    void OnClick() override;
};

class ButtonStartGame : public UIBaseButton {
public:
    void OnClick() override;
};

}  // namespace Quarrix
