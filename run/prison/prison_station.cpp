#include "run/prison/prison_station.hpp"

#include "engine/reflect/registry.hpp"

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::PrisonStation> kPrisonStationType{"PrisonStation", [](auto& t) {
    t.Field("prisonerTransform", &Quarrix::Roadsiege::PrisonStation::prisonerTransform);
}};
}  // namespace
