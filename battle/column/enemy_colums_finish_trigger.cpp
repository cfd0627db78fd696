#include "battle/column/enemy_colums_finish_trigger.hpp"

#include "battle/fighter/base_column_fighter.hpp"
#include "engine/core/node.hpp"
#include "engine/physics/collider.hpp"
#include "engine/reflect/registry.hpp"
#include "field/grid/column.hpp"

namespace Quarrix::Roadsiege {

void EnemyColumsFinishTrigger::Awake() { parentRow = GetNode()->GetComponentInParent<Column>(); }

void EnemyColumsFinishTrigger::OnTriggerEnter(engine::Collider& other) {
    // A fighter on its way out (the level it belonged to is being replaced) loses nothing.
    const BaseColumnFighter* fighter = other.IsDestroyed() ? nullptr : other.GetNode()->GetComponent<BaseColumnFighter>();
    if (!fighter || fighter->IsPlayer()) return;
    // Off first: the loss ends the level, and nothing may report this column twice.
    GetNode()->SetActive(false);
    if (Column* column = parentRow.Get()) {
        column->RecordBreakthrough(fighter->GetNode()->Name());
        column->FinishWithCallAction(false);
    }
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::EnemyColumsFinishTrigger> kEnemyColumsFinishTriggerType{"EnemyColumsFinishTrigger", [](auto& t) {
    t.template RequiresAbove<Quarrix::Roadsiege::Column>();
}};
}  // namespace
