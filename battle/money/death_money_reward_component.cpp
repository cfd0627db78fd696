#include "battle/money/death_money_reward_component.hpp"

#include "core/flow/game_manager.hpp"
#include "core/save/resource_manager.hpp"
#include "core/save/resource_types.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

void DeathMoneyRewardComponent::ApplyMoneyReward(int deathMoneyValue, const ::MoneySpawnerCanvasConfig* /*config*/) {
    GameManager* game = GameManager::Instance();
    if (Quarrix::ResourceManager* money = game ? game->ResourceManager() : nullptr)
        money->AddResourceCount(ResourceType::Money, MoneySource::EnemyDie, deathMoneyValue);
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::Roadsiege::DeathMoneyRewardComponent> kDeathMoneyRewardComponentType{"DeathMoneyRewardComponent", [](auto& t) {
    t.Field("isVisualEffect", &Quarrix::Roadsiege::DeathMoneyRewardComponent::isVisualEffect);
}};
}  // namespace
