#pragma once
// A flat overlay filled along its local x axis by scaling. Hidden until filled above 0.01, so a
// surface at (almost) nothing never shows as a sliver.
//
// A surface may have a span: a node above it that its column's coloring line places over the
// surface's share of the column's length and stretches to that length (ColumnColoringLine), so the
// fill runs along the lane. The surface's own x scale stays the fill of its share.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class ColoringSurface : public engine::Component {
public:
    static constexpr float kVisibleFill = 0.01f;

    engine::Ref<engine::Node> span;  // authored, may be absent: the surface then stays where it is

    // Local scale becomes (fillAmount, y, z); shown only when fillAmount > 0.01.
    void UpdatSurface(float fillAmount);
    engine::Node* Span() const { return span.Get(); }

protected:
    void Awake() override;
};

}  // namespace Quarrix::Roadsiege
