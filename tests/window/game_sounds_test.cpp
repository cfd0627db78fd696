// The window's sounds follow the game: its events start effects, and the save record's switches, as
// the player flips them, silence the effects and the background loop. No display or sound device is
// needed: the mixer is read directly.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/game_install.hpp"
#include "app/debug_commands.hpp"
#include "app/game_sounds.hpp"
#include "battle/fighter/base_column_fighter.hpp"
#include "battle/hp/base_hp_component.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "ui/settings/setting_button.hpp"
#include "engine/audio/audio.hpp"
#include "engine/core/world.hpp"
#include "engine/input/touch.hpp"
#include "engine/services/debug_console.hpp"
#include "engine/ui/graphic.hpp"
#include "engine/store/key_value_store.hpp"
#include "engine/ui/ui.hpp"

namespace {

constexpr float kDt = 1.f / 60.f;

class GameSoundsTest : public ::testing::Test {
protected:
    GameSoundsTest() {
        world.AddSubsystem<engine::KeyValueStore, engine::MemoryStore>();
        world.AddSubsystem<engine::Input>().SetSource(&touches);  // before the interface, which reads it
        mixer = &world.AddSubsystem<engine::Audio>().GetMixer();
        world.AddSubsystem<roadsiege::GameSounds>(*mixer);
        roadsiege::InstallGame(world, "", {roadsiege::BuiltInContent(), {}});
        world.Scenes().LoadScene(0);
        world.Run(150, kDt);  // the game scene is up and its record loaded
    }
    Quarrix::SaveLoadController& Save() { return *Quarrix::GameManager::Instance()->MSaveLoad(); }

    engine::ScriptedTouchSource touches;
    engine::World world;
    // Not owned: it points into the world's Audio subsystem and is valid as long as the world is.
    engine::Mixer* mixer = nullptr;
};

}  // namespace

