/*
 * Tallies cars by merge index as CarStartLastDriving events arrive, and prices the tally on
 * request. Events are heard only while the component is enabled. The price is read at the moment
 * of asking, so the same tally can be worth a different bonus later.
 */
#include "battle/money/level_crashed_car_counter.hpp"

#include <algorithm>
#include <limits>

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "engine/reflect/registry.hpp"
#include "field/shop/buy_content_cost_controller.hpp"
#include "field/shop/ui_button_buy_cell_content.hpp"
#include "ui/screens/screens.hpp"
#include "ui/screens/ui_manager.hpp"

namespace Quarrix::Roadsiege {
namespace {
// Follows the chain from game manager to buy button; a missing link gives null, which makes the
// bonus 0.
const BuyContentCostController* CarPrice() {
    GameManager* game = GameManager::Instance();
    UIManager* ui = game ? game->UiManager() : nullptr;
    GamePlayScreen* screen = ui ? ui->GamePlayScreen() : nullptr;
    UIButtonBuyCellContent* button = screen ? screen->BuyCellContentButton() : nullptr;
    return button ? button->BuyContentCostController() : nullptr;
}
}  // namespace

void LevelCrashedCarCounter::OnEnable() { EventManager::StartListening(FightEvents::CarStartLastDriving, this, &LevelCrashedCarCounter::OnCarStartLastDriving); }

void LevelCrashedCarCounter::OnDisable() { EventManager::StopListening(FightEvents::CarStartLastDriving, this, &LevelCrashedCarCounter::OnCarStartLastDriving); }

void LevelCrashedCarCounter::OnCarStartLastDriving(int carIndex) {
    for (auto& [index, count] : levelCrashedCar)
        if (index == carIndex) {
            // At the 32-bit maximum the count stays put, since one more increment would be signed
            // overflow.
            if (count < std::numeric_limits<std::int32_t>::max()) ++count;
            return;
        }
    levelCrashedCar.emplace_back(carIndex, 1);
}

std::int32_t LevelCrashedCarCounter::GetLevelFinishCrashReward() const {
    const BuyContentCostController* price = CarPrice();
    if (!price) return 0;
    std::int64_t total = 0;
    for (const auto& [index, count] : levelCrashedCar) {
        // Widened before multiplying: 3 cars at 1,000,000,000 make 3,000,000,000, too much for 32
        // bits, which the next line cuts to 2,147,483,647.
        total += static_cast<std::int64_t>(count) * price->GetPotentialCostForCar(index);
        total = std::clamp<std::int64_t>(total, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    }
    return static_cast<std::int32_t>(total);
}

void LevelCrashedCarCounter::Reset() {
    // A zero count adds nothing to the reward, so kept entries are harmless in the next level.
    for (auto& entry : levelCrashedCar) entry.second = 0;
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::LevelCrashedCarCounter> kLevelCrashedCarCounterType{"LevelCrashedCarCounter"};
}  // namespace
