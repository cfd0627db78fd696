#include "ui/screens/screens.hpp"

#include "engine/core/node.hpp"
#include "field/shop/button_start_fight.hpp"
#include "ui/screens/confetti.hpp"
#include "field/shop/ui_drag_cells_handler.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "engine/reflect/registry.hpp"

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

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::GamePlayScreen> kGamePlayScreenType{"GamePlayScreen", [](auto& t) {
    t.Field("uIDragCellsHandler", &Quarrix::GamePlayScreen::uIDragCellsHandler).Required()
        .Field("buttonStartFight", &Quarrix::GamePlayScreen::buttonStartFight).Required()
        .Field("buyCellContentButton", &Quarrix::GamePlayScreen::buyCellContentButton).Required();
}};
const engine::reflect::ComponentType<Quarrix::ConfettiScreen> kConfettiScreenType{"ConfettiScreen"};
const engine::reflect::ComponentType<Quarrix::Roadsiege::WinScreen> kWinScreenType{"WinScreen"};
const engine::reflect::ComponentType<Quarrix::Roadsiege::LoseScreen> kLoseScreenType{"LoseScreen"};
}  // namespace
