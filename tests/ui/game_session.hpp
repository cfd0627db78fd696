#pragma once
// The real game scene played as one session of the app, over a store that outlives the session: a
// second session on the same SavedStore is the app started again. Haptics, analytics and the
// publisher SDK are recorders, unless a data folder is given (the real services then write there).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_install.hpp"
#include "core/events/event_manager.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/flow/game_scene_fixture.hpp"
#include "core/save/resource_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/render/camera.hpp"
#include "engine/services/haptics.hpp"
#include "engine/services/publisher_sdk.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/ui.hpp"
#include "field/contents/base_cell_content.hpp"
#include "field/grid/cell.hpp"
#include "field/grid/column.hpp"
#include "field/grid/game_field.hpp"
#include "run/car_move/car_move_component.hpp"
#include "ui/screens/ui_manager.hpp"

namespace uitest {

// Keeps every level report and everything logged through the SDK.
class RecordingPublisher final : public engine::PublisherSdk {
public:
    struct Finished {
        std::string levelId;
        engine::LevelResult result;
        std::string reason, enemy, gameType;
        bool operator==(const Finished&) const = default;
    };
    std::vector<Finished> finished;
    std::vector<std::string> started;
    std::vector<std::pair<engine::LogLevel, std::string>> logged;
    engine::PublisherUser user{"user-42", engine::ConsentStatus::Granted};
    engine::UsageStats stats{3, 2, 1};
    std::optional<engine::PublisherUser> userFile;
    std::optional<engine::UsageStats> statsFile;

    void ReportLevelStart(std::string_view levelId, bool, std::string_view, std::string_view) override { started.emplace_back(levelId); }
    void ReportLevelFinished(std::string_view levelId, engine::LevelResult result, std::string_view reason, std::string_view enemy,
                             std::string_view gameType) override {
        finished.push_back({std::string(levelId), result, std::string(reason), std::string(enemy), std::string(gameType)});
    }
    const engine::PublisherUser& User() const override { return user; }
    const engine::UsageStats& Stats() const override { return stats; }
    bool HasUserFile() const override { return userFile.has_value(); }
    std::optional<engine::PublisherUser> ReadUserFile() const override { return userFile; }
    bool HasStatsFile() const override { return statsFile.has_value(); }
    std::optional<engine::UsageStats> ReadStatsFile() const override { return statsFile; }
    void Log(engine::LogLevel level, std::string_view message) override { logged.emplace_back(level, std::string(message)); }
};

// What the store holds between two sessions.
struct SavedStore {
    std::map<std::string, std::string> values;
    // A record as a previous session would have left it, with these members changed.
    void Record(const nlohmann::ordered_json& changes) {
        nlohmann::ordered_json r = nlohmann::ordered_json::parse(
            R"({"Resources":{"Money":500},"LevelNumber":0,"MoneyCount":0,"GameFieldValues":null,"OpenRowsCount":1,"LastOpenCarIndex":0,)"
            R"("BuyContentCosts":{},"isOnVibration":true,"isOnSounds":true,"isOnBackgroundSound":true,"TutorialIndex":0})");
        for (const auto& [key, value] : changes.items()) r[key] = value;
        values[std::string(Quarrix::SaveLoadController::kStoreKey)] = r.dump();
    }
};

class GameSession {
public:
    static constexpr float kDt = 1.f / 60.f;

    engine::World world;
    engine::MemoryStore* store = nullptr;
    engine::RecordingHaptics* haptics = nullptr;
    flowtest::RecordingAnalytics* analytics = nullptr;
    RecordingPublisher* publisher = nullptr;
    engine::ScriptedTouchSource touches;

    // With a data folder the game installs its own analytics and publisher SDK there.
    explicit GameSession(SavedStore& saved, const std::string& dataDir = "") : saved_(saved) {
        Quarrix::EventManager::ResetForTests();
        auto memory = std::make_unique<engine::MemoryStore>();
        for (const auto& [k, v] : saved.values) memory->Set(k, v);
        store = &world.AdoptSubsystem<engine::KeyValueStore>(std::move(memory));
        haptics = &world.AddSubsystem<engine::Haptics, engine::RecordingHaptics>();
        if (dataDir.empty()) {
            analytics = &world.AdoptSubsystem<engine::AnalyticsService>(std::make_unique<flowtest::RecordingAnalytics>());
            publisher = &world.AdoptSubsystem<engine::PublisherSdk>(std::make_unique<RecordingPublisher>());
        }
        world.AddSubsystem<engine::Input>().SetSource(&touches);
        roadsiege::InstallGame(world, dataDir, roadsiege::GameSetup{roadsiege::BuiltInContent(), {}});
    }
    ~GameSession() { saved_.values = store->All(); }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    // The game scene straight away (the boot scene's delay is tested on its own), then the frame in
    // which everything has its first frame.
    void Start() {
        world.Scenes().LoadScene(1);
        world.Step(kDt);
        world.Step(kDt);
    }
    void Frames(int n) { world.Run(n, kDt); }
    void Seconds(float s) { world.Run(static_cast<int>(s / kDt + 0.5f), kDt); }

