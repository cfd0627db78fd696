#include "field/shop/buy_content_cost_controller.hpp"

#include <string>

#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "core/util/saturating_int.hpp"
#include "engine/core/log.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

namespace {
constexpr std::int32_t kNothingStored = -1;

SaveLoadController* GameSaveLoad() {
    GameManager* gm = GameManager::Instance();
    return gm ? gm->MSaveLoad() : nullptr;
}
}  // namespace

void BuyContentCostController::StartInit() {
    saveLoad = GameSaveLoad();
    if (!saveLoad) {
        // Without a save record the price still works, from its start value.
        Cost = startCost;
        UpdateCostText();
        return;
    }
    Cost = saveLoad->GetBuyContentCost(contentType);
    // A negative price would pay the player for every purchase: any one is taken for "none stored".
    if (Cost < 0) {
        if (Cost != kNothingStored)
            engine::log::Warning("BuyContentCostController: the stored " + std::string(ToString(contentType)) + " price " +
                                 std::to_string(Cost) + " is negative; the start price " + std::to_string(startCost) + " is used");
        Cost = startCost;
        saveLoad->SetButContentCost(contentType, startCost);
    }
    UpdateCostText();
}

void BuyContentCostController::GrowinUpCost() {
    Cost = SaturatingAdd(Cost, costStep);
    UpdateCostText();
}

void BuyContentCostController::UpdateCostByLevelFinish(bool /*isWin*/) {
    saveLoad = GameSaveLoad();
    if (saveLoad) saveLoad->SetButContentCost(contentType, Cost);
    UpdateCostText();
}

void BuyContentCostController::UpdateCostText() {
    if (costText) costText->text = std::to_string(Cost);
}

std::int32_t BuyContentCostController::GetPotentialCostForCar(int carIndex) const {
    // 2^carIndex as the 32-bit shift would give it: indices past 30 overflow to a non-positive n.
    std::int32_t n = 0;
    if (carIndex >= 0 && carIndex < 32) n = static_cast<std::int32_t>(std::uint32_t{1} << carIndex);
    if (n <= 0) return 0;
    // Wrapping 32-bit arithmetic, done unsigned so that an overflow is defined.
    const std::uint32_t un = static_cast<std::uint32_t>(n);
    const std::uint32_t cost = static_cast<std::uint32_t>(Cost);
    const std::uint32_t step = static_cast<std::uint32_t>(costStep);
    const std::uint32_t pairs = static_cast<std::uint32_t>((static_cast<std::int64_t>(n) - 1) * (n - 2) / 2);
    const std::uint32_t total = cost + (un - 1u) * (cost + step) + step * pairs;
    return static_cast<std::int32_t>(total);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::BuyContentCostController> kBuyContentCostControllerType{"BuyContentCostController", [](auto& t) {
    t.Field("contentType", &Quarrix::Roadsiege::BuyContentCostController::contentType).Required()
        .Field("startCost", &Quarrix::Roadsiege::BuyContentCostController::startCost).Range(0, 1000000000)
        .Field("costStep", &Quarrix::Roadsiege::BuyContentCostController::costStep).Range(0, 1000000000)
        .Field("costText", &Quarrix::Roadsiege::BuyContentCostController::costText);
}};
}  // namespace
