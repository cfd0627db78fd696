#include "run/car_crash/car_hood_trigger.hpp"

#include <algorithm>

#include "battle/fighter/i_fightable.hpp"
#include "battle/hp/base_hp_component.hpp"
#include "engine/core/node.hpp"
#include "engine/physics/collider.hpp"
#include "engine/reflect/registry.hpp"
#include "run/car_crash/car_obstacle.hpp"

namespace Quarrix::Roadsiege {

void CarHoodTrigger::Awake() { baseHpComponent = GetNode()->GetComponentInParent<BaseHpComponent>(); }

void CarHoodTrigger::OnTriggerEnter(engine::Collider& other) {
    BaseHpComponent* car = baseHpComponent.Get();
    // Something on its way out (a level being replaced) is not there to be rammed.
    if (!car || other.IsDestroyed()) return;
    engine::Node* otherNode = other.GetNode();
    IFightable* enemy = otherNode->GetComponent<IFightable>();
    if (enemy && !enemy->IsPlayer() && enemy->Hp() > 0.f) {
        const float damage = std::min(car->Hp(), enemy->Hp());
        enemy->SetHp(enemy->Hp() - damage);
        // The enemy's death may have ended this car's level; the car still takes its share.
        if (!baseHpComponent) return;
        car->SetHp(car->Hp() - damage);
    }
    if (!baseHpComponent) return;
    if (car->Hp() == 0.f) {
        GetNode()->SetActive(false);
    } else if (otherNode && otherNode->GetComponent<::CarObstacle>()) {
        car->SetHp(0.f);
    }
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::CarHoodTrigger> kCarHoodTriggerType{"CarHoodTrigger", [](auto& t) {
    t.template RequiresAbove<Quarrix::Roadsiege::BaseHpComponent>();
}};
}  // namespace
