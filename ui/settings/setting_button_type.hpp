#pragma once
// The three switches of the settings bar; each one is a flag of the save record.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "core/util/enum_names.hpp"

namespace Quarrix {

enum class SettingButtonType : std::int32_t {
    Vibro = 0,
    BackgroundSound = 1,
    Sounds = 2,
};

inline constexpr std::array<std::pair<SettingButtonType, std::string_view>, 3> kSettingButtonTypeNames{{
    {SettingButtonType::Vibro, "Vibro"},
    {SettingButtonType::BackgroundSound, "BackgroundSound"},
    {SettingButtonType::Sounds, "Sounds"},
}};

// Empty for a value that is not a named enumerator.
constexpr std::string_view ToString(SettingButtonType type) { return Quarrix::EnumName(kSettingButtonTypeNames, type); }

constexpr std::optional<SettingButtonType> SettingButtonTypeFromString(std::string_view name) { return Quarrix::EnumFromName(kSettingButtonTypeNames, name); }

}  // namespace Quarrix
