#pragma once
// The drag part of a car: tells the car when it is picked up and put down (the car pauses its skin
// meanwhile), restarts the spawn timer after a move to an empty cell, and merges on a drop onto a car.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "field/drag/i_dragable.hpp"
#include "core/util/notification.hpp"

namespace Quarrix::Roadsiege {

class CarSkinController;
class IMergable;

class CarDragComponent : public engine::Component, public IDragable {
public:
    // Off while a bought car swoops into its cell.
    bool isEnableDrag = true;
    engine::Ref<BaseCellContent> cellContent;
    engine::Ref<CarSkinController> carSkinController;
    engine::Ref<IMergable> mergeComponent;

    Notification<> StartDragEvent;
    Notification<> StopDragEvent;

    bool IsEnableDrag() const override { return isEnableDrag; }
    void SetIsEnableDrag(bool value) override { isEnableDrag = value; }
    engine::Node* Transform() const override { return GetNode(); }
    BaseCellContent* CellContent() const override { return cellContent.Get(); }

    void StartDrag() override;
    void UpdateDrag() override {}
    void EndDrag() override;
    void EndDragToEmptyCell() override;
    bool EndDragToFillCell(BaseCellContent* endCellContent) override;

protected:
    void Awake() override;
};

}  // namespace Quarrix::Roadsiege
