#pragma once
// The lock on a prison door: it breaks off on the first enemy's way out, drops under physics and
// vanishes a second later; when the column is won it is put back where it was.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class Rigidbody;
}

namespace Quarrix::Roadsiege {

class DoorLock : public engine::Component {
public:
    // Off the door (to the door's parent, keeping its pose), falling, hidden after 1 second. A lock
    // already broken off is not broken again.
    void OpenLock();
    // Still, back at its first pose (staying under the node it fell from), shown.
    void CloseLock();

    bool IsBroken() const { return isBroken; }

protected:
    void Awake() override;
    void Start() override;

private:
    engine::Routine HideLock();

    engine::Vec3 startPosition{0.f};
    engine::Quat startRotation{1.f, 0.f, 0.f, 0.f};
    engine::Ref<engine::Rigidbody> rb;
    bool isBroken = false;
};

}  // namespace Quarrix::Roadsiege
