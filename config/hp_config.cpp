#include "config/hp_config.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<HpConfig> kHpConfigType{"HpConfig", [](auto& t) {
    t.Field("startHp", &HpConfig::startHp).Required().Range(0.01, 1000000);
}};
}  // namespace
