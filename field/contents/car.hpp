#pragma once
// The car node's hub: pauses and resumes the skin while the player holds the car, keeps the skin's
// spawner in the list of the column the car stands in, and plays the swoop into the cell after a
// purchase.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class BaseCellContent;
class Cell;
class CarDragComponent;
class CarSkinController;
class CellContentCostComponent;

class Car : public engine::Component {
public:
    engine::Ref<CarDragComponent> carDragComponent;
    engine::Ref<Roadsiege::CarSkinController> carSkinController;
    engine::Ref<BaseCellContent> carCellContent;
    engine::Ref<CellContentCostComponent> carCostComponent;

    BaseCellContent* CarCellContent() const { return carCellContent.Get(); }

    void OnStartDrag();
    void OnStopDrag();
    void OnChangeCell(Cell* cell);
    void OnBuyNewContent();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Quarrix::Roadsiege
