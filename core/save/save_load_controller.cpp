#include "core/save/save_load_controller.hpp"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {
namespace {

std::string UnreadableKey(int n) {
    return std::string(SaveLoadController::kStoreKey) + std::string(SaveLoadController::kUnreadableKeySuffix) + std::to_string(n);
}

// Moves the kept texts one place down (the oldest drops out) and puts `text` first. A text that is
// already the newest is not kept twice: a start that keeps it but then fails to write the new record
// would otherwise push the older ones out, one start after another. False if the store failed.
bool KeepUnreadable(engine::KeyValueStore& store, const std::string& text) {
    const engine::KeyValueStore::ReadResult newest = store.Read(UnreadableKey(1));
    if (newest.Failed()) return false;
    if (newest.Found() && newest.value == text) return true;
    for (int n = SaveLoadController::kKeptUnreadableRecords - 1; n >= 1; --n) {
        const engine::KeyValueStore::ReadResult older = n == 1 ? newest : store.Read(UnreadableKey(n));
        if (older.Failed()) return false;
        if (older.Found() && !store.Set(UnreadableKey(n + 1), older.value)) return false;
    }
    return store.Set(UnreadableKey(1), text);
}

}  // namespace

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
    if (engine::KeyValueStore* store = Store()) {
        const engine::KeyValueStore::ReadResult read = store->Read(kStoreKey);
        if (read.Failed()) {
            // The record may be there, unharmed, behind a damaged page or a passing disk error: writing a
            // new one now would destroy it for good.
            storeUnusable = true;
            engine::log::Error(std::string("SaveLoadController: the save record under \"") + std::string(kStoreKey) +
                               "\" could not be read (" + read.error +
                               "); nothing is written to the store, so whatever it holds stays as it is");
        } else if (read.Found()) {
            std::string error;
            loaded = GameSaveValue::FromJson(read.value, mGameSaveValue, error);
            if (!loaded) {
                const std::string what = std::string("SaveLoadController: the save record under \"") + std::string(kStoreKey) +
                                         "\" is unreadable (" + error + ")";
                if (KeepUnreadable(*store, read.value)) {
                    engine::log::Warning(what + "; it was kept under \"" + UnreadableKey(1) + "\" and a new record is started");
                } else {
                    // Without its copy the text must stay where it is: any write of a record would lose it.
                    storeUnusable = true;
                    engine::log::Error(what + " and could not be kept under \"" + UnreadableKey(1) +
                                       "\"; it is left in place, nothing is written to the store, and a new record is started in memory only");
                }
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
    if (!store || storeUnusable) return;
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

void SaveLoadController::LoadHints() {
    if (hintsLoaded) return;
    hintsLoaded = true;
    engine::KeyValueStore* store = Store();
    const std::optional<std::string> text = store ? store->Get(kHintsKey) : std::nullopt;
    if (!text) return;
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_array()) return;
    for (const auto& name : parsed)
        if (name.is_string()) hints.push_back(name.get<std::string>());
}

bool SaveLoadController::IsHintShown(std::string_view name) {
    LoadHints();
    return std::find(hints.begin(), hints.end(), name) != hints.end();
}

void SaveLoadController::SetHintShown(std::string_view name) {
    if (IsHintShown(name)) return;
    hints.emplace_back(name);
    engine::KeyValueStore* store = Store();
    if (!store || storeUnusable) return;
    if (!store->Set(kHintsKey, nlohmann::json(hints).dump()))
        engine::log::Error(std::string("SaveLoadController: the shown hints could not be written under \"") + std::string(kHintsKey) + "\"");
}

void SaveLoadController::ForgetHints() {
    hints.clear();
    hintsLoaded = true;
    engine::KeyValueStore* store = Store();
    if (store && !storeUnusable && store->Has(kHintsKey)) store->Delete(kHintsKey);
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
