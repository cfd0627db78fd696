#pragma once
// The save record and its keeper.
//
// All persistent state of the game is one GameSaveValue, kept in memory by the SaveLoadController and
// stored whole, as one compact JSON text, under the key "Brakkenfold" of the world's KeyValueStore.
// Every part of the game reads and writes it through the controller; the setters that write store the
// whole record before they return. Every operation first loads the record (once, InitiateClass).
//
// Reading is strict about the shape of what it knows and lenient about what it does not:
//   - members missing from the text keep the defaults of a new record (older records stay readable);
//   - unknown top-level keys are skipped, whatever their value (a newer record stays readable; the
//     unknown members are dropped at the next write);
//   - anything else that does not fit (not JSON, anything after the one JSON value (a NUL byte
//     included), a string or a fraction or an out-of-range number
//     where a 32-bit integer belongs, an unknown or repeated map key, a ragged grid, a cell without
//     "MergeIndex" or "Cost" or with other keys, a repeated member, a top level that is not an
//     object, nesting deeper than kMaxJsonDepth) makes the whole text unreadable, with a message that
//     names the JSON path of the fault, e.g. "GameFieldValues[1][0].Cost: expected a 32-bit integer,
//     found a string". A number written with a fraction part or exponent is accepted only when its
//     value is a whole number in range (3.0 reads as 3).
// An unreadable stored record is logged, kept under "Brakkenfold.unreadable.1" (the one kept before
// moves to .2, and so on; the latest kKeptUnreadableRecords are kept, so a support request can recover
// them) and replaced by a new default record, all in one batch of the store; no other key of the store
// is touched. A text too large to sit beside the new record (the browser's local storage) is kept in
// the store's other place (its IndexedDB) if it has one, and the new record is written once it is
// there. If it cannot be kept anywhere, it is not replaced either. A record that could not be read at all (the store failed) is not
// replaced, and nothing more is written to the store (StoreUnusable).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/save/insertion_ordered_map.hpp"
#include "core/save/resource_types.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "field/persistence/simple_car_grid.hpp"
#include "field/shop/buy_contet_type.hpp"
#include "ui/settings/setting_button_type.hpp"

namespace engine {
class KeyValueStore;
}

namespace Quarrix {

class SaveLoadController : public engine::Component {
public:
    // The record. The members, in this order, are the keys of its JSON form.
    struct GameSaveValue {
        InsertionOrderedMap<ResourceType, std::int32_t> Resources;
        std::int32_t LevelNumber = 0;
        std::int32_t MoneyCount = 0;  // kept for the stored form only; never used
        std::optional<Roadsiege::SimpleCarGrid> GameFieldValues;  // none until the first level has ended
        std::int32_t OpenRowsCount = 1;
        std::int32_t LastOpenCarIndex = 0;
        InsertionOrderedMap<BuyContetType, std::int32_t> BuyContentCosts;
        bool isOnVibration = true;
        bool isOnSounds = true;
        bool isOnBackgroundSound = true;
        std::int32_t TutorialIndex = 0;

        // Compact JSON, members in order, map entries in the order they were added. A map entry whose
        // key is not a named enumerator is left out: it could not be read back.
        std::string ToJson() const;
        // Reads text written by ToJson (see the header comment for what is accepted). On success
        // `record` is replaced and true returned; otherwise `record` is untouched and `error` names
        // the fault and its JSON path. Never throws, whatever the text.
        static bool FromJson(std::string_view text, GameSaveValue& record, std::string& error);

        bool operator==(const GameSaveValue&) const = default;
    };

    // The key of the record in the store; changing it loses every player's progress.
    static constexpr std::string_view kStoreKey = "Brakkenfold";
    // Unreadable stored texts are kept under kStoreKey + kUnreadableKeySuffix + 1 (the newest) to
    // kKeptUnreadableRecords.
    static constexpr std::string_view kUnreadableKeySuffix = ".unreadable.";
    static constexpr int kKeptUnreadableRecords = 3;
    // Deeper nesting than this makes stored text unreadable (the record itself needs 4 levels).
    static constexpr int kMaxJsonDepth = 32;

