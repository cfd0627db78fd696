#pragma once
// The real game scene over a memory store, with scripted touches and a recording analytics service,
// stepped at 60 frames a second.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_install.hpp"
#include "config/campaign.hpp"
#include "core/events/event_manager.hpp"
#include "core/flow/game_manager.hpp"
#include "core/flow/level_controller.hpp"
#include "core/flow/level_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/services/analytics.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/ui.hpp"
#include "ui/screens/ui_manager.hpp"

namespace flowtest {

class RecordingAnalytics final : public engine::AnalyticsService {
public:
    std::vector<std::string> progressions;  // "complete:Level4"
    void Initialize() override { initialized = true; }
    bool IsInitialized() const override { return initialized; }
    void ProgressionEvent(engine::ProgressionStatus status, std::string_view progression) override {
        progressions.push_back(std::string(engine::ToString(status)) + ":" + std::string(progression));
    }
    void DesignEvent(std::string_view) override {}
    void ResourceEvent(engine::ResourceFlow, std::string_view, float, std::string_view, std::string_view) override {}
    bool initialized = false;
};

class GameSceneTest : public ::testing::Test {
protected:
    static constexpr float kDt = 1.f / 60.f;

    engine::World world;
    engine::MemoryStore* store = nullptr;
    RecordingAnalytics* analytics = nullptr;
    engine::ScriptedTouchSource touches;

    void SetUp() override {
        Quarrix::EventManager::ResetForTests();
        store = &world.AdoptSubsystem<engine::KeyValueStore>(std::make_unique<engine::MemoryStore>());
        analytics = &world.AdoptSubsystem<engine::AnalyticsService>(std::make_unique<RecordingAnalytics>());
        world.AddSubsystem<engine::Input>().SetSource(&touches);
        roadsiege::InstallGame(world, "", GameSetupForTest());
    }
    void TearDown() override { Quarrix::EventManager::ResetForTests(); }
    // The game as this test sets it up: the build's own content unless a test says otherwise.
    virtual roadsiege::GameSetup GameSetupForTest() { return roadsiege::GameSetup{roadsiege::BuiltInContent(), {}}; }

    // Loads the game scene straight away (the boot scene's delay is tested on its own).
    void StartGame() {
        world.Scenes().LoadScene(1);
        world.Step(kDt);
    }
    void Seconds(float s) { world.Run(static_cast<int>(s / kDt + 0.5f), kDt); }

    Quarrix::GameManager& Game() { return *Quarrix::GameManager::Instance(); }
    Quarrix::LevelManager& Levels() { return *Game().LevelManager(); }
    Quarrix::UIManager& Ui() { return *Game().UiManager(); }
    const Quarrix::Campaign& Campaign() { return Game().Campaign(); }
    // The campaign's entry being played (a template may stand for several).
    const Quarrix::CampaignLevel* Playing() { return Levels().CurrentCampaignLevel(); }
    const Quarrix::CampaignLevel* Entry(int place) { return &Campaign().levels.at(static_cast<std::size_t>(place)); }
    std::string SavedText() { return store->Get(Quarrix::SaveLoadController::kStoreKey).value_or(""); }
    int SavedInt(const char* key) { return nlohmann::json::parse(SavedText()).at(key).get<int>(); }

    std::vector<std::string> ShownScreens() {
        std::vector<std::string> shown;
        for (Quarrix::UIBaseScreen* s : Ui().Screens())
            if (s && s->IsShown()) shown.push_back(s->GetNode()->Name());
        return shown;
    }

    // A tap on the named button, as a finger would do it; false when no shown button has the name.
    bool Press(const std::string& name) {
        std::optional<engine::Vec2> at = world.Require<engine::UI>().ScreenCentreOfButton(name);
        if (!at) return false;
        touches.Begin(0, *at);
        world.Step(kDt);
        touches.End(0, *at);
        world.Step(kDt);
        return true;
    }

    // A stored record as a previous session would have left it.
    void StoreRecordWithLevel(int level) {
        store->Set(Quarrix::SaveLoadController::kStoreKey,
                   "{\"Resources\":{\"Money\":500},\"LevelNumber\":" + std::to_string(level) +
                       ",\"MoneyCount\":0,\"GameFieldValues\":null,\"OpenRowsCount\":1,\"LastOpenCarIndex\":0,\"BuyContentCosts\":{},"
                       "\"isOnVibration\":true,\"isOnSounds\":true,\"isOnBackgroundSound\":true,\"TutorialIndex\":2}");
    }
};

}  // namespace flowtest
