/*
 * Moves a car's body in three ways: along a timed path to its cell, along a short path out of the
 * cell, and then straight ahead frame by frame. While it travels to a cell, dragging, spawning and
 * the triggers are held off, and EndMoveToCell releases them on arrival, except the hood trigger.
 * StartMoveToRow begins the drive, and its path sets isMove on completion, from which point Update
 * does the moving. The paths act on the same body, so running tweens are killed before a new one
 * starts.
 */
#include "run/car_move/car_move_component.hpp"

#include <algorithm>

#include "config/car_move_config.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/tween/tweens.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/contents/car.hpp"
#include "field/contents/car_skin.hpp"
#include "field/drag/i_dragable.hpp"
#include "run/car_move/car_move_object.hpp"
#include "run/car_move/car_only_z_move_object.hpp"
#include "run/spawners/player_column_fighter_spawner.hpp"
#include "run/spawners/spawner_activator.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {
namespace {
// Each link from skin to car to content may be missing, and the result is then null, which callers
// take as nothing to switch.
IDragable* DragOf(CarSkin* skin) {
    Car* car = skin ? skin->Car() : nullptr;
    BaseCellContent* content = car ? car->CarCellContent() : nullptr;
    return content ? content->DragableComponent() : nullptr;
}
SpawnerActivator* ActivatorOf(CarSkin* skin) {
    PlayerColumnFighterSpawner* spawner = skin ? skin->Spawner() : nullptr;
    return spawner ? spawner->SpawnerActivator() : nullptr;
}
}  // namespace

void CarMoveComponent::Awake() {
    engine::Node* node = GetNode();
    carSkin = node->GetComponentInParent<CarSkin>();
    carMoveObject = node->GetComponentInChildren<Roadsiege::CarMoveObject>();
    // Without a marked body the skin node itself is moved.
    targetMoveObject = carMoveObject ? carMoveObject->GetNode() : node;
    CarOnlyZMoveObject* onlyZ = node->GetComponentInChildren<CarOnlyZMoveObject>();
    onlyZMoveObject = onlyZ ? onlyZ->GetNode() : nullptr;
    // Remembers the gap in world z at this moment. A follower at z 2 and a body at z 5 give -3,
    // which Update keeps up from then on.
    if (onlyZMoveObject) zOffset = onlyZMoveObject->Position().z - targetMoveObject->Position().z;
}

void CarMoveComponent::Update() {
    engine::Node* body = targetMoveObject.Get();
    if (!body) return;
    // Only z is copied; the follower keeps its own x and y, so sideways movement of the body does
    // not carry over.
    if (engine::Node* follower = onlyZMoveObject.Get()) {
        engine::Vec3 p = follower->Position();
        p.z = body->Position().z + zOffset;
        follower->SetPosition(p);
    }
    // Scaling by deltaTime keeps the pace independent of frame rate: speed 5 and a frame of 0.02 s
    // move the body 0.1 units.
    if (isMove) body->SetPosition(body->Position() + body->Forward() * speed * GetWorld().time.deltaTime);
}

void CarMoveComponent::InitConfig(const ::CarMoveConfig& moveConfig) { speed = moveConfig.MoveSpeed(); }

// The config is kept by address for its path and must outlive this component, while the speed
// value is copied now.
void CarMoveComponent::InitMoveToCellConfig(const ::CarMoveToCellConfig& config) {
    moveToCellConfig = &config;
    moveToCellSpeed = config.MoveToCellSpeed();
}

// The driving trigger is switched off because a living enemy touching it would call StartMoveToRow
// and break off the trip to the cell.
void CarMoveComponent::HoldWhileMovingToCell() {
    CarSkin* skin = carSkin.Get();
    if (IDragable* drag = DragOf(skin)) drag->SetIsEnableDrag(false);
    if (skin) {
        skin->EnableHoodTrigger(false);
        skin->EnableDrivingTrigger(false);
    }
    if (SpawnerActivator* activator = ActivatorOf(skin)) activator->SetIsActiveSpawner(false);
}

// Path offsets are relative to the first cell, while the end position is absolute. An offset of
// (0, 0, -6) with a first cell at x 2, z 10 gives a point at x 2, z 4. The body's current height
// is used throughout, so the offsets' y is ignored.
void CarMoveComponent::StartMoveToCell(float firstCellX, float firstCellZ, float endPositionX, float endPositionZ) {
    engine::Node* body = targetMoveObject.Get();
    if (!body) return;
    const float y = body->Position().y;
    std::vector<engine::Vec3> points;
    if (moveToCellConfig)
        for (const engine::Vec3& offset : moveToCellConfig->MoveToCellPath()) points.emplace_back(offset.x + firstCellX, y, offset.z + firstCellZ);
    // Added even without a config, so the list is never empty and front() and back() are valid.
    points.emplace_back(endPositionX, y, endPositionZ);
    // Has to come before StartPathToCell, which may finish at once and release the hold; in the
    // reverse order the car would stay held.
    HoldWhileMovingToCell();
    body->SetPosition(points.front());
    // Despite its name, moveToCellSpeed is passed as the duration of the whole path.
    StartPathToCell(points, moveToCellSpeed);
}

