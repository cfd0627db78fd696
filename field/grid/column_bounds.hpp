#pragma once
// The two authored ends of a column. How far along its column something is, is decided by world z
// alone, between these two points.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class ColumnBounds : public engine::Component {
public:
    engine::Ref<engine::Node> columnStartingPoint;  // the player's end
    engine::Ref<engine::Node> columnEndinggPoint;   // the far (prison) end

    engine::Node* ColumnStartingPoint() const { return columnStartingPoint.Get(); }
    engine::Node* ColumnEndinggPoint() const { return columnEndinggPoint.Get(); }
};

}  // namespace Quarrix::Roadsiege
