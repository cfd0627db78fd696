#pragma once
// Drag and drop of cell contents with one finger. A touch on an open cell holding a draggable
// content picks it up; the content is held dragTargetY above its pick-up height and follows the
// finger's movement (not its position) projected onto the drag area, inside the limit rectangle.
// Released over an empty open cell it moves there, over a car of its level it merges, and anywhere
// else it goes back to its cell. Ends for good when the level finishes.
//
// Scene set-up: the limit nodes give the rectangle (x from leftLimit to rightLimit, z from backLimit
// to forwardLimit, world coordinates). The cells' drag boxes carry colliders on the "Cell" layer and
// the ground the finger is projected onto a collider on the "DragArea" layer; a main camera must be
// active before the controller's first frame.
#include <cstdint>
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Camera;
class Node;
}  // namespace engine

namespace Quarrix::Roadsiege {

class IDragable;
class CellDragComponent;

class DragController : public engine::Component {
public:
    // Rays are cast this far from the camera.
    static constexpr float kRayDistance = 100.f;

    engine::Ref<engine::Node> forwardLimit;
    engine::Ref<engine::Node> backLimit;
    engine::Ref<engine::Node> rightLimit;
    engine::Ref<engine::Node> leftLimit;
    float dragTargetY = 0.25f;
    std::string cellLayerName = "Cell";
    std::string dragAreaLayerName = "DragArea";

    std::int32_t cellLayerMask = 0;
    std::int32_t dragLayerMask = 0;
    engine::Ref<engine::Camera> mainCamera;

    engine::Ref<IDragable> controlledObject;
    engine::Ref<CellDragComponent> inputStartCell;
    engine::Ref<CellDragComponent> inputEndCell;
    engine::Vec3 startPosition{0.f};
    engine::Vec3 prevInputPosition{0.f};

    // Input handlers: the touch's screen position in pixels (x, y, 0).
    void OnInputStart(engine::Vec3 inputPosition);
    void OnInputUpdate(engine::Vec3 inputPosition);
    void OnInputEnd(engine::Vec3 inputPosition);
    void OnLevelFinish(bool isWin);

    void UpdateDrag(engine::Vec3 inputPosition);
    void EndDragging();
    // The open cell under the screen point, or none.
    CellDragComponent* GetPlaceManOnPoint(engine::Vec3 screenPoint) const;
    // The screen point projected onto the drag area (at the camera's near side when it misses).
    engine::Vec3 GetScreenToGroundPoint(engine::Vec3 screenPoint) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void PutBack();
};

}  // namespace Quarrix::Roadsiege
