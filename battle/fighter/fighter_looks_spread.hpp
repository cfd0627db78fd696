#pragma once
// Spreads a lane's crowd across the lane's width: the fighter's looks stand a little to one side of
// its root, which keeps to the lane's middle line. Only the looks move; the collider, the eyes and
// the ray stay on the line, so who sees, meets and strikes whom is what it would be without it.
//
// The side and the distance come from the fighter's first frame (the frame number and where it
// stands), not from the world's random source: adding a fighter's looks changes nothing else a
// seeded run draws, and a replay spreads its crowd the same way.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class FighterLooksSpread : public engine::Component {
public:
    engine::Ref<engine::Node> looks;  // authored: the node that carries the body, the bar and the effect point
    float halfWidth = 0.f;            // authored: the farthest to either side the looks stand, in units

    // After the root turned (the level end's dance turns it to the camera): the looks keep the place
    // in the world they had before, rather than swinging round the root to its other side.
    void KeepPlaceAcrossTurn(engine::Quat rootRotationBefore);
    float Offset() const { return offset; }

protected:
    void Start() override;

private:
    float offset = 0.f;
};

}  // namespace Quarrix::Roadsiege
