#pragma once
// The game's sounds (the window's and the browser's). The game itself makes none: this listens to it and plays short
// effects and a quiet background loop, synthesised in the first frames after the first picture (one
// a frame, the loop first), or on the spot when one is wanted before its turn.
//
//   buying a car ("BuyNewCellContent")  a pop and a coin       merging ("MergeCar")       a rising chime
//   a blow (a hit point lost, alive)     a thump               a death ("FighterDie")     a falling bloop
//   a car's explosion ("CarExplosion")  a boom                 the level won / lost ("LevelFinish")
//   a tap that presses a button          a click (engine::UI::TapPresses)
// A blow has no event of its own on the bus: the hit points report every write that lowers them
// (BaseHpComponent::Lowered), and a blow is one that leaves its target alive.
//
// The save record's switches are obeyed as they change: isOnSounds for the effects,
// isOnBackgroundSound for the loop.
#include "engine/audio/audio.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/subsystem.hpp"

namespace Quarrix::Roadsiege {
class BaseHpComponent;
class BaseColumnFighter;
}

namespace roadsiege {

enum class GameSound { Loop, Click, Buy, Merge, Blow, Death, Explosion, Win, Lose };
inline constexpr int kGameSoundKinds = 9;

// The mixer's clip ids; -1 for a clip not made yet.
struct GameSoundClips {
    int click = -1, buy = -1, merge = -1, blow = -1, death = -1, explosion = -1, win = -1, lose = -1, loop = -1;
    int& Of(GameSound kind);
};
engine::AudioClip MakeGameSound(GameSound kind, int sampleRate);
// Makes every clip into the mixer at once.
GameSoundClips SynthesiseGameSounds(engine::Mixer& mixer);

class GameSounds final : public engine::Subsystem {
public:
    explicit GameSounds(engine::Mixer& mixer);
    ~GameSounds() override;
    GameSounds(const GameSounds&) = delete;
    GameSounds& operator=(const GameSounds&) = delete;

    // After each frame: the switches, the presses, and the blows and deaths heard during it.
    std::uint32_t Phases() const override { return static_cast<std::uint32_t>(engine::Phase::Draw); }
    void Run(engine::Phase phase, engine::World& world) override;

    // The clips made so far.
    const GameSoundClips& Clips() const { return clips_; }

    void OnBuy(int cost);
    void OnMerge(int mergeIndex);
    void OnCarExplosion();
    void OnFighterDie(Quarrix::Roadsiege::BaseColumnFighter* fighter);
    void OnLevelFinish(bool isWin);
    void OnHpLowered(Quarrix::Roadsiege::BaseHpComponent* hp, float before, float after);

private:
    // The clip's id, made now if it was not yet.
    int Clip(GameSound kind);
    void MakeOneMore();
    void FollowSwitches();
    void WatchPresses(engine::World& world);
    void PlayBlowsAndDeaths(engine::World& world);

    engine::Mixer& mixer_;
    GameSoundClips clips_;
    std::uint64_t firstFrame_ = 0;  // the frame count of the first frame run
    std::uint64_t presses_ = 0;
    double lastBlow_ = -1.0, lastDeath_ = -1.0;
    bool wantBlow_ = false;   // a blow landed since the last frame
    bool wantDeath_ = false;  // a fighter died since the last frame
};

}  // namespace roadsiege
