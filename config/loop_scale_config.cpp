#include "config/loop_scale_config.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::RecordType<LoopScaleConfig> kLoopScaleConfigType{"LoopScaleConfig", [](auto& t) {
    t.Field("scaleOffset", &LoopScaleConfig::scaleOffset).Field("frequency", &LoopScaleConfig::frequency).Range(0, 100);
}};
}  // namespace
