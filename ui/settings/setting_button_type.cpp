#include "ui/settings/setting_button_type.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::EnumType<Quarrix::SettingButtonType> kSettingButtonTypeType{"SettingButtonType", Quarrix::kSettingButtonTypeNames};
}  // namespace
