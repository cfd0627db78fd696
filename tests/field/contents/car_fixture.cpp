#include "tests/field/contents/car_fixture.hpp"

#include "engine/reflect/registry.hpp"

// The test effect as the field fixtures' files name it.
namespace {
const engine::reflect::ComponentType<carstest::MergeSpark> kMergeSpark{"MergeSpark"};
}  // namespace
