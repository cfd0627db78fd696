#pragma once
// The one switch every spawner obeys. "StartFight" switches it on, "LevelFinish" off for good; in
// between its cell content's placements and its column's end switch it through IsActiveSpawner, which
// stays false outside the fight.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class BaseCellContent;
class Cell;
class SpawnerTimerVisualComponent;

class SpawnerActivator : public engine::Component {
public:
    bool IsActiveSpawner() const { return isActiveSpawner; }
    // A true write takes effect only while the fight runs and the column has enemies to come; a false
    // one also empties the cell's spawn-timer surface.
    void SetIsActiveSpawner(bool value);

    void InitCellContentComponent(BaseCellContent* cellContent);
    BaseCellContent* CellContentComponent() const { return cellContentComponent.Get(); }

    void OnStartFight();
    void OnLevelFinish(bool isWin);
    void OnChangeCell(Cell* cell);
    void OnFinishCellColumn();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SubscribeContent();
    void UnsubscribeContent();

    bool isActiveSpawner = false;
    engine::Ref<SpawnerTimerVisualComponent> visualTimerComponent;  // on the same node, or none
    engine::Ref<BaseCellContent> cellContentComponent;
    engine::Ref<BaseCellContent> subscribedContent;  // the content whose notifications we hear
};

}  // namespace Quarrix::Roadsiege
