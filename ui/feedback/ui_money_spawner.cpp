/*
 * Takes a payment amount through two components. The spawner borrows a label from the pool
 * manager, parented to its own node, then sets its place and tilt and passes on text, speed and
 * lifetime. The label books its own return to the pool and moves itself in Update, so the spawner
 * keeps no reference to it.
 */
#include "ui/feedback/ui_money_spawner.hpp"

#include <string>

#include "core/util/pool_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/ui/rect.hpp"

namespace Quarrix {

void UIMoneySpawner::Awake() { rect = GetNode()->GetComponent<engine::UIRect>(); }

void UIMoneySpawner::StartEffect(int moneyCount) { SpawnLabel(moneyCount); }

void UIMoneySpawner::SpawnLabel(int moneyCount) {
    PoolManager* pools = PoolManager::Instance();
    if (!config || !config->ShopLabel() || !pools) return;
    engine::World& world = GetWorld();
    // The component on the template's prototype tells the pool manager which pool to draw from, so
    // this must be the template's own IPoolObject.
    IPoolObject* prototype = world.Prototype(*config->ShopLabel()).GetComponent<IPoolObject>();
    IPoolObject* pooled = pools->GetPoolObject(prototype, engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f), GetNode());
    auto* label = dynamic_cast<UIMoneyParticle*>(pooled);
    if (!label) {
        // No pool serves the template (or it is not a money label): the payment shows no label.
        if (pooled) pools->ReturnObject(pooled);
        return;
    }
    const engine::Vec3 p = GetNode()->Position();
    engine::Vec3 at = p;
    // Spreads labels over the spawner's rectangle, centred on its position: at x 50 with width
    // 100, x falls between 0 and 100. Without a rect the size is zero and the label stays at the
    // centre.
    if (config->IsRandomPoition()) {
        const engine::Vec2 s = rect ? rect->size : engine::Vec2(0.f);
        at.x = world.random.Range(p.x - s.x / 2.f, p.x + s.x / 2.f);
        at.y = world.random.Range(p.y - s.y / 2.f, p.y + s.y / 2.f);
    }
    label->GetNode()->SetPosition(at);
    // The random z angle also sets the direction of the drift, since Update moves the label along
    // its node's up axis.
    const engine::Vec3 tilt(GetNode()->EulerAngles().x, 0.f, world.random.Range(config->MinRotationLabel(), config->MaxRotationLabel()));
    label->StartEffect(std::to_string(moneyCount), tilt, config->MoveSpeed(), config->LiveTime());
}

void UIMoneyParticle::StartEffect(const std::string& moneyText, engine::Vec3 rotation, float speed, float liveTime) {
    moveSpeed = speed;
    SetText(moneyText);
    GetNode()->SetEulerAngles(rotation);
    // A delayed return: the label stays out for liveTime. With no pool manager nothing is booked
    // and it keeps drifting.
    if (PoolManager* pools = PoolManager::Instance()) pools->ReturnObject(this, liveTime);
}

void UIMoneyParticle::SetText(const std::string& text) {
    if (engine::Text* label = textMesh.Get()) label->text = text;
}

void UIMoneyParticle::Update() {
    engine::Node* node = GetNode();
    node->SetPosition(node->Position() + node->Up() * moveSpeed * GetWorld().time.deltaTime);
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::UIMoneySpawner> kUIMoneySpawnerType{"UIMoneySpawner", [](auto& t) {
    t.Field("config", &Quarrix::UIMoneySpawner::config).Required().MustBeSet();
    t.template Requires<engine::UIRect>();
}};
const engine::reflect::ComponentType<Quarrix::UIMoneyParticle> kUIMoneyParticleType{"UIMoneyParticle", [](auto& t) {
    t.Field("textMesh", &Quarrix::UIMoneyParticle::textMesh).Required();
}};
}  // namespace
