#pragma once
// The four screens of the game's one canvas.
#include "core/ui_base/ui_base_screen.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix {
class Confetti;
namespace Roadsiege {
class UIDragCellsHandler;
class ButtonStartFight;
class UIButtonBuyCellContent;
class UITutorialPointer;
class UIFinishMoneyText;
class CrashBonusWindow;
}  // namespace Roadsiege

// Carries the field's controls: the buy and open-row buttons' handler, the fight button, the buy-car
// button (whose price also values the crash bonus) and the pointer the merge tutorial glides between
// two cars.
class GamePlayScreen : public UIBaseScreen {
public:
    engine::Ref<Roadsiege::UIDragCellsHandler> uIDragCellsHandler;
    engine::Ref<Roadsiege::ButtonStartFight> buttonStartFight;
    engine::Ref<Roadsiege::UIButtonBuyCellContent> buyCellContentButton;
    engine::Ref<Roadsiege::UITutorialPointer> mergeTutorialPointer;

    Roadsiege::UIDragCellsHandler* UIDragCellsHandler() const { return uIDragCellsHandler.Get(); }
    Roadsiege::ButtonStartFight* ButtonStartFight() const { return buttonStartFight.Get(); }
    Roadsiege::UIButtonBuyCellContent* BuyCellContentButton() const { return buyCellContentButton.Get(); }
    Roadsiege::UITutorialPointer* MergeTutorialPointer() const { return mergeTutorialPointer.Get(); }

protected:
    // Every level starts with the fight button back (its press hides it).
    void OnEnable() override;
};

class ConfettiScreen : public UIBaseScreen {
public:
    Quarrix::Confetti* Confetti() const { return confetti.Get(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<Quarrix::Confetti> confetti;
};

namespace Roadsiege {

// Shows what the won level paid: its reward, and the crash bonus in its window when there was one.
// Both are in the money already by the time the screen shows.
class WinScreen : public UIBaseScreen {
public:
    engine::Ref<UIFinishMoneyText> getLevelMoneyText;
    engine::Ref<CrashBonusWindow> crashBonusWindow;

protected:
    void OnEnable() override;
};

// Shows the crash bonus of the lost level in its window, or no window when there was none.
class LoseScreen : public UIBaseScreen {
public:
    engine::Ref<CrashBonusWindow> crashBonusWindow;

protected:
    void OnEnable() override;
};

}  // namespace Roadsiege

}  // namespace Quarrix
