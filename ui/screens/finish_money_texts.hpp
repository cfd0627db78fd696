#pragma once
// The money texts of the end screens: an amount label, and the crash bonus window that is shown only
// when the level paid a bonus.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Text;
}

namespace Quarrix::Roadsiege {

class UIFinishMoneyText : public engine::Component {
public:
    engine::Ref<engine::Text> textMesh;

    // The amount in plain decimal digits, a minus sign in front when negative.
    void SetText(int moneyValue);
};

// Its own node: hidden when there is no bonus to show.
class CrashBonusWindow : public engine::Component {
public:
    engine::Ref<UIFinishMoneyText> crashBonusText;

    void SetText(int moneyCount);
};

}  // namespace Quarrix::Roadsiege
