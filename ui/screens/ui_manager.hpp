#pragma once
// The screen manager: prepares the four screens, hides them all, and starts every buy-cost controller
// below it before its first frame and has them store their prices when a level ends.
#include <array>
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "ui/screens/screens.hpp"

namespace Quarrix {
namespace Roadsiege {
class BuyContentCostController;
}

class UIManager : public engine::Component {
public:
    engine::Ref<Quarrix::GamePlayScreen> gamePlayScreen;
    engine::Ref<Quarrix::ConfettiScreen> confettiScreen;
    engine::Ref<Roadsiege::WinScreen> winScreen;
    engine::Ref<Roadsiege::LoseScreen> loseScreen;
    // Every cost controller below this node, inactive ones included, in tree order; found by AwakeInit.
    std::vector<engine::Ref<Roadsiege::BuyContentCostController>> buyContentCostControllers;

    Quarrix::GamePlayScreen* GamePlayScreen() const { return gamePlayScreen.Get(); }
    Quarrix::ConfettiScreen* ConfettiScreen() const { return confettiScreen.Get(); }
    Roadsiege::WinScreen* WinScreen() const { return winScreen.Get(); }
    Roadsiege::LoseScreen* LoseScreen() const { return loseScreen.Get(); }

    void AwakeInit();
    void HideAllScreens();
    // Every cost controller reads its price from the record again (after the record was replaced).
    void ReloadCosts();
    // The four screens in start-up order (gameplay, win, lose, confetti); none for one not authored.
    std::array<UIBaseScreen*, 4> Screens() const;
    // The level ended: every cost controller stores its price.
    void Finish(bool isWin);

protected:
    // The screens are set up when the game manager asks (AwakeInit); a scene without one still gets them.
    void Awake() override { AwakeInit(); }
    // Loads every price before the first frame.
    void Start() override;

private:
    bool isInit = false;
};

}  // namespace Quarrix
