#pragma once
// The player's pause: the pause button on the gameplay screen holds the world still (its stepping's
// player reason, engine/core/stepping.hpp, as a lost focus does; the interface still takes taps) and
// shows the pause panel; the panel's resume button hides it and lets the world go on.
#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class PauseButton : public UIBaseButton {
public:
    engine::Ref<engine::Node> pausePanel;  // authored, inactive until a pause

    void OnClick() override;
};

class ResumeButton : public UIBaseButton {
public:
    engine::Ref<engine::Node> pausePanel;  // authored: the panel the button sits on

    void OnClick() override;
};

}  // namespace Quarrix::Roadsiege
