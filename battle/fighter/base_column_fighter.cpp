/*
 * Supplies the defaults of a column fighter: a death is announced on the global event bus first
 * and to the fighter's own subscribers second, both set-ups run an empty step, and a speed change
 * does nothing unless a subclass overrides it.
 */
#include "battle/fighter/base_column_fighter.hpp"

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void BaseColumnFighter::Die() {
    EventManager::TriggerEvent<BaseColumnFighter*>(FightEvents::FighterDie, this);
    DieEvent.Raise(this);
}

void BaseColumnFighter::AwakeInit() {
    initComponent.AwakeInit([] { return true; });
}

void BaseColumnFighter::StartInit() {
    initComponent.StartInit([] { return true; });
}

void BaseColumnFighter::MultipleSpeed(float /*newSpeed*/) {}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::BaseColumnFighter> kBaseColumnFighterType{"BaseColumnFighter", [](auto& t) {
    t.Field("isPlayer", &Quarrix::Roadsiege::BaseColumnFighter::isPlayer);
}};
}  // namespace