TEST_F(GameSoundsTest, TheGamesEventsPlayTheirEffects) {
    struct Case {
        const char* what;
        std::function<void()> raise;
    };
    const Case cases[] = {
        {"a purchase", [] { Quarrix::EventManager::TriggerEvent(BuyEvents::BuyNewCellContent, 200); }},
        {"a merge", [] { Quarrix::EventManager::TriggerEvent(Quarrix::Roadsiege::MergeEvents::MergeCar, 1); }},
        {"a car's explosion", [] { Quarrix::EventManager::TriggerEvent(Quarrix::Roadsiege::FightEvents::CarExplosion); }},
        {"a win", [] { Quarrix::EventManager::TriggerEvent(Quarrix::CoreLevelEvents::LevelFinish, true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two samples a frame: 264600 floats are 132300 frames, three seconds at 44100 a second.
        // An effect that outlasts this fails the check for zero voices below. The loop is on by
        // default yet must not count as a voice there.
        std::vector<float> drain(2 * 44100 * 3);
        mixer->Mix(drain.data(), drain.size() / 2);  // whatever played before has ended
        ASSERT_EQ(mixer->PlayingVoices(), 0);
        c.raise();
        // Read with no step in between, so the effect has to start within the event call itself.
        EXPECT_EQ(mixer->PlayingVoices(), 1);
    }
}

// A tap that presses a button clicks, whichever button it is; a tap that presses nothing is silent.
TEST_F(GameSoundsTest, ATapThatPressesAButtonClicks) {
    const engine::UI& ui = *world.GetSubsystem<engine::UI>();
    const std::optional<engine::Vec2> settings = ui.ScreenCentreOfButton("SettingsButton");
    ASSERT_TRUE(settings);
    struct Case {
        const char* what;
        engine::Vec2 at;
        int voices;
    };
    const Case cases[] = {{"the settings button", *settings, 1}, {"the field, off every button", {360.f, 640.f}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> drain(2 * 44100 * 3);
        mixer->Mix(drain.data(), drain.size() / 2);
        ASSERT_EQ(mixer->PlayingVoices(), 0);
        touches.Begin(0, c.at);
        world.Step(kDt);
        touches.End(0);
        world.Step(kDt);
        EXPECT_EQ(mixer->PlayingVoices(), c.voices);
    }
}

TEST_F(GameSoundsTest, TheSaveRecordsSwitchesSilenceEffectsAndTheLoopAsTheyChange) {
    EXPECT_TRUE(mixer->EffectsOn());
    EXPECT_TRUE(mixer->LoopOn());

    Save().SetIsOnSettingButton(false, Quarrix::SettingButtonType::Sounds);
    // The mixer is given one frame to follow the record before it is read.
    world.Step(kDt);
    EXPECT_FALSE(mixer->EffectsOn());
    EXPECT_TRUE(mixer->LoopOn());
    Quarrix::EventManager::TriggerEvent(BuyEvents::BuyNewCellContent, 200);
    // Nothing is drained first here, so this also needs the start-up run to leave no voice
    // playing.
    EXPECT_EQ(mixer->PlayingVoices(), 0) << "no effect while the switch is off";

    Save().SetIsOnSettingButton(false, Quarrix::SettingButtonType::BackgroundSound);
    world.Step(kDt);
    EXPECT_FALSE(mixer->LoopOn());

    // Both switches change before a single step, which has to carry both over.
    Save().SetIsOnSettingButton(true, Quarrix::SettingButtonType::Sounds);
    Save().SetIsOnSettingButton(true, Quarrix::SettingButtonType::BackgroundSound);
    world.Step(kDt);
    EXPECT_TRUE(mixer->EffectsOn());
    EXPECT_TRUE(mixer->LoopOn());
}

// The console's sound commands flip the settings bar's own switches: the record, the sound and the
// switch the player sees agree, before the bar was ever shown and after.
TEST_F(GameSoundsTest, TheConsolesSoundCommandsFlipTheSwitchesThePlayerSees) {
    engine::DebugConsole& console = *world.GetSubsystem<engine::DebugConsole>();
    roadsiege::RegisterDebugCommands(console, world);
    struct Case {
        const char* command;
        Quarrix::SettingButtonType type;
        bool (engine::Mixer::*heard)() const;
    };
    for (const Case& c : {Case{"Debug.ToggleSounds", Quarrix::SettingButtonType::Sounds, &engine::Mixer::EffectsOn},
                          Case{"Debug.ToggleMusic", Quarrix::SettingButtonType::BackgroundSound, &engine::Mixer::LoopOn}}) {
        SCOPED_TRACE(c.command);
        Quarrix::SettingButton* shown = nullptr;
        for (std::size_t i = 0; i < world.RootCount() && !shown; ++i)
            for (auto* button : world.Root(i)->GetComponentsInChildren<Quarrix::SettingButton>(true))
                if (button->type == c.type) shown = button;
        ASSERT_NE(shown, nullptr);
        const engine::Image* look = shown->GetNode()->GetComponent<engine::Image>();
        const auto* sprites = shown->GetNode()->GetComponent<Quarrix::VisualSettingButtonComponent>();
        for (bool on : {false, true}) {
            ASSERT_TRUE(console.Run(c.command));
            world.Step(kDt);
            EXPECT_EQ(Save().GetIsOnSettingButton(c.type), on);
            EXPECT_EQ(shown->IsOn(), on);
            EXPECT_EQ(look->sprite, on ? sprites->onButtonSprite : sprites->offButtonSprite);
            EXPECT_EQ((mixer->*c.heard)(), on);
        }
    }
}

// A blow is a write that lowers a living fighter's hit points; the write that kills sounds the death
// ("FighterDie") instead. Only what happened in a frame sounds after it: nothing is heard twice.
TEST_F(GameSoundsTest, BlowsAndDeathsSoundAfterTheFrameTheyHappenIn) {
    struct Case {
        const char* what;
        float to;
        bool dies;
        int voices;
    };
    const Case cases[] = {
        {"a blow that leaves it standing", 1.f, false, 1},
        {"healing is no blow", 5.f, false, 0},
        {"a scratch too small to hear", 5.f - 1e-6f, false, 0},
        {"the killing blow: a death, not a blow", 0.f, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Node* n = world.CreateNode("Target");
        auto* hp = n->AddComponent<Quarrix::Roadsiege::BaseHpComponent>();
        hp->Restart(5.f);
        world.Run(30, kDt);  // apart from the sounds before, which are throttled
        std::vector<float> drain(2 * 44100 * 3);
        mixer->Mix(drain.data(), drain.size() / 2);
        ASSERT_EQ(mixer->PlayingVoices(), 0);
        hp->SetHp(c.to);
        if (c.dies) Quarrix::EventManager::TriggerEvent<Quarrix::Roadsiege::BaseColumnFighter*>(Quarrix::Roadsiege::FightEvents::FighterDie, nullptr);
        EXPECT_EQ(mixer->PlayingVoices(), 0) << "sounds wait for the end of the frame";
        world.Step(kDt);
        EXPECT_EQ(mixer->PlayingVoices(), c.voices);
        mixer->Mix(drain.data(), drain.size() / 2);
        world.Step(kDt);
        EXPECT_EQ(mixer->PlayingVoices(), 0) << "heard once";
        world.Destroy(n);
    }
}

// Making the clips takes longer than a frame: none is made before the first picture, then one a
// frame, each the same as made all at once; a sound wanted before its turn is made on the spot.
TEST(GameSoundsStart, TheClipsAreMadeAfterTheFirstFrameOrWhenFirstWanted) {
    engine::World world;
    engine::Mixer& mixer = world.AddSubsystem<engine::Audio>().GetMixer();
    const auto& sounds = world.AddSubsystem<roadsiege::GameSounds>(mixer);
    world.Step(kDt);
    roadsiege::GameSoundClips made = sounds.Clips();
    for (int kind = 0; kind < roadsiege::kGameSoundKinds; ++kind)
        EXPECT_EQ(made.Of(static_cast<roadsiege::GameSound>(kind)), -1) << "kind " << kind << " was made before the first picture";

    Quarrix::EventManager::TriggerEvent(BuyEvents::BuyNewCellContent, 200);
    EXPECT_EQ(mixer.PlayingVoices(), 1) << "a purchase before its clip's turn still sounds";

    world.Run(roadsiege::kGameSoundKinds, kDt);
    engine::Mixer reference(mixer.SampleRate());
    roadsiege::GameSoundClips atOnce = roadsiege::SynthesiseGameSounds(reference);
    made = sounds.Clips();
    for (int kind = 0; kind < roadsiege::kGameSoundKinds; ++kind) {
        SCOPED_TRACE(kind);
        const auto k = static_cast<roadsiege::GameSound>(kind);
        const engine::AudioClip* late = mixer.Clip(made.Of(k));
        ASSERT_NE(late, nullptr);
        EXPECT_EQ(late->samples, reference.Clip(atOnce.Of(k))->samples);
    }
    std::vector<float> out(2 * 44100 * 3);
    mixer.Mix(out.data(), out.size() / 2);  // the purchase's sound has ended
    ASSERT_EQ(mixer.PlayingVoices(), 0);
    mixer.Mix(out.data(), out.size() / 2);
    EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](float s) { return s != 0.f; })) << "the background loop plays";
}
