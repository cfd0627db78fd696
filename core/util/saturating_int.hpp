#pragma once
// 32-bit sums that stop at the limits instead of wrapping round. Money, prices, worths and level
// numbers are 32-bit integers that a save record may bring close to either end; a wrapped sum would
// turn the largest price into a negative one (and is undefined behaviour besides).
#include <algorithm>
#include <cstdint>
#include <limits>

namespace Quarrix {

constexpr std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t{a} + std::int64_t{b};
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace Quarrix
