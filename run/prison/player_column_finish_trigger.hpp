#pragma once
// The finish zone inside a prison station: the first player fighter to reach it closes the door for
// good and wins the column, once. Below the column's Column and PrisonStation.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class Column;
class PrisonStation;
class PrisonStationDoor;

class PlayerColumnFinishTrigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;

protected:
    void Awake() override;
    void Start() override;

private:
    PrisonStationDoor* Door();

    engine::Ref<Column> parentRow;
    engine::Ref<PrisonStation> prisonStation;
    engine::Ref<PrisonStationDoor> door;
};

}  // namespace Quarrix::Roadsiege
