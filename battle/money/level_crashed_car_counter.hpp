#pragma once
// Counts the cars of each merge level that set off in the current level, for the crash bonus: for
// every such car, what its base cars would cost again at the car price of the moment.
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class LevelCrashedCarCounter : public engine::Component {
public:
    // (merge index, count), entries in the order first seen; Reset sets the counts to 0 and keeps them.
    std::vector<std::pair<std::int32_t, std::int32_t>> levelCrashedCar;

    void OnCarStartLastDriving(int carIndex);
    // The sum of count x the buy-car button's GetPotentialCostForCar(merge index); 0 without a button.
    // It stops at the 32-bit limit rather than wrapping round to a negative bonus.
    std::int32_t GetLevelFinishCrashReward() const;
    void Reset();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Quarrix::Roadsiege
