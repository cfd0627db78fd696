#pragma once
// The flying money label of a payment at a death: the display made at the place of death takes one
// label from its pool, tilts it a little at random and lets it drift up along its own up axis until
// it goes back to the pool. Labels are pooled because a car ploughing through a crowd pays many in a
// short time.
#include <string>

#include "config/particle_spawner_config.hpp"
#include "core/util/pool_object.hpp"
#include "engine/core/math.hpp"
#include "engine/core/ref.hpp"
#include "ui/feedback/base_ui_money_spawner.hpp"

namespace engine {
class Text;
class UIRect;
}  // namespace engine

namespace Quarrix {

class UIMoneySpawner : public BaseUIMoneySpawner, public IPoolObject {
public:
    const ParticleSpawnerConfig* config = nullptr;
    engine::Ref<engine::UIRect> rect;

    void StartEffect(int moneyCount) override;
    void SpawnLabel(int moneyCount);

    engine::Node* SceneNode() const override { return GetNode(); }
    void RetunrToPool() override {}

protected:
    void Awake() override;
};

class UIMoneyParticle : public engine::Component, public IPoolObject {
public:
    engine::Ref<engine::Text> textMesh;
    float moveSpeed = 0.f;

    // rotation: world Euler angles in degrees.
    void StartEffect(const std::string& moneyText, engine::Vec3 rotation, float speed, float liveTime);
    void SetText(const std::string& text);

    engine::Node* SceneNode() const override { return GetNode(); }
    void RetunrToPool() override {}

protected:
    void Update() override;
};

}  // namespace Quarrix
