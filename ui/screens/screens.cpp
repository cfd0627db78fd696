/*
 * Fills in or starts what each screen shows at the moment it is enabled. The gameplay screen
 * brings its fight button back, the confetti screen plays and stops its effect, and the win and
 * lose screens write what the level paid. Those two read the level's money handler anew at each
 * showing and only display its figures. Without a game manager they leave their texts alone, while
 * without a handler they write 0.
 */
#include "ui/screens/screens.hpp"

#include "battle/money/level_crashed_car_counter.hpp"
#include "battle/money/level_moneys_handler.hpp"
#include "core/flow/game_manager.hpp"
#include "core/ui_base/tutorial_pointer.hpp"
#include "core/ui_base/ui_base_screen.hpp"
#include "engine/core/node.hpp"
#include "field/shop/button_start_fight.hpp"
#include "ui/screens/confetti.hpp"
#include "ui/screens/finish_money_texts.hpp"
#include "field/shop/ui_drag_cells_handler.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void GamePlayScreen::OnEnable() {
    if (buttonStartFight) buttonStartFight->GetNode()->SetActive(true);
}

void ConfettiScreen::Awake() {
    // UIManager::AwakeInit makes the same call on the screens it holds, so this set-up has to bear
    // being run twice, in either order.
    UIBaseScreen::AwakeInit();
    // Looked up only here; the two methods below test it, so without a Confetti the screen still
    // opens and closes, just without the effect.
    confetti = GetNode()->GetComponentInChildren<Quarrix::Confetti>(true);
}

void ConfettiScreen::OnEnable() {
    if (confetti) confetti->Play();
}

void ConfettiScreen::OnDisable() {
    if (confetti) confetti->Stop();
}

namespace Roadsiege {
namespace {
// Null both without a game manager and without a handler, so a caller that must tell the two apart
// has to check for the manager itself, as both screens below do.
LevelMoneysHandler* LevelMoney() {
    GameManager* game = GameManager::Instance();
    return game ? game->LevelMoneyHandler() : nullptr;
}
}  // namespace

void WinScreen::OnEnable() {
    // The screens wake while the scene is still being built, before there is a game manager.
    if (!GameManager::Instance()) return;
    LevelMoneysHandler* money = LevelMoney();
    if (UIFinishMoneyText* reward = getLevelMoneyText.Get()) reward->SetText(money ? money->LevelReward() : 0);
    // Written even when the bonus is 0, so the window doesn't keep the figure of an earlier level.
    if (CrashBonusWindow* bonus = crashBonusWindow.Get()) bonus->SetText(money ? money->CrashReward() : 0);
}

// Takes the bonus from the crash counter, not from the handler's CrashReward as the win screen
// does. A missing handler or counter gives 0, whereas a missing game manager leaves the window
// untouched.
void LoseScreen::OnEnable() {
    if (!GameManager::Instance()) return;
    LevelMoneysHandler* money = LevelMoney();
    const LevelCrashedCarCounter* counter = money ? money->LevelCrashCarCounter() : nullptr;
    if (CrashBonusWindow* bonus = crashBonusWindow.Get()) bonus->SetText(counter ? counter->GetLevelFinishCrashReward() : 0);
}

}  // namespace Roadsiege
}  // namespace Quarrix

// The type as content files name it.
namespace {
// The tutorial pointer is the one field here that isn't required, so callers of
// MergeTutorialPointer() have to expect null.
const engine::reflect::ComponentType<Quarrix::GamePlayScreen> kGamePlayScreenType{"GamePlayScreen", [](auto& t) {
    t.Field("uIDragCellsHandler", &Quarrix::GamePlayScreen::uIDragCellsHandler).Required()
        .Field("buttonStartFight", &Quarrix::GamePlayScreen::buttonStartFight).Required()
        .Field("buyCellContentButton", &Quarrix::GamePlayScreen::buyCellContentButton).Required()
        .Field("mergeTutorialPointer", &Quarrix::GamePlayScreen::mergeTutorialPointer);
    t.template Inherit<Quarrix::UIBaseScreen>();
}};
// Asks content for the component that Awake searches for below the node; the reference itself is
// private and no field.
const engine::reflect::ComponentType<Quarrix::ConfettiScreen> kConfettiScreenType{"ConfettiScreen", [](auto& t) {
    t.template Inherit<Quarrix::UIBaseScreen>();
    t.template RequiresBelow<Quarrix::Confetti>();
}};
// Neither field is required, which is why OnEnable tests each before writing to it.
const engine::reflect::ComponentType<Quarrix::Roadsiege::WinScreen> kWinScreenType{"WinScreen", [](auto& t) {
    t.Field("getLevelMoneyText", &Quarrix::Roadsiege::WinScreen::getLevelMoneyText)
        .Field("crashBonusWindow", &Quarrix::Roadsiege::WinScreen::crashBonusWindow);
    t.template Inherit<Quarrix::UIBaseScreen>();
}};
const engine::reflect::ComponentType<Quarrix::Roadsiege::LoseScreen> kLoseScreenType{"LoseScreen", [](auto& t) {
    t.Field("crashBonusWindow", &Quarrix::Roadsiege::LoseScreen::crashBonusWindow);
    t.template Inherit<Quarrix::UIBaseScreen>();
}};
}  // namespace
