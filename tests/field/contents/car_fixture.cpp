#include "tests/field/contents/car_fixture.hpp"

#include "engine/reflect/registry.hpp"

// The test types as the field fixtures' files name them.
namespace {
const engine::reflect::ComponentType<carstest::MergeSpark> kMergeSpark{"MergeSpark"};
const engine::reflect::ComponentType<carstest::Pawn> kPawn{"CarsTestPawn", [](auto& t) { t.template Inherit<Quarrix::Roadsiege::BaseColumnFighter>(); }};
}  // namespace