// Continues another car's unfinished trip from its present position and rotation, in the time it
// had left. If that trip was to end at 12.0 and the time is now 11.25, this car gets 0.75 s. A
// time already past counts as 0.
void CarMoveComponent::TakeOverMoveToCell(CarMoveComponent& previous) {
    if (&previous == this || !previous.IsMovingToCell()) return;
    engine::Node* body = targetMoveObject.Get();
    if (!body) return;
    if (const engine::Node* oldBody = previous.targetMoveObject.Get()) body->SetPositionAndRotation(oldBody->Position(), oldBody->Rotation());
    const double left = previous.moveToCellEndsAt - GetWorld().time.time;
    const engine::Vec3 end = previous.moveToCellEnd;
    previous.StopMove();
    HoldWhileMovingToCell();
    StartPathToCell({engine::Vec3(end.x, body->Position().y, end.z)}, static_cast<float>(std::max(0.0, left)));
}

void CarMoveComponent::StartPathToCell(const std::vector<engine::Vec3>& points, float duration) {
    engine::Node* body = targetMoveObject.Get();
    KillTweens();
    engine::Tweens* tweens = GetWorld().GetSubsystem<engine::Tweens>();
    // Only a single-point path can count as already there. StartMoveToCell without path offsets
    // ends up here, because it has just placed the body on that one point.
    const bool there = points.size() < 2 && glm::length(points.back() - body->Position()) < 1e-6f;
    if (!tweens || there) {
        // Nothing to travel (or no tween facility): the car is simply there.
        body->SetPosition(points.back());
        EndMoveToCell();
        return;
    }
    // End point and end time are recorded for TakeOverMoveToCell, which reads them from the car
    // being replaced.
    moveToCellEnd = points.back();
    moveToCellEndsAt = GetWorld().time.time + static_cast<double>(duration);
    moveToCell = tweens->MovePath(body, points, {.duration = duration, .resolution = 10, .lookAhead = 0.01f});
    moveToCell.OnComplete([this] { EndMoveToCell(); });
}

void CarMoveComponent::EndMoveToCell() {
    CarSkin* skin = carSkin.Get();
    if (SpawnerActivator* activator = ActivatorOf(skin)) activator->SetIsActiveSpawner(true);
    if (IDragable* drag = DragOf(skin)) drag->SetIsEnableDrag(true);
    if (skin) skin->EnableDrivingTrigger(true);
}

void CarMoveComponent::StartMoveToRow() {
    engine::Node* body = targetMoveObject.Get();
    if (!body) return;
    KillTweens();
    engine::Tweens* tweens = GetWorld().GetSubsystem<engine::Tweens>();
    const engine::Vec3 p = body->Position();
    if (tweens) {
        // The first stretch follows the car's own heading and the rest runs along world forward,
        // which straightens a turned car. The points are all measured from the start p, so the
        // last lies 5 units ahead of it, not 5 past the previous point.
        const std::vector<engine::Vec3> points{p, p + body->Forward() * 1.5f, p + engine::kForward * 3.f, p + engine::kForward * 5.f};
        moveToColumn = tweens->MovePath(body, points,
                                        {.duration = speed, .speedBased = true, .resolution = 10, .lookAhead = 0.01f, .ease = engine::Ease::Linear});
        // Free driving waits for the end of the path; otherwise Update and the tween would both
        // move the body.
        moveToColumn.OnComplete([this] { isMove = true; });
    } else {
        isMove = true;
    }
    // Raised as the drive begins, while isMove may still be false.
    CarStartMoving.Raise();
}

void CarMoveComponent::StopMove() {
    KillTweens();
    isMove = false;
}

// Replaces the local y angle and leaves the x and z angles as they were.
void CarMoveComponent::SetCarRotation(float yRotation) {
    engine::Node* body = targetMoveObject.Get();
    if (!body) return;
    engine::Vec3 euler = body->LocalEulerAngles();
    euler.y = yRotation;
    body->SetLocalEulerAngles(euler);
}

// Both handles are killed whichever is in use, so callers need not know which path is running.
void CarMoveComponent::KillTweens() {
    moveToCell.Kill();
    moveToColumn.Kill();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarMoveComponent> kCarMoveComponentType{"CarMoveComponent", [](auto& t) {
    t.Field("speed", &Quarrix::Roadsiege::CarMoveComponent::speed).Range(0.01, 1000).Field("moveToCellSpeed", &Quarrix::Roadsiege::CarMoveComponent::moveToCellSpeed).Range(0.01, 1000);
    // The skin is looked up on this node or above it, and the moved body on this node or below.
    t.template RequiresAbove<Quarrix::Roadsiege::CarSkin>();
    t.template RequiresBelow<Quarrix::Roadsiege::CarMoveObject>();
}};
}  // namespace
