/*
 * Holds the running resource totals that the game works with between reads and writes of the save
 * record. StartInit fills them from the SaveLoadController, AddResourceCount and SetResourceCount
 * then change them and raise ResourcePartValueChanged, and SaveResourceCount copies them back.
 * StartInit belongs before any change, because it overwrites the totals already held.
 */
#include "core/save/resource_manager.hpp"

#include <algorithm>
#include <limits>

#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/log.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

int* ResourceManager::Find(ResourceType type) {
    for (auto& [t, v] : resources)
        if (t == type) return &v;
    return nullptr;
}

int ResourceManager::GetResourceCount(ResourceType type) const {
    for (const auto& [t, v] : resources)
        if (t == type) return v;
    return 0;
}

void ResourceManager::StartInit() {
    GameManager* gm = GameManager::Instance();
    if (!gm || !gm->MSaveLoad()) {
        engine::log::Error("ResourceManager: no game manager with a save record; the money starts at 0");
        return;
    }
    mSaveLoad = gm->MSaveLoad();
    // The controller adds a missing Money entry holding startMoneyValue, so with the default of
    // 500 a new record gives 500 here. No event is raised for these values.
    for (auto& [type, value] : resources) value = mSaveLoad->GetResourceCount(type);
}

void ResourceManager::AddResourceCount(ResourceType type, MoneySource moneySource, int value) {
    // A type without an entry changes no total, but the event below is still raised. At
    // 2147483647, adding 10 leaves 2147483647.
    if (int* total = Find(type)) {
        // Saturate rather than wrap: a wrapped total would turn a rich player poor.
        const long long sum = static_cast<long long>(*total) + value;
        *total = static_cast<int>(std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    EventManager::TriggerEvent(ResourceEvents::ResourcePartValueChanged, type, moneySource, value);
}

// The event carries the new total here, where AddResourceCount sends the amount added.
void ResourceManager::SetResourceCount(ResourceType type, MoneySource moneySource, int value) {
    if (int* total = Find(type)) *total = value;
    EventManager::TriggerEvent(ResourceEvents::ResourcePartValueChanged, type, moneySource, value);
}

void ResourceManager::SaveResourceCount() {
    // Looks the controller up again in case StartInit did not find one.
    if (!mSaveLoad) {
        if (GameManager* gm = GameManager::Instance()) mSaveLoad = gm->MSaveLoad();
        if (!mSaveLoad) return;
    }
    for (const auto& [type, value] : resources) mSaveLoad->SetResourceCount(type, value);
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::ResourceManager> kResourceManagerType{"ResourceManager"};
}  // namespace
