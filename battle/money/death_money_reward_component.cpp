/*
 * Credits money for a death and, if the visual effect is on, puts up a temporary display of the
 * amount. ApplyMoneyReward is the way in: it pays first and calls SpawnSpawner afterwards, so a
 * missing config or display prefab costs the label but not the money. The resource manager is
 * looked up in Start and once more at payout if there is still none.
 */
#include "battle/money/death_money_reward_component.hpp"

#include "config/money_spawner_canvas_config.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/resource_manager.hpp"
#include "core/save/resource_types.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/reflect/registry.hpp"
#include "ui/feedback/base_ui_money_spawner.hpp"

namespace Quarrix::Roadsiege {
namespace {
// Null while there is no game manager; the payout then adds nothing.
Quarrix::ResourceManager* GameMoney() {
    GameManager* game = GameManager::Instance();
    return game ? game->ResourceManager() : nullptr;
}
}  // namespace

void DeathMoneyRewardComponent::Start() { resourceManager = GameMoney(); }

void DeathMoneyRewardComponent::ApplyMoneyReward(int deathMoneyValue, const ::MoneySpawnerCanvasConfig* config) {
    // An owner that dies in the frame it was made has not had its first frame yet.
    if (!resourceManager) resourceManager = GameMoney();
    if (Quarrix::ResourceManager* money = resourceManager.Get()) money->AddResourceCount(ResourceType::Money, MoneySource::EnemyDie, deathMoneyValue);
    if (isVisualEffect) SpawnSpawner(deathMoneyValue, config);
}

void DeathMoneyRewardComponent::SpawnSpawner(int deathMoneyValue, const ::MoneySpawnerCanvasConfig* config) {
    if (!config || !config->MoneySpawner()) return;
    engine::World& world = GetWorld();
    engine::Node* display = world.Instantiate(*config->MoneySpawner(), GetNode()->Position(), engine::Quat(1.f, 0.f, 0.f, 0.f));
    // A display without this component still appears and is still destroyed, only no effect is
    // started on it.
    if (auto* spawner = display->GetComponent<BaseUIMoneySpawner>()) spawner->StartEffect(deathMoneyValue);
    // Destruction is booked at creation, so no pointer to the display has to be kept.
    world.Destroy(display, config->DestroyTime());
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::DeathMoneyRewardComponent> kDeathMoneyRewardComponentType{"DeathMoneyRewardComponent", [](auto& t) {
    t.Field("isVisualEffect", &Quarrix::Roadsiege::DeathMoneyRewardComponent::isVisualEffect);
}};
}  // namespace
