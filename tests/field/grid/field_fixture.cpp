#include "tests/field/grid/field_fixture.hpp"

#include "engine/reflect/registry.hpp"

// The test contents as the field fixtures' files name them.
namespace {
const engine::reflect::ComponentType<fieldtest::TestMerge> kTestMerge{"TestMerge"};
const engine::reflect::ComponentType<fieldtest::TestCar> kTestCar{"TestCar"};
const engine::reflect::ComponentType<fieldtest::TestHolder> kTestHolder{"TestHolder"};
}  // namespace
