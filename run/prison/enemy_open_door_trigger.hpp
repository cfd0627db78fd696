#pragma once
// The door zone of a prison station: enemy fighters entering it swing the door open (the first one
// spawned breaks the lock), and when the last of them has left it the door closes, as long as the
// spawner still has enemies to come. Below the column's EnemyFighterSpawner and PrisonStation.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix::Roadsiege {

class EnemyFighterSpawner;
class PrisonStation;
class PrisonStationDoor;

class EnemyOpenDoorTrigger : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

protected:
    void Awake() override;
    void Start() override;

private:
    PrisonStationDoor* Door();

    engine::Ref<EnemyFighterSpawner> parentSpawner;
    engine::Ref<PrisonStation> prisonStation;
    engine::Ref<PrisonStationDoor> door;
};

}  // namespace Quarrix::Roadsiege
