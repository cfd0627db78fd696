#include "battle/hp/base_hp_component.hpp"

#include "battle/hp/hp_canvas.hpp"
#include "config/hp_config.hpp"
#include "engine/core/node.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

// The bar on this node or an active child, found once.
void BaseHpComponent::Awake() { hpCanvas = GetNode()->GetComponentInChildren<HpCanvas>(); }

Notification<BaseHpComponent*, float, float>& BaseHpComponent::Lowered() {
    static Notification<BaseHpComponent*, float, float> lowered;
    return lowered;
}

void BaseHpComponent::SetHp(float value) {
    const float old = hp;
    hp = value;
    if (old - value > 0.f)
        if (HpCanvas* canvas = hpCanvas.Get()) canvas->UpdateFilled(hp, startHp);
    CheckHp();
    if (old - value > 0.f) {
        Notification<BaseHpComponent*, float, float>& lowered = Lowered();
        if (lowered.HasHandlers()) lowered.Raise(this, old, value);
    }
}

void BaseHpComponent::InitConfig(const HpConfig& config) {
    hpConfig = &config;
    startHp = hp = config.StartHp();
}

void BaseHpComponent::Restart(float maxHp) {
    startHp = hp = maxHp;
    isDie = false;
}

void BaseHpComponent::CheckHp() {
    if (isDie || hp > 0.f) return;
    // Set before raising, so a handler that writes Hp again cannot cause a second death.
    isDie = true;
    DieEvent.Raise();
}

void BaseHpComponent::Die() {
    isDie = true;
    DieEvent.Raise();
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::BaseHpComponent> kBaseHpComponentType{"BaseHpComponent"};
}  // namespace
