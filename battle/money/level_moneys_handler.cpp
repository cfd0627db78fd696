/*
 * Pays out at a level's end and keeps the tally of what the level earned. Events drive it: a level
 * start clears the state, money changes add to the tally, and a level finish works out the
 * amounts, hands them to the resource manager and saves. Game objects are looked up through the
 * game manager at each call, and a missing one makes the amount 0. The paid figures stay readable
 * after the finish until the next level starts.
 */
#include "battle/money/level_moneys_handler.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "battle/money/level_crashed_car_counter.hpp"
#include "config/core_config.hpp"
#include "config/campaign.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/save/resource_manager.hpp"
#include "core/util/saturating_int.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "field/grid/game_field.hpp"
#include "field/shop/buy_content_cost_controller.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"

namespace Quarrix::Roadsiege {

// The RewardsConfig call is made only to fill the campaign cache early; its result is dropped.
void LevelMoneysHandler::Start() {
    RewardsConfig();
    levelCrashCarCounter = GetComponent<LevelCrashedCarCounter>();
    ResetData();
}

void LevelMoneysHandler::OnEnable() {
    EventManager::StartListening(CoreLevelEvents::LevelFinish, this, &LevelMoneysHandler::OnLevelFinish);
    EventManager::StartListening(CoreLevelEvents::StartNewLevel, this, &LevelMoneysHandler::OnStartNewLevel);
    EventManager::StartListening(ResourceEvents::ResourcePartValueChanged, this, &LevelMoneysHandler::OnResourcePartValueChanged);
}

// Must mirror OnEnable entry for entry, since each listener is removed by the same event, object
// and method it was added with.
void LevelMoneysHandler::OnDisable() {
    EventManager::StopListening(CoreLevelEvents::LevelFinish, this, &LevelMoneysHandler::OnLevelFinish);
    EventManager::StopListening(CoreLevelEvents::StartNewLevel, this, &LevelMoneysHandler::OnStartNewLevel);
    EventManager::StopListening(ResourceEvents::ResourcePartValueChanged, this, &LevelMoneysHandler::OnResourcePartValueChanged);
}

// Caches the campaign only once it is found, so a call made before the game manager or its core
// config exists returns null and a later call tries again.
const Quarrix::Campaign* LevelMoneysHandler::RewardsConfig() const {
    if (!campaign)
        if (GameManager* game = GameManager::Instance(); game && game->coreConfig) campaign = game->CoreConfig().Campaign();
    return campaign;
}

std::int32_t LevelMoneysHandler::LevelReward() const {
    GameManager* game = GameManager::Instance();
    LevelManager* levels = game ? game->LevelManager() : nullptr;
    const Quarrix::Campaign* config = RewardsConfig();
    if (!levels || !config) return 0;
    // A level number and a list of loaded content always give a place in the list.
    const int index = levels->ClampCurrentLevelIndex();
    // Keeps the subscript below in range; with an empty campaign every index ends here.
    if (index < 0 || index >= config->LevelCount()) {
        GetWorld().LogOnce(engine::LogLevel::Warning, "LevelMoneysHandler: the campaign has no level at place " + std::to_string(index) + " (it has " +
                                                          std::to_string(config->LevelCount()) + "); the level pays no reward");
        return 0;
    }
    return config->levels[static_cast<std::size_t>(index)].reward;
}

std::int32_t LevelMoneysHandler::CrashReward() const {
    const LevelCrashedCarCounter* counter = levelCrashCarCounter.Get();
    return counter ? counter->GetLevelFinishCrashReward() : 0;
}

// Takes the price from the buy button's cost controller, so it reflects the current car cost.
// Without a field or a price there is nothing to compute from and it returns 0.
std::int32_t LevelMoneysHandler::LossConsolation(std::int64_t money) const {
    GameManager* game = GameManager::Instance();
    LevelManager* levels = game ? game->LevelManager() : nullptr;
    LevelController* level = levels ? levels->CurrentLevel() : nullptr;
    const GameField* field = level ? level->GameField() : nullptr;
    UIManager* ui = game ? game->UiManager() : nullptr;
    GamePlayScreen* screen = ui ? ui->GamePlayScreen() : nullptr;
    UIButtonBuyCellContent* button = screen ? screen->BuyCellContentButton() : nullptr;
    const BuyContentCostController* price = button ? button->BuyContentCostController() : nullptr;
    if (!field || !price) return 0;
    // n cars in a row from the current price: n * Cost + step * n (n - 1) / 2.
    auto cars = [price](std::int64_t n) { return n * price->Cost + static_cast<std::int64_t>(price->costStep) * n * (n - 1) / 2; };
    // Negative when the money already covers the cars.
    const std::int64_t lanes = cars(field->UndefendedColumns()) - money;
    const std::int64_t cells = cars(field->FreeCellsOfUndefendedColumns()) - money;
    // With Cost 100, step 10, money 50, two undefended lanes and six free cells, lanes is 210 - 50
    // = 160 and cells is 750 - 50 = 700. A reward of 300 gives min(700, 300) = 300, which beats
    // 160; a reward of 120 gives 160, as the reward caps only the cells part.
    const std::int64_t pay = std::max(lanes, std::min<std::int64_t>(cells, LevelReward()));
    // Turns a negative gap into 0 and caps the 64-bit sum before it is narrowed.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(pay, 0, std::numeric_limits<std::int32_t>::max()));
}

// Clears only the car counts; the paid figures and the paid flag are reset in OnStartNewLevel.
void LevelMoneysHandler::ResetData() {
    if (!levelCrashCarCounter) levelCrashCarCounter = GetComponent<LevelCrashedCarCounter>();
    if (LevelCrashedCarCounter* counter = levelCrashCarCounter.Get()) counter->Reset();
}

void LevelMoneysHandler::OnStartNewLevel() {
    ResetData();
    paidThisLevel = false;
    paidCrashBonus = paidReward = paidConsolation = 0;
    earnedThisLevel = 0;
}

void LevelMoneysHandler::OnResourcePartValueChanged(ResourceType type, MoneySource source, int amount) {
    // Purchases and decreases are skipped, so the tally never goes down within a level.
    if (type != ResourceType::Money || source == MoneySource::Buy || amount <= 0) return;
    earnedThisLevel = SaturatingAdd(earnedThisLevel, amount);
}

void LevelMoneysHandler::OnLevelFinish(bool isWin) {
    if (paidThisLevel) return;
    paidThisLevel = true;
    GameManager* game = GameManager::Instance();
    Quarrix::ResourceManager* money = game ? game->ResourceManager() : nullptr;
    if (!money) return;
    // Read here while the counter still holds this level's cars; the next level start resets it.
    paidCrashBonus = CrashReward();
    paidReward = isWin ? LevelReward() : 0;
    money->AddResourceCount(ResourceType::Money, MoneySource::FinishBonus, paidCrashBonus);
    if (isWin) money->AddResourceCount(ResourceType::Money, MoneySource::FinishBonus, paidReward);
    if (!isWin) {
        // Runs after the crash bonus is added, so the bonus counts towards the money and shrinks
        // the gap to fill.
        paidConsolation = LossConsolation(money->GetResourceCount(ResourceType::Money));
        if (paidConsolation > 0) money->AddResourceCount(ResourceType::Money, MoneySource::FinishBonus, paidConsolation);
    }
    money->SaveResourceCount();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::LevelMoneysHandler> kLevelMoneysHandlerType{"LevelMoneysHandler", [](auto& t) {
    t.template Requires<Quarrix::Roadsiege::LevelCrashedCarCounter>();
}};
}  // namespace
