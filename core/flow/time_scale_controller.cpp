#include "core/flow/time_scale_controller.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<TimeScaleController> kTimeScaleControllerType{"TimeScaleController", [](auto& t) {
    t.Field("timeScale", &TimeScaleController::timeScale).Range(0, 100);
}};
}  // namespace
