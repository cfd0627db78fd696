/*
 * Turns touch events into moving a cell's content across the field. A touch start casts a ray for
 * the cell below it and picks up its content if that allows dragging; each update moves the
 * content by the finger's ground movement; the release casts again and moves, merges or returns
 * it. The three handlers share controlledObject, which is null when nothing is held, and the start
 * and end cells, which EndDragging reads. Start must have found the camera before a touch can pick
 * anything up.
 */
#include "field/drag/drag_controller.hpp"

#include <algorithm>
#include <optional>

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/ui.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/drag/i_dragable.hpp"
#include "field/grid/cell_drag_component.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

namespace {
// Triggers count: a drag box or a drag area authored as a trigger is still what the finger touches.
constexpr bool kRaysSeeTriggers = true;
}  // namespace

// Each subscription needs its twin in OnDisable with the same event and method; an event added
// here alone would stay registered after the controller is disabled.
void DragController::OnEnable() {
    EventManager::StartListening(InputEvents::Input_Start, this, &DragController::OnInputStart);
    EventManager::StartListening(InputEvents::Input_Update, this, &DragController::OnInputUpdate);
    EventManager::StartListening(InputEvents::Input_End, this, &DragController::OnInputEnd);
    EventManager::StartListening(CoreLevelEvents::LevelFinish, this, &DragController::OnLevelFinish);
}

void DragController::OnDisable() {
    EventManager::StopListening(InputEvents::Input_Start, this, &DragController::OnInputStart);
    EventManager::StopListening(InputEvents::Input_Update, this, &DragController::OnInputUpdate);
    EventManager::StopListening(InputEvents::Input_End, this, &DragController::OnInputEnd);
    EventManager::StopListening(CoreLevelEvents::LevelFinish, this, &DragController::OnLevelFinish);
}

void DragController::Start() {
    // Layer names become masks once, here; changing a name later does not affect the rays.
    cellLayerMask = static_cast<std::int32_t>(engine::LayerMask::GetMask({cellLayerName}));
    dragLayerMask = static_cast<std::int32_t>(engine::LayerMask::GetMask({dragAreaLayerName}));
    mainCamera = engine::Camera::Main(GetWorld());
}

CellDragComponent* DragController::GetPlaceManOnPoint(engine::Vec3 screenPoint) const {
    if (!mainCamera) return nullptr;
    const engine::Ray ray = mainCamera->ScreenPointToRay({screenPoint.x, screenPoint.y});
    const std::optional<engine::RaycastHit> hit =
        engine::Physics::Get(GetWorld())
            .Raycast(ray.origin, ray.direction, kRayDistance, static_cast<engine::LayerMaskBits>(cellLayerMask), kRaysSeeTriggers);
    if (!hit || !hit->node) return nullptr;
    // The collider hit may sit on a child of the cell's drag node, so the component is searched
    // for upwards.
    return hit->node->GetComponentInParent<CellDragComponent>();
}

engine::Vec3 DragController::GetScreenToGroundPoint(engine::Vec3 screenPoint) const {
    if (!mainCamera) return engine::Vec3(0.f);
    const engine::Ray ray = mainCamera->ScreenPointToRay({screenPoint.x, screenPoint.y});
    const std::optional<engine::RaycastHit> hit =
        engine::Physics::Get(GetWorld())
            .Raycast(ray.origin, ray.direction, kRayDistance, static_cast<engine::LayerMaskBits>(dragLayerMask), kRaysSeeTriggers);
    const float depth = hit ? hit->distance : 0.f;
    return mainCamera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, depth});
}

void DragController::OnInputStart(engine::Vec3 inputPosition) {
    // A finger that comes down on the interface (a button, or the backdrop of the pop-up that pauses
    // the game) is not picking up a car below it.
    const engine::UI* ui = GetWorld().GetSubsystem<engine::UI>();
    if (!controlledObject && ui && ui->IsPointerOverBlockingWidget({inputPosition.x, inputPosition.y})) return;
    inputEndCell = GetPlaceManOnPoint(inputPosition);
    // A further touch over a different cell keeps the held content and its start cell: with a car
    // from cell A in hand, a touch on cell B leaves the drag running.
    const bool keepRunningDrag = controlledObject && inputEndCell && !(inputEndCell == inputStartCell);
    if (!keepRunningDrag) {
        inputStartCell = GetPlaceManOnPoint(inputPosition);
        if (!inputStartCell) {
            controlledObject = nullptr;
        } else if (BaseCellContent* content = inputStartCell->CellContent()) {
            IDragable* dragable = content->DragableComponent();
            if (dragable && dragable->IsEnableDrag()) {
                controlledObject = engine::Ref<IDragable>(dragable);
                // Must be read before the first move step, because UpdateDrag derives the held
                // height from this y.
                startPosition = dragable->Transform()->Position();
                dragable->StartDrag();
            }
        }
    }
    // Resetting the reference point makes the movement zero in the UpdateDrag that follows, so the
    // content rises to its held height without jumping to the finger. The same holds when a new
    // touch continues a running drag.
    prevInputPosition = GetScreenToGroundPoint(inputPosition);
    UpdateDrag(inputPosition);
}

