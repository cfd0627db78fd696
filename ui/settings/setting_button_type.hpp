#pragma once
// The three switches of the settings bar; each one is a flag of the save record.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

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
constexpr std::string_view ToString(SettingButtonType type) {
    for (const auto& [value, name] : kSettingButtonTypeNames)
        if (value == type) return name;
    return {};
}

constexpr std::optional<SettingButtonType> SettingButtonTypeFromString(std::string_view name) {
    for (const auto& [value, n] : kSettingButtonTypeNames)
        if (n == name) return value;
    return std::nullopt;
}

}  // namespace Quarrix
