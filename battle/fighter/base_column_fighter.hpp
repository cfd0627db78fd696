#pragma once
// The base of every fighter a column can hold, of either side. A column's fighter list sends it off
// (GoToAttack), stops it when the column ends (EndFighting), may speed it up (MultipleSpeed) and hears
// of its death through DieEvent, which comes once per death, right after the bus's "FighterDie".
#include "core/util/init_component.hpp"
#include "core/util/notification.hpp"
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace Quarrix::Roadsiege {

class BaseColumnFighter : public engine::Component {
public:
    bool isPlayer = false;  // authored: the side
    // Raised with the dying fighter, in subscription order.
    Notification<BaseColumnFighter*> DieEvent;

    virtual bool IsPlayer() const { return isPlayer; }
    // Joins a column: turns along moveDirection and walks.
    virtual void GoToAttack(engine::Vec3 moveDirection) = 0;
    virtual float Hp() const = 0;
    virtual void SetHp(float value) = 0;
    // The column has ended: stop where it stands (a dying fighter goes on dying).
    virtual void EndFighting() = 0;
    // Raises "FighterDie" with this fighter on the bus, then DieEvent.
    virtual void Die();
    // Once-only set-ups, also called by spawners right after making or taking a fighter.
    virtual void AwakeInit();
    virtual void StartInit();
    // Walking speed and run playback as configured times multiplier (never compounding).
    virtual void MultipleSpeed(float newSpeed);

protected:
    InitComponent initComponent;
};

}  // namespace Quarrix::Roadsiege
