/*
 * Resolves the two authored markers to world positions, which the merge step reads when it aims
 * its pointer: the first from the car the pointer leaves, the second from the car it glides to.
 */
#include "ui/tutorial/cell_content_tutorial_component.hpp"

#include "engine/core/node.hpp"
#include "ui/tutorial/cell_content_tutorial_position.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

// The marker's node is read on each call, so the result follows a node that has moved since the
// last one.
engine::Vec3 CellContentTutorialComponent::FirstTutorialPosition() const {
    const CellContentTutorialPosition* marker = firstTutorialPosition.Get();
    return marker ? marker->GetNode()->Position() : GetNode()->Position();
}

engine::Vec3 CellContentTutorialComponent::SecondTutorialPosition() const {
    const CellContentTutorialPosition* marker = secondTutorialPosition.Get();
    return marker ? marker->GetNode()->Position() : GetNode()->Position();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CellContentTutorialComponent> kCellContentTutorialComponentType{"CellContentTutorialComponent", [](auto& t) {
    t.Field("firstTutorialPosition", &Quarrix::Roadsiege::CellContentTutorialComponent::firstTutorialPosition)
        .Field("secondTutorialPosition", &Quarrix::Roadsiege::CellContentTutorialComponent::secondTutorialPosition);
}};
}  // namespace
