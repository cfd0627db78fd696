#pragma once
// The four screens of the game's one canvas.
#include "core/ui_base/ui_base_screen.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix {
class Confetti;

class GamePlayScreen : public UIBaseScreen {
protected:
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
