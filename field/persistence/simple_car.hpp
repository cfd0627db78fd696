#pragma once
// One cell of the stored field: the merge level and worth of the car standing in it.
#include <cstdint>

namespace Quarrix::Roadsiege {

struct SimpleCar {
    // A default cell is empty, so a freshly made grid never shows level-0 cars that nobody bought.
    std::int32_t MergeIndex = -1;
    std::int32_t Cost = 0;

    constexpr SimpleCar() = default;
    constexpr SimpleCar(int mergeIndex, int cost) : MergeIndex(mergeIndex), Cost(cost) {}

    static constexpr SimpleCar Empty() { return SimpleCar(-1, 0); }
    // A cell whose content is not a car (an authored spawner holder, say) is stored as empty too.
    constexpr bool IsEmpty() const { return MergeIndex == -1; }

    bool operator==(const SimpleCar&) const = default;
};

}  // namespace Quarrix::Roadsiege
