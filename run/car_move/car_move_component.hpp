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
    // The straight drive runs.
    bool IsMove() const { return isMove; }
    // The swoop into the cell runs.
    bool IsMovingToCell() const { return moveToCell.IsAlive(); }
    // The curve out of the cell runs.
    bool IsLeavingCell() const { return moveToColumn.IsAlive(); }

    void InitConfig(const ::CarMoveConfig& moveConfig);
    void InitMoveToCellConfig(const ::CarMoveToCellConfig& moveToCellConfig);
    // The swoop into a cell; dragging, both triggers and spawning are off until it ends.
    void StartMoveToCell(float firstCellX, float firstCellZ, float endPositionX, float endPositionZ);
    // A merge replaced the skin of a car still swooping into its cell: this (the new skin's) mover
    // takes the body on from where the old one is to the cell, in the time the old swoop had left,
    // and ends the swoop as a swoop ends (dragging, spawning and the driving trigger back on). The
    // old mover stops without ending its swoop. Nothing happens when the old one is not swooping.
    void TakeOverMoveToCell(CarMoveComponent& previous);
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
    // Steps 1, 2 and 5 of a swoop: no dragging, no triggers, no spawning until it ends.
    void HoldWhileMovingToCell();
    void StartPathToCell(const std::vector<engine::Vec3>& points, float duration);

    bool isMove = false;
    engine::Ref<CarSkin> carSkin;
    engine::Ref<engine::Node> targetMoveObject;
    engine::Ref<Roadsiege::CarMoveObject> carMoveObject;
    engine::Ref<engine::Node> onlyZMoveObject;
    float zOffset = 0.f;
    engine::TweenHandle moveToCell;
    engine::TweenHandle moveToColumn;
    const ::CarMoveToCellConfig* moveToCellConfig = nullptr;
    // Where the running swoop ends and when (world time), for a skin that takes it over.
    engine::Vec3 moveToCellEnd{0.f};
    double moveToCellEndsAt = 0.0;
};

}  // namespace Quarrix::Roadsiege
