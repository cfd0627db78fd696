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
}  // namespace Roadsiege

// Carries the field's controls: the buy and open-row buttons' handler, the fight button and the buy-car
// button (whose price also values the crash bonus).
class GamePlayScreen : public UIBaseScreen {
public:
    engine::Ref<Roadsiege::UIDragCellsHandler> uIDragCellsHandler;
    engine::Ref<Roadsiege::ButtonStartFight> buttonStartFight;
    engine::Ref<Roadsiege::UIButtonBuyCellContent> buyCellContentButton;

    Roadsiege::UIDragCellsHandler* UIDragCellsHandler() const { return uIDragCellsHandler.Get(); }
    Roadsiege::ButtonStartFight* ButtonStartFight() const { return buttonStartFight.Get(); }
    Roadsiege::UIButtonBuyCellContent* BuyCellContentButton() const { return buyCellContentButton.Get(); }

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
class WinScreen : public UIBaseScreen {};
class LoseScreen : public UIBaseScreen {};
}  // namespace Roadsiege

}  // namespace Quarrix
