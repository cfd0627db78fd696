#pragma once
// The settings bar and its toggle. The bar slides between where it stands when it first runs (closed)
// and the world position of a marker (open); it is hidden at the end of every closing slide. A press
// during a slide abandons it where it is and slides back from there, taking the full time again. A
// slide the bar is hidden in the middle of (its screen goes when the level ends) ends at once where it
// was going: a hidden bar runs no routines, and would show half open when its screen came back.
#include <functional>

#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class Node;
}

namespace Quarrix {

class SettingBar : public engine::Component {
public:
    using EndMovingAction = std::function<void()>;

    engine::Vec3 closeStateTransform{0.f};
    engine::Ref<engine::Node> openStateTransform;
    float moveTime = 0.25f;

    void OpenBar();
    void CloseBar();
    // The last slide asked for was an opening one.
    bool IsOpen() const { return isOpen; }

protected:
    void Start() override { TakeClosePosition(); }
    void OnDisable() override;

private:
    // The closed position is where the bar stands before its first slide moves it. Taken here too, not
    // only before the first frame: a bar whose node starts hidden runs its first frame after the first
    // opening has begun, and with no slide time it would be at the open position by then.
    void TakeClosePosition();
    engine::Routine MoveToPosition(engine::Vec3 targetPosition, EndMovingAction action);

    void StartSlide(engine::Vec3 targetPosition, EndMovingAction action);

    bool isClosePositionTaken = false;
    bool isOpen = false;
    // The slide under way, if any: where it goes and what it does there.
    bool isSliding = false;
    engine::Vec3 slideTarget{0.f};
    EndMovingAction slideAction;
};

class CloseOpenSettingBarButton : public UIBaseButton {
public:
    engine::Ref<SettingBar> settingBar;
    // What the button believes; it assumes the bar starts closed.
    bool isOpen = false;

    void OnClick() override;
};

}  // namespace Quarrix
