#include "core/save/save_load_controller.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.hpp"
#include "engine/core/world.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix {
namespace {

std::string UnreadablePrefix() { return std::string(SaveLoadController::kStoreKey) + std::string(SaveLoadController::kUnreadableKeySuffix); }

std::string UnreadableKey(int n) { return UnreadablePrefix() + std::to_string(n); }

// The kept texts moved one place down (the oldest drops out), `text` put first and `record` stored
// in its place, as one batch of the store: a crash part way keeps every text, and a start that never
// got its new record in finds the unreadable one again. A text that is already the newest is not kept
// twice. A store that cannot make a batch whole across keys (the browser's local storage) writes it in
// this order, so a kill part way leaves at worst the newest kept text twice, first and second: that
// move is then done already, and only `text` is put first. False if the store failed.
bool KeepUnreadable(engine::KeyValueStore& store, const std::string& text, const std::string& record) {
    std::vector<engine::KeyValueStore::Change> changes;
    const engine::KeyValueStore::ReadResult newest = store.Read(UnreadableKey(1));
    if (newest.Failed()) return false;
    const engine::KeyValueStore::ReadResult second = store.Read(UnreadableKey(2));
    if (second.Failed()) return false;
    if (newest.Found() && second.Found() && newest.value == second.value && newest.value != text) {
        changes.push_back({UnreadableKey(1), text});
    } else if (!newest.Found() || newest.value != text) {
        for (int n = SaveLoadController::kKeptUnreadableRecords - 1; n >= 1; --n) {
            const engine::KeyValueStore::ReadResult older = n == 1 ? newest : store.Read(UnreadableKey(n));
            if (older.Failed()) return false;
            if (older.Found()) changes.push_back({UnreadableKey(n + 1), older.value});
        }
        changes.push_back({UnreadableKey(1), text});
    }
    changes.push_back({std::string(SaveLoadController::kStoreKey), record});
    return store.Apply(changes);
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
    bool written = false;  // the new record is in the store already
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
                mGameSaveValue = GameSaveValue{};
                if (KeepUnreadable(*store, read.value, mGameSaveValue.ToJson())) {
                    written = true;
                    engine::log::Warning(what + "; it was kept under \"" + UnreadableKey(1) + "\" and a new record is started");
                } else if (store->KeepAside(UnreadablePrefix(), read.value, kKeptUnreadableRecords)) {
                    // It does not fit beside the record; until the other place has it, writing the new record
                    // would lose it.
                    keepingAside = true;
                    engine::log::Warning(what + " and does not fit beside it in the store; it is being kept under \"" + UnreadableKey(1) +
                                         "\" in " + store->AsidePlace() + ", and the new record is saved once it is there");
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
    if (!written) SaveParametrs();
}

void SaveLoadController::SaveParametrs() {
    InitiateClass();
    if (batchDepth > 0) {
        batchPending = true;
        return;
    }
    if (keepingAside) return;  // written once the unreadable text is safe (Update)
    engine::KeyValueStore* store = Store();
    if (!store || storeUnusable) return;
    if (!store->Set(kStoreKey, mGameSaveValue.ToJson())) {
        engine::log::Error(std::string("SaveLoadController: the save record could not be written under \"") +
                           std::string(kStoreKey) + "\"; it is kept in memory and written again with the next change");
    }
}

void SaveLoadController::Update() {
    if (!keepingAside) return;
    engine::KeyValueStore* store = Store();
    std::string error;
    const engine::KeyValueStore::AsideState state = store ? store->AsideResult(error) : engine::KeyValueStore::AsideState::Failed;
    if (state == engine::KeyValueStore::AsideState::Pending) return;
    keepingAside = false;
    if (state == engine::KeyValueStore::AsideState::Kept) {
        engine::log::Warning("SaveLoadController: the unreadable save record is kept under \"" + UnreadableKey(1) + "\" in " +
                             (store ? store->AsidePlace() : std::string()) + "; the new record is saved from now on");
        SaveParametrs();
    } else {
        storeUnusable = true;
        engine::log::Error("SaveLoadController: the unreadable save record could not be kept in " + (store ? store->AsidePlace() : std::string()) +
                           " either (" + error + "); it is left in place, nothing is written to the store, and the new record lives in memory only");
    }
}

SaveLoadController::WriteBatch::WriteBatch(SaveLoadController* controller) : controller_(controller) {
    if (controller) ++controller->batchDepth;
}

SaveLoadController::WriteBatch::~WriteBatch() {
    SaveLoadController* controller = controller_.Get();
    if (!controller || --controller->batchDepth > 0 || !controller->batchPending) return;
    controller->batchPending = false;
    controller->SaveParametrs();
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
    t.Field("startMoneyValue", &Quarrix::SaveLoadController::startMoneyValue).Range(0, 1000000000);
}};
}  // namespace
