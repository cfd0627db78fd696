#pragma once
// One side's fighters in one column, on a node below the column: the living fighters in joining
// order. Joining sends a fighter off along attackMoveDirection's forward axis; a fighter leaves the
// list only by dying. How far along the column a fighter is, is its world z alone.
#include <vector>

#include "core/util/notification.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Node;
}

namespace Quarrix::Roadsiege {

class BaseColumnFighter;

class ColumnFighters : public engine::Component {
public:
    engine::Ref<engine::Node> attackMoveDirection;  // authored: its forward axis is this side's way
    std::vector<engine::Ref<BaseColumnFighter>> fighters;
    engine::Ref<engine::Node> prisonerTransform;     // the column's prison point, taken when created
    engine::Ref<engine::Node> columnStartTransform;  // the column's start (player's end)
    engine::Ref<engine::Node> columnEndTransform;    // the column's end (prison end)
    // Raised after a fighter joined / left; handlers run in subscription order.
    Notification<> AddFighterAction;
    Notification<> RemoveFighterAction;

    int FightersCount() const { return static_cast<int>(fighters.size()); }
    // A fighter already listed is not added again (nor sent off again).
    void AddFighter(BaseColumnFighter* fighter);
    bool Contains(const BaseColumnFighter* fighter) const;
    // Also the handler of every listed fighter's death.
    void RemoveFighter(BaseColumnFighter* fighter);
    // The fighter whose world z lies farthest from the point's; the earlier listed on a tie; none if empty.
    BaseColumnFighter* GetFarthestFighter(engine::Vec3 startingPoint) const;
    // Stops every fighter, last listed first; on a player's win the enemies are put at the prison point.
    void EndGameFighting(bool isPlayerWin);
    // Speeds up the fighter farthest from the column's start (the leading one), if any.
    void SetFinishFightersAcceleration(float multiple);

    bool IsEnded() const { return isEnded; }
    bool EndedWithPlayerWin() const { return endedWithPlayerWin; }

protected:
    void Awake() override;
    void OnDisable() override;

private:
    bool isEnded = false;
    bool endedWithPlayerWin = false;
};

}  // namespace Quarrix::Roadsiege
