#pragma once
// What the money counter counts and why a total changed. The names are the keys of the save record's
// "Resources" object, so they must never be renamed once a record has been shipped.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/util/enum_names.hpp"

namespace Quarrix {

enum class ResourceType : std::int32_t {
    Money = 0,
};

enum class MoneySource : std::int32_t {
    Buy = 0,          // spent on a purchase
    EnemyDie = 1,     // reward for a death
    FinishBonus = 2,  // end-of-level rewards
};

inline constexpr std::array<std::pair<ResourceType, std::string_view>, 1> kResourceTypeNames{{
    {ResourceType::Money, "Money"},
}};

inline constexpr std::array<std::pair<MoneySource, std::string_view>, 3> kMoneySourceNames{{
    {MoneySource::Buy, "Buy"},
    {MoneySource::EnemyDie, "EnemyDie"},
    {MoneySource::FinishBonus, "FinishBonus"},
}};

// Empty for a value that is not a named enumerator.
constexpr std::string_view ToString(ResourceType type) { return Quarrix::EnumName(kResourceTypeNames, type); }

constexpr std::optional<ResourceType> ResourceTypeFromString(std::string_view name) { return Quarrix::EnumFromName(kResourceTypeNames, name); }

constexpr std::string_view ToString(MoneySource source) { return Quarrix::EnumName(kMoneySourceNames, source); }

constexpr std::optional<MoneySource> MoneySourceFromString(std::string_view name) { return Quarrix::EnumFromName(kMoneySourceNames, name); }

}  // namespace Quarrix
