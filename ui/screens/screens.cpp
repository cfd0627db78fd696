#include "ui/screens/screens.hpp"

#include "engine/core/node.hpp"
#include "field/shop/button_start_fight.hpp"
#include "ui/screens/confetti.hpp"

namespace Quarrix {

void GamePlayScreen::OnEnable() {
    if (buttonStartFight) buttonStartFight->GetNode()->SetActive(true);
}

void ConfettiScreen::Awake() {
    UIBaseScreen::AwakeInit();
    confetti = GetNode()->GetComponentInChildren<Quarrix::Confetti>(true);
}

void ConfettiScreen::OnEnable() {
    if (confetti) confetti->Play();
}

void ConfettiScreen::OnDisable() {
    if (confetti) confetti->Stop();
}

}  // namespace Quarrix
