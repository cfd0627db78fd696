#pragma once
// The station at a column's far end: the column's enemies come out of it through its door, and a
// player fighter reaching its finish zone wins the column. On that win the column's surviving
// enemies are put on its prisoner point.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class PrisonStationDoor;

class PrisonStation : public engine::Component {
public:
    engine::Ref<engine::Node> prisonerTransform;  // authored

    engine::Node* PrisonerTransform() const { return prisonerTransform.Get(); }
    // The first active door on the station's node or below, found when the station is created.
    PrisonStationDoor* Door() const { return door.Get(); }
    void SetDoor(PrisonStationDoor* value);

protected:
    void Awake() override;

private:
    engine::Ref<PrisonStationDoor> door;
};

}  // namespace Quarrix::Roadsiege
