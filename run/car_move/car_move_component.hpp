#pragma once
// Moves a skin's body (the CarMoveObject node): the swoop into a cell after a purchase, the start of
// the drive out of the cell, and the straight drive along the column until the car dies.
#include <vector>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "engine/tween/tween_handle.hpp"
#include "core/util/notification.hpp"

struct CarMoveConfig;
struct CarMoveToCellConfig;

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class CarSkin;
class CarMoveObject;

class CarMoveComponent : public engine::Component {
public:
    float speed = 5.f;            // world units per second, the drive and the curve out of the cell
    float moveToCellSpeed = 0.5f; // seconds the swoop into the cell takes
    // Raised when the car starts leaving its cell, in subscription order.
    ::Quarrix::Notification<> CarStartMoving;

    Roadsiege::CarMoveObject* CarMoveObject() const { return carMoveObject.Get(); }
    bool IsMove() const { return isMove; }

    void InitConfig(const ::CarMoveConfig& moveConfig);
    void InitMoveToCellConfig(const ::CarMoveToCellConfig& moveToCellConfig);
    // The swoop into a cell; dragging, both triggers and spawning are off until it ends.
    void StartMoveToCell(float firstCellX, float firstCellZ, float endPositionX, float endPositionZ);
    // Leaves the cell and drives on.
    void StartMoveToRow();
    // Freezes the body where it is.
    void StopMove();
    // The body's local yaw, in degrees; pitch and roll are kept.
    void SetCarRotation(float yRotation);

protected:
    void Awake() override;
    void Update() override;

private:
    void EndMoveToCell();
    void KillTweens();

    bool isMove = false;
    engine::Ref<CarSkin> carSkin;
    engine::Ref<engine::Node> targetMoveObject;
    engine::Ref<Roadsiege::CarMoveObject> carMoveObject;
    engine::Ref<engine::Node> onlyZMoveObject;
    float zOffset = 0.f;
    engine::TweenHandle moveToCell;
    engine::TweenHandle moveToColumn;
    const ::CarMoveToCellConfig* moveToCellConfig = nullptr;
};

}  // namespace Quarrix::Roadsiege
