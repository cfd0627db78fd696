#pragma once
// Which price a purchase uses. The names are the keys of the save record's "BuyContentCosts" object,
// so they must never be renamed once a record has been shipped.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/util/enum_names.hpp"

enum class BuyContetType : std::int32_t {
    Car = 0,
    Row = 1,
};

inline constexpr std::array<std::pair<BuyContetType, std::string_view>, 2> kBuyContetTypeNames{{
    {BuyContetType::Car, "Car"},
    {BuyContetType::Row, "Row"},
}};

// Empty for a value that is not a named enumerator.
constexpr std::string_view ToString(BuyContetType type) { return Quarrix::EnumName(kBuyContetTypeNames, type); }

constexpr std::optional<BuyContetType> BuyContetTypeFromString(std::string_view name) { return Quarrix::EnumFromName(kBuyContetTypeNames, name); }
