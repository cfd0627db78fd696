/*
 * Keeps the roster of one side and acts on it as a group. AddFighter lists a fighter, sends it off
 * and subscribes to its DieEvent; that event leads back to RemoveFighter, which undoes the listing
 * and the subscription. The coloring line and the finish speed-up both rely on GetFarthestFighter
 * to find the leader.
 */
#include "battle/column/column_fighters.hpp"

#include <algorithm>
#include <cmath>

#include "battle/fighter/base_column_fighter.hpp"
#include "engine/core/node.hpp"
#include "engine/reflect/registry.hpp"
#include "field/grid/column.hpp"
#include "field/grid/column_bounds.hpp"
#include "run/prison/prison_station.hpp"

namespace Quarrix::Roadsiege {

// Whatever is not found above this node stays empty, and the methods below check for that.
void ColumnFighters::Awake() {
    // The column found its station when it was created: it sits above this node.
    if (Column* column = GetNode()->GetComponentInParent<Column>())
        if (PrisonStation* prison = column->PrisonStation()) prisonerTransform = prison->PrisonerTransform();
    if (ColumnBounds* bounds = GetNode()->GetComponentInParent<ColumnBounds>()) {
        columnStartTransform = bounds->ColumnStartingPoint();
        columnEndTransform = bounds->ColumnEndinggPoint();
    }
}

// Unhooks from the listed fighters, so a later death no longer calls into this component.
void ColumnFighters::OnDisable() {
    for (const auto& ref : fighters)
        if (BaseColumnFighter* f = ref.Get()) f->DieEvent.Remove(this, &ColumnFighters::RemoveFighter);
}

bool ColumnFighters::Contains(const BaseColumnFighter* fighter) const {
    return std::any_of(fighters.begin(), fighters.end(), [fighter](const auto& ref) { return ref.Get() == fighter; });
}

void ColumnFighters::AddFighter(BaseColumnFighter* fighter) {
    // A second entry would also mean a second DieEvent subscription and a second AddFighterAction.
    if (!fighter || Contains(fighter)) return;
    fighters.emplace_back(fighter);
    const engine::Node* way = attackMoveDirection.Get();
    // With no direction node the players go along the world's forward axis and the enemies against
    // it.
    fighter->GoToAttack(way ? way->Forward() : (fighter->IsPlayer() ? engine::kForward : -engine::kForward));
    fighter->DieEvent.Add(this, &ColumnFighters::RemoveFighter);
    // Raised last, so handlers already find the fighter counted and on its way.
    AddFighterAction.Raise();
}

void ColumnFighters::RemoveFighter(BaseColumnFighter* fighter) {
    auto it = std::find_if(fighters.begin(), fighters.end(), [fighter](const auto& ref) { return ref.Get() == fighter; });
    if (it == fighters.end()) return;
    // Erasing keeps the joining order of the others, which decides ties in GetFarthestFighter.
    fighters.erase(it);
    fighter->DieEvent.Remove(this, &ColumnFighters::RemoveFighter);
    RemoveFighterAction.Raise();
}

BaseColumnFighter* ColumnFighters::GetFarthestFighter(engine::Vec3 startingPoint) const {
    BaseColumnFighter* best = nullptr;
    float bestDistance = -1.f;
    for (const auto& ref : fighters) {
        BaseColumnFighter* f = ref.Get();
        if (!f) continue;
        const float d = std::abs(f->GetNode()->Position().z - startingPoint.z);
        // Strictly greater, so the first of equals stays. From z 0, fighters at 4, -9 and 9 give
        // distances 4, 9 and 9, and the one at -9 is returned.
        if (!best || d > bestDistance) {
            best = f;
            bestDistance = d;
        }
    }
    return best;
}

void ColumnFighters::EndGameFighting(bool isPlayerWin) {
    isEnded = true;
    endedWithPlayerWin = isPlayerWin;
    // Ending a fighter may make it leave the list (nothing does today); walk a copy, last first.
    const std::vector<engine::Ref<BaseColumnFighter>> snapshot = fighters;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        BaseColumnFighter* f = it->Get();
        if (!f) continue;
        f->EndFighting();
        // Only enemies are moved, and only on a win with a known prison point; otherwise each
        // fighter stays where it stopped.
        if (!f->IsPlayer() && isPlayerWin)
            if (const engine::Node* prison = prisonerTransform.Get()) f->GetNode()->SetPosition(prison->Position());
    }
}

void ColumnFighters::SetFinishFightersAcceleration(float multiple) {
    // Without a start point the distance is measured from world z 0.
    const engine::Node* start = columnStartTransform.Get();
    if (BaseColumnFighter* leader = GetFarthestFighter(start ? start->Position() : engine::Vec3(0.f))) leader->MultipleSpeed(multiple);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::ColumnFighters> kColumnFightersType{"ColumnFighters", [](auto& t) {
    t.Field("attackMoveDirection", &Quarrix::Roadsiege::ColumnFighters::attackMoveDirection);
}};
}  // namespace
