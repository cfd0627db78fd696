#pragma once
// Hit points of a car or a fighter. Damage is a write of a lower Hp. Death is reported once through
// DieEvent; what dying means is up to the owner. Only Restart revives.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "core/util/notification.hpp"

struct HpConfig;

namespace Quarrix::Roadsiege {

class HpCanvas;

class BaseHpComponent : public engine::Component {
public:
    const HpConfig* hpConfig = nullptr;  // the record last applied by InitConfig
    float startHp = 2.f;                 // the bar's full length
    // Raised once on death, in subscription order, inside the write that caused it.
    Notification<> DieEvent;
    // Every write, anywhere, that lowers some hit points: the component, the value before and after;
    // raised after the death check. What hears of every blow of the game listens here (the window's
    // sounds) rather than looking at every component of the scene in every frame.
    static Notification<BaseHpComponent*, float, float>& Lowered();

    float Hp() const { return hp; }
    // A lower value updates the bar; every write checks for death.
    void SetHp(float value);
    // Refills to the record's start value; does not revive.
    void InitConfig(const HpConfig& config);
    virtual void Restart(float maxHp);
    void CheckHp();
    // Reports death whatever the state; nothing in the game calls it directly.
    void Die();

    bool IsDie() const { return isDie; }
    HpCanvas* Canvas() const { return hpCanvas.Get(); }

protected:
    void Awake() override;

    bool isDie = false;
    engine::Ref<HpCanvas> hpCanvas;

private:
    float hp = 2.f;
};

}  // namespace Quarrix::Roadsiege