    Quarrix::GameManager& Game() { return *Quarrix::GameManager::Instance(); }
    Quarrix::UIManager& Ui() { return *Game().UiManager(); }
    Quarrix::LevelController& Level() { return *Game().LevelManager()->CurrentLevel(); }
    Quarrix::Roadsiege::GameField& Field() { return *Level().GameField(); }
    Quarrix::SaveLoadController& Save() { return *Game().MSaveLoad(); }
    int Money() { return Game().ResourceManager()->GetResourceCount(Quarrix::ResourceType::Money); }
    nlohmann::json Saved() { return nlohmann::json::parse(store->Get(Quarrix::SaveLoadController::kStoreKey).value_or("null")); }
    // The node at a path of names from the top of the scene ("Canvas/WinScreen/RewardPanel"), or none.
    engine::Node* At(const std::string& path) {
        engine::Node* node = nullptr;
        std::size_t from = 0;
        while (from <= path.size()) {
            const std::size_t slash = std::min(path.find('/', from), path.size());
            const std::string name = path.substr(from, slash - from);
            engine::Node* next = nullptr;
            if (!node) {
                for (std::size_t i = 0; i < world.RootCount() && !next; ++i)
                    if (world.Root(i)->Name() == name) next = world.Root(i);
            } else {
                for (std::size_t i = 0; i < node->ChildCount() && !next; ++i)
                    if (node->Child(i)->Name() == name) next = node->Child(i);
            }
            if (!next) return nullptr;
            node = next;
            from = slash + 1;
        }
        return node;
    }
    template <class T>
    T* At(const std::string& path) {
        engine::Node* n = At(path);
        return n ? n->GetComponent<T>() : nullptr;
    }

    // A finger's tap on the named button; false when no shown button has the name.
    bool Press(const std::string& name) {
        std::optional<engine::Vec2> at = world.Require<engine::UI>().ScreenCentreOfButton(name);
        if (!at) return false;
        Tap(*at);
        return true;
    }
    void Tap(engine::Vec2 at) {
        touches.Begin(0, at);
        world.Step(kDt);
        touches.End(0, at);
        world.Step(kDt);
    }

    Quarrix::Roadsiege::Cell* CellAt(int column, int cell) { return Field().columns[static_cast<std::size_t>(column)]->GetCell(cell); }
    Quarrix::Roadsiege::BaseCellContent* CarAt(int column, int cell) { return CellAt(column, cell)->CellContent(); }
    engine::Vec2 OnScreen(int column, int cell) {
        const engine::Vec3 s = engine::Camera::Main(world)->WorldToScreenPoint(CellAt(column, cell)->GetNode()->Position());
        return {s.x, s.y};
    }
    // A bought car swoops into its cell and cannot be picked up on the way; a player waits for it.
    void WaitForCarsToLand() {
        auto landing = [this] {
            for (const auto& column : Field().columns) {
                for (int k = 0; column && k < column->Length(); ++k) {
                    const Quarrix::Roadsiege::BaseCellContent* car = column->GetCell(k)->CellContent();
                    const auto* move = car ? car->GetNode()->GetComponentInChildren<Quarrix::Roadsiege::CarMoveComponent>(true) : nullptr;
                    if (move && move->IsMovingToCell()) return true;
                }
            }
            return false;
        };
        for (int i = 0; i < 300 && landing(); ++i) world.Step(kDt);
    }
    // A finger's drag from one cell to another, as the player would drop a car there.
    void Drag(int fromColumn, int fromCell, int toColumn, int toCell) {
        WaitForCarsToLand();
        const engine::Vec2 from = OnScreen(fromColumn, fromCell), to = OnScreen(toColumn, toCell);
        touches.Begin(0, from);
        world.Step(kDt);
        for (int i = 1; i <= 20; ++i) {
            touches.Move(0, from + (to - from) * (static_cast<float>(i) / 20.f));
            world.Step(kDt);
        }
        world.Step(kDt);
        touches.End(0, to);
        world.Step(kDt);
    }

private:
    SavedStore& saved_;
};

// Every UI test starts and ends with a bus nobody has used.
class UiSessionTest : public ::testing::Test {
protected:
    SavedStore saved;
    void SetUp() override { Quarrix::EventManager::ResetForTests(); }
    void TearDown() override { Quarrix::EventManager::ResetForTests(); }
};

}  // namespace uitest
