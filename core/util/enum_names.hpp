#pragma once
// Lookups in a table of enumerators and their stored names (the save record keys its maps by name).
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

namespace Quarrix {

template <class E, std::size_t N>
using EnumNames = std::array<std::pair<E, std::string_view>, N>;

// Empty for a value that is not in the table.
template <class E, std::size_t N>
constexpr std::string_view EnumName(const EnumNames<E, N>& names, E value) {
    for (const auto& [v, name] : names)
        if (v == value) return name;
    return {};
}

template <class E, std::size_t N>
constexpr std::optional<E> EnumFromName(const EnumNames<E, N>& names, std::string_view name) {
    for (const auto& [v, n] : names)
        if (n == name) return v;
    return std::nullopt;
}

}  // namespace Quarrix
