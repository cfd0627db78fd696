#pragma once
// The screen manager: prepares the four screens, hides them all, and lets every buy-cost controller
// below it adjust its price when a level ends.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "ui/screens/screens.hpp"

namespace Quarrix {

class UIManager : public engine::Component {
public:
    engine::Ref<Quarrix::GamePlayScreen> gamePlayScreen;
    engine::Ref<Quarrix::ConfettiScreen> confettiScreen;
    engine::Ref<Roadsiege::WinScreen> winScreen;
    engine::Ref<Roadsiege::LoseScreen> loseScreen;

    Quarrix::GamePlayScreen* GamePlayScreen() const { return gamePlayScreen.Get(); }
    Quarrix::ConfettiScreen* ConfettiScreen() const { return confettiScreen.Get(); }
    Roadsiege::WinScreen* WinScreen() const { return winScreen.Get(); }
    Roadsiege::LoseScreen* LoseScreen() const { return loseScreen.Get(); }

    void AwakeInit();
    void HideAllScreens();
    void Finish(bool isWin);

protected:
    void Start() override;

private:
    bool isInit = false;
};

}  // namespace Quarrix