    // Money a new player starts with (authored).
    int startMoneyValue = 500;

    // While one lives, the setters change the record in memory only; when the outermost batch ends, the
    // record is written once if any of them would have written it. A moment of the game that changes
    // several parts of the record (a level end: the field, the rows, the prices, the money, the level
    // number, the tutorial step) is so one write of the store, and a crash never leaves half of it.
    // Batches nest. A null controller makes a batch that does nothing.
    class WriteBatch {
    public:
        explicit WriteBatch(SaveLoadController* controller);
        ~WriteBatch();
        WriteBatch(const WriteBatch&) = delete;
        WriteBatch& operator=(const WriteBatch&) = delete;

    private:
        engine::Ref<SaveLoadController> controller_;
    };

    // Loads the stored record, or creates a default one, once; then writes it back at once.
    void InitiateClass();
    // Stores the whole record.
    void SaveParametrs();
    // Replaces the record by a new default record and stores it.
    void RestartGame();

    void SetLevelNumber(int levelNumber);  // writes
    int GetLevelNumber();

    // Does not write: the total reaches the store with the next write of any other setter.
    void SetResourceCount(ResourceType type, int recourseValue);
    // A missing entry is added first (Money with startMoneyValue, any other type with 0).
    int GetResourceCount(ResourceType type);
    void InitResourcesDictionaryKey(ResourceType type);

    // Writes. std::nullopt clears the stored field.
    void SetGameField(std::optional<Roadsiege::SimpleCarGrid> gameFieldValues);
    // The record's own grid (not a copy), or nullptr while none is stored. Valid until the next
    // SetGameField or RestartGame.
    const Roadsiege::SimpleCarGrid* GetGameField();

    void SetOpenRowsCount(int openRowsCount);  // writes
    int GetOpenRowsCount();

    void SetLastOpenIndex(int index);  // writes
    int GetLastOpenIndex();

    void SetButContentCost(BuyContetType type, int cost);  // writes
    // -1 when no cost is stored yet; that entry is then added to the record (not written).
    int GetBuyContentCost(BuyContetType type);

    // Vibro, Sounds and BackgroundSound set their switch; another value changes nothing. Writes in
    // every case.
    void SetIsOnSettingButton(bool isOn, SettingButtonType type);
    // Sounds and BackgroundSound read their switch; any other value reads the vibration switch.
    bool GetIsOnSettingButton(SettingButtonType type);

    void SetTutorialIndex(int tutorialIndex);  // writes
    int GetTutorialIndex();

    // Hints a player is shown once (the first empty lane, say): kept beside the record under
    // kHintsKey, a JSON array of their names, so the record's own form stays as it is. Unreadable
    // text there reads as no hint shown. Set writes at once; Forget removes the key.
    static constexpr std::string_view kHintsKey = "Brakkenfold.hints";
    bool IsHintShown(std::string_view name);
    void SetHintShown(std::string_view name);
    void ForgetHints();

    // The record has been loaded or created.
    bool IsClassInitiate() const { return ClassInitiate; }
    // An unreadable record too large to keep beside the new one is being kept in the store's other place
    // (KeyValueStore::KeepAside); nothing is written until it is there.
    bool KeepingAside() const { return keepingAside; }
    // Reading the stored record failed (a damaged store, a disk error), or its unreadable text could not
    // be kept aside: the record in memory is a new default one, and nothing is written to the store
    // from then on, so what is stored is not lost.
    bool StoreUnusable() const { return storeUnusable; }

protected:
    // Follows an unreadable record being kept aside: once it is kept the record is written, if it cannot
    // be the store stays untouched.
    void Update() override;

private:
    // The world's store, or nullptr (logged once: the record then lives in memory only).
    engine::KeyValueStore* Store();

    void LoadHints();

    GameSaveValue mGameSaveValue;
    std::vector<std::string> hints;
    bool hintsLoaded = false;
    bool ClassInitiate = false;
    bool missingStoreLogged = false;
    bool storeUnusable = false;
    bool keepingAside = false;
    int batchDepth = 0;
    bool batchPending = false;  // a setter wrote while a batch was open
};

}  // namespace Quarrix
