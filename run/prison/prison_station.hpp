#pragma once
// The station at a column's far end. For now it knows only its prisoner point, where the column's
// surviving enemies are put when the player wins the column; the door comes with the door's code.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class PrisonStation : public engine::Component {
public:
    engine::Ref<engine::Node> prisonerTransform;  // authored

    engine::Node* PrisonerTransform() const { return prisonerTransform.Get(); }
};

}  // namespace Quarrix::Roadsiege