void DragController::OnInputUpdate(engine::Vec3 inputPosition) { UpdateDrag(inputPosition); }

void DragController::UpdateDrag(engine::Vec3 inputPosition) {
    if (!controlledObject) return;
    controlledObject->UpdateDrag();
    const engine::Vec3 g = GetScreenToGroundPoint(inputPosition);
    // The limits are read at every step, so moving a limit node during a drag takes effect at
    // once. An unset limit counts as 0.
    const float left = leftLimit ? leftLimit->Position().x : 0.f;
    const float right = rightLimit ? rightLimit->Position().x : 0.f;
    const float back = backLimit ? backLimit->Position().z : 0.f;
    const float forward = forwardLimit ? forwardLimit->Position().z : 0.f;

    // A finger outside the rectangle on one axis moves nothing on that axis.
    const float dx = (g.x < left || g.x > right) ? 0.f : g.x - prevInputPosition.x;
    const float dz = (g.z < back || g.z > forward) ? 0.f : g.z - prevInputPosition.z;

    engine::Node* moved = controlledObject->Transform();
    const engine::Vec3 c = moved->Position();
    // The height is computed from the pick-up height rather than the current one, so it does not
    // build up: picked up at y 0.5 with dragTargetY 0.25, the content stays at 0.75. std::clamp
    // requires left not to exceed right, nor back to exceed forward.
    moved->SetPosition({std::clamp(c.x + dx, left, right), startPosition.y + dragTargetY, std::clamp(c.z + dz, back, forward)});
    prevInputPosition = g;
}

void DragController::OnInputEnd(engine::Vec3 inputPosition) {
    if (!controlledObject) return;
    // EndDragging reads this cell, so it has to be set before that call.
    inputEndCell = GetPlaceManOnPoint(inputPosition);
    if (!inputEndCell || inputEndCell == inputStartCell) PutBack();
    else EndDragging();
    // EndDragging may have merged the content away; its destruction waits for the frame's end.
    if (controlledObject) controlledObject->EndDrag();
    controlledObject = nullptr;
}

void DragController::EndDragging() {
    IDragable* dragged = controlledObject.Get();
    CellDragComponent* start = inputStartCell.Get();
    CellDragComponent* end = inputEndCell.Get();
    if (!dragged || !start || !end) return;
    if (BaseCellContent* target = end->CellContent(); !target) {
        // The start cell lets go before the end cell takes the content, so the two never claim it
        // together.
        start->SetCellContent(nullptr);
        end->SetCellContent(dragged->CellContent());
        dragged->EndDragToEmptyCell();
    } else if (dragged->EndDragToFillCell(target)) {
        // After a merge only the start cell is emptied; the end cell keeps the content that was
        // merged into.
        start->SetCellContent(nullptr);
    } else {
        // The drop was refused, for example because the target has no merge component, so both
        // cells keep what they had.
        PutBack();
    }
}

// Returns the held content to its start cell's anchor, and does nothing when no drag is running.
// It neither calls EndDrag nor clears controlledObject.
void DragController::PutBack() {
    if (!controlledObject || !inputStartCell) return;
    // Only the position changed while dragging: the content never left its cell as parent.
    controlledObject->Transform()->SetPosition(inputStartCell->CellContentTransform()->Position());
}

void DragController::OnLevelFinish(bool /*isWin*/) {
    // Comes before the node is switched off, so content still in the air is back at its cell when
    // dragging stops.
    PutBack();
    GetNode()->SetActive(false);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::DragController> kDragControllerType{"DragController", [](auto& t) {
    // The quoted names are the keys content files use, so renaming one breaks existing content.
    // The four limits must be set because UpdateDrag would treat a missing one as 0.
    t.Field("forwardLimit", &Quarrix::Roadsiege::DragController::forwardLimit).Required().MustBeSet()
        .Field("backLimit", &Quarrix::Roadsiege::DragController::backLimit).Required().MustBeSet()
        .Field("rightLimit", &Quarrix::Roadsiege::DragController::rightLimit).Required().MustBeSet()
        .Field("leftLimit", &Quarrix::Roadsiege::DragController::leftLimit).Required().MustBeSet()
        .Field("dragTargetY", &Quarrix::Roadsiege::DragController::dragTargetY)
        .Field("cellLayerName", &Quarrix::Roadsiege::DragController::cellLayerName)
        .Field("dragAreaLayerName", &Quarrix::Roadsiege::DragController::dragAreaLayerName);
}};
}  // namespace
