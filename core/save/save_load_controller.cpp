#include "core/save/save_load_controller.hpp"

#include <string>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {

engine::KeyValueStore* SaveLoadController::Store() {
    engine::KeyValueStore* store = GetWorld().GetSubsystem<engine::KeyValueStore>();
    if (!store && !missingStoreLogged) {
        missingStoreLogged = true;
        engine::log::Error("SaveLoadController: the world has no KeyValueStore subsystem; the save record is kept in "
                           "memory only and progress will not survive a restart");
    }
    return store;
}

void SaveLoadController::InitiateClass() {
    if (ClassInitiate) return;
    bool loaded = false;
    if (engine::KeyValueStore* store = Store(); store && store->Has(kStoreKey)) {
        if (std::optional<std::string> text = store->Get(kStoreKey)) {
            std::string error;
            loaded = GameSaveValue::FromJson(*text, mGameSaveValue, error);
            if (!loaded) {
                engine::log::Warning(std::string("SaveLoadController: the save record under \"") + std::string(kStoreKey) +
                                     "\" is unreadable (" + error + "); it is discarded and a new record is started");
                store->Delete(kStoreKey);
            }
        }
    }
    if (!loaded) mGameSaveValue = GameSaveValue{};
    ClassInitiate = true;
    // Written back at once: a first start leaves the defaults in the store, and a record read from an
    // older or newer version is stored in this version's form.
    SaveParametrs();
}

void SaveLoadController::SaveParametrs() {
    InitiateClass();
    engine::KeyValueStore* store = Store();
    if (!store) return;
    if (!store->Set(kStoreKey, mGameSaveValue.ToJson())) {
        engine::log::Error(std::string("SaveLoadController: the save record could not be written under \"") +
                           std::string(kStoreKey) + "\"; it is kept in memory and written again with the next change");
    }
}

void SaveLoadController::RestartGame() {
    InitiateClass();
    mGameSaveValue = GameSaveValue{};
    SaveParametrs();
}

void SaveLoadController::SetLevelNumber(int levelNumber) {
    InitiateClass();
    mGameSaveValue.LevelNumber = levelNumber;
    SaveParametrs();
}

int SaveLoadController::GetLevelNumber() {
    InitiateClass();
    return mGameSaveValue.LevelNumber;
}

void SaveLoadController::SetResourceCount(ResourceType type, int recourseValue) {
    InitiateClass();
    InitResourcesDictionaryKey(type);
    mGameSaveValue.Resources.Set(type, recourseValue);
}

int SaveLoadController::GetResourceCount(ResourceType type) {
    InitiateClass();
    InitResourcesDictionaryKey(type);
    return *mGameSaveValue.Resources.Find(type);
}

void SaveLoadController::InitResourcesDictionaryKey(ResourceType type) {
    InitiateClass();
    mGameSaveValue.Resources.GetOrAdd(type, type == ResourceType::Money ? startMoneyValue : 0);
}

void SaveLoadController::SetGameField(std::optional<Roadsiege::SimpleCarGrid> gameFieldValues) {
    InitiateClass();
    mGameSaveValue.GameFieldValues = std::move(gameFieldValues);
    SaveParametrs();
}

const Roadsiege::SimpleCarGrid* SaveLoadController::GetGameField() {
    InitiateClass();
    return mGameSaveValue.GameFieldValues ? &*mGameSaveValue.GameFieldValues : nullptr;
}

void SaveLoadController::SetOpenRowsCount(int openRowsCount) {
    InitiateClass();
    mGameSaveValue.OpenRowsCount = openRowsCount;
    SaveParametrs();
}

int SaveLoadController::GetOpenRowsCount() {
    InitiateClass();
    return mGameSaveValue.OpenRowsCount;
}

void SaveLoadController::SetLastOpenIndex(int index) {
    InitiateClass();
    mGameSaveValue.LastOpenCarIndex = index;
    SaveParametrs();
}

int SaveLoadController::GetLastOpenIndex() {
    InitiateClass();
    return mGameSaveValue.LastOpenCarIndex;
}

void SaveLoadController::SetButContentCost(BuyContetType type, int cost) {
    InitiateClass();
    mGameSaveValue.BuyContentCosts.Set(type, cost);
    SaveParametrs();
}

int SaveLoadController::GetBuyContentCost(BuyContetType type) {
    InitiateClass();
    // -1 tells the cost controllers that no price is stored yet, so they store their starting one.
    return mGameSaveValue.BuyContentCosts.GetOrAdd(type, -1);
}

void SaveLoadController::SetIsOnSettingButton(bool isOn, SettingButtonType type) {
    InitiateClass();
    switch (type) {
        case SettingButtonType::Vibro: mGameSaveValue.isOnVibration = isOn; break;
        case SettingButtonType::Sounds: mGameSaveValue.isOnSounds = isOn; break;
        case SettingButtonType::BackgroundSound: mGameSaveValue.isOnBackgroundSound = isOn; break;
    }
    SaveParametrs();
}

bool SaveLoadController::GetIsOnSettingButton(SettingButtonType type) {
    InitiateClass();
    switch (type) {
        case SettingButtonType::Sounds: return mGameSaveValue.isOnSounds;
        case SettingButtonType::BackgroundSound: return mGameSaveValue.isOnBackgroundSound;
        case SettingButtonType::Vibro: break;
    }
    return mGameSaveValue.isOnVibration;
}

void SaveLoadController::SetTutorialIndex(int tutorialIndex) {
    InitiateClass();
    mGameSaveValue.TutorialIndex = tutorialIndex;
    SaveParametrs();
}

int SaveLoadController::GetTutorialIndex() {
    InitiateClass();
    return mGameSaveValue.TutorialIndex;
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::SaveLoadController> kSaveLoadControllerType{"SaveLoadController", [](auto& t) {
    t.Field("startMoneyValue", &Quarrix::SaveLoadController::startMoneyValue);
}};
}  // namespace
