/*
 * Synthesises the game's effects and background loop from notes, and plays them in answer to
 * events. Buying, merging, explosions and the level's end play inside their event handler, while
 * blows and deaths only set flags that Run reads once a frame. Clips are made lazily: Clip makes a
 * missing one when it is wanted, and MakeOneMore fills in the rest frame by frame, both through
 * the same table of ids. The save record's switches are copied to the mixer on each Run.
 */
#include "app/game_sounds.hpp"

#include "battle/fighter/base_column_fighter.hpp"
#include "battle/hp/base_hp_component.hpp"
#include "core/events/event_manager.hpp"
#include "core/events/event_tables.hpp"
#include "core/flow/game_manager.hpp"
#include "core/save/save_load_controller.hpp"
#include "engine/audio/synth.hpp"
#include "engine/core/world.hpp"
#include "engine/ui/ui.hpp"

namespace roadsiege {
namespace {

using engine::synth::Note;
using engine::synth::Semitone;
using engine::synth::Wave;

// Semitones count from A4 as 0, as the note names below show: 3 is C5, 15 is C6, -2 is G4. The
// release is capped at half the note, so a 0.03 s tick gets 0.015 s and not 0.08 s. Callers change
// the returned note for what the parameters do not cover; where they set frequency in hertz, the
// semitone passed here no longer counts.
Note Tone(float start, float length, float semitone, Wave wave, float gain, float decay = 0.f) {
    Note n;
    n.start = start;
    n.length = length;
    n.frequency = Semitone(semitone);
    n.wave = wave;
    n.gain = gain;
    n.decay = decay;
    n.release = std::min(0.08f, length * 0.5f);
    return n;
}

// A bell: a sine with a quieter octave above, dying away.
void Bell(engine::AudioClip& c, float start, float semitone, float gain, float length = 0.35f) {
    engine::synth::AddNote(c, Tone(start, length, semitone, Wave::Sine, gain, 9.f));
    // The overtone is 12 semitones up, shorter, at 30% of the gain and with a faster decay, so it
    // colours the strike and leaves the plain sine to ring.
    engine::synth::AddNote(c, Tone(start, length * 0.6f, semitone + 12.f, Wave::Sine, gain * 0.3f, 14.f));
}

// The filter comes before the normalising because it takes level away; the other way round the
// clip would end up below peak. A cutoff of 0 leaves the filter out.
engine::AudioClip Finish(engine::AudioClip c, float peak, float cutoff = 0.f) {
    if (cutoff > 0.f) engine::synth::LowPass(c, cutoff);
    engine::synth::Normalize(c, peak);
    return c;
}

// The pop sweeps up 20 semitones in 0.06 s, and the first bell starts at 0.04 s, before it ends,
// so the two run into one sound. The second bell ends last, at 0.11 + 0.3 = 0.41 s.
engine::AudioClip MakeBuy(int rate) {
    auto c = engine::synth::Silence(0.f, rate);
    Note pop = Tone(0.f, 0.06f, -10.f, Wave::Sine, 0.5f, 20.f);
    pop.frequencyEnd = Semitone(10.f);
    engine::synth::AddNote(c, pop);
    Bell(c, 0.04f, 19.f, 0.45f, 0.25f);  // E6
    Bell(c, 0.11f, 26.f, 0.4f, 0.3f);    // B6
    return Finish(c, 0.55f);
}

// A button's click: a short, soft tick with a little body under it.
engine::AudioClip MakeClick(int rate) {
    auto c = engine::synth::Silence(0.f, rate);
    Note tick = Tone(0.f, 0.03f, 24.f, Wave::Triangle, 0.5f, 60.f);
    tick.attack = 0.001f;
    tick.frequencyEnd = Semitone(12.f);
    engine::synth::AddNote(c, tick);
    Note body = Tone(0.f, 0.05f, 0.f, Wave::Sine, 0.35f, 45.f);
    body.frequency = 420.f;
    body.frequencyEnd = 260.f;
    body.attack = 0.001f;
    engine::synth::AddNote(c, body);
    return Finish(c, 0.35f, 7000.f);
}

// The four notes start at 0, 0.065, 0.13 and 0.195 s, and the bell at 0.26 s is the next step of
// the same rhythm. Each note lasts 0.3 s, so they pile up into a chord.
engine::AudioClip MakeMerge(int rate) {
    auto c = engine::synth::Silence(0.f, rate);
    const float steps[] = {3.f, 7.f, 10.f, 15.f};  // C5 E5 G5 C6
    for (int i = 0; i < 4; ++i) engine::synth::AddNote(c, Tone(0.065f * static_cast<float>(i), 0.3f, steps[i], Wave::Triangle, 0.35f, 6.f));
    Bell(c, 0.26f, 27.f, 0.3f, 0.45f);  // C7, the sparkle on top
    Note shimmer = Tone(0.f, 0.5f, 40.f, Wave::Noise, 0.05f, 5.f);
    engine::synth::AddNote(c, shimmer);
    return Finish(c, 0.6f, 9000.f);
}

// The thump is given in hertz, falling from 170 to 55, and the very short noise on top marks the
// moment of impact.
engine::AudioClip MakeBlow(int rate) {
    auto c = engine::synth::Silence(0.f, rate);
    Note thump = Tone(0.f, 0.13f, 0.f, Wave::Sine, 0.8f, 22.f);
    thump.frequency = 170.f;
    thump.frequencyEnd = 55.f;
    thump.attack = 0.002f;
    engine::synth::AddNote(c, thump);
    Note click = Tone(0.f, 0.025f, 30.f, Wave::Noise, 0.3f, 60.f);
    click.attack = 0.001f;
    engine::synth::AddNote(c, click);
    return Finish(c, 0.5f, 2500.f);
}

// The pitch slides from 620 to 150 Hz over 0.32 s with vibrato; the noise covers just the first
// 0.12 s.
engine::AudioClip MakeDeath(int rate) {
    auto c = engine::synth::Silence(0.f, rate);
    Note fall = Tone(0.f, 0.32f, 0.f, Wave::Triangle, 0.5f, 3.f);
    fall.frequency = 620.f;
    fall.frequencyEnd = 150.f;
    fall.vibrato = 0.4f;
    engine::synth::AddNote(c, fall);
    engine::synth::AddNote(c, Tone(0.f, 0.12f, 20.f, Wave::Noise, 0.12f, 25.f));
    return Finish(c, 0.42f, 5000.f);
}

engine::AudioClip MakeExplosion(int rate) {
    auto c = engine::synth::Silence(0.f, rate);
    Note rumble = Tone(0.f, 1.1f, -20.f, Wave::Noise, 0.9f, 3.5f);
    rumble.attack = 0.003f;
    rumble.release = 0.3f;
    engine::synth::AddNote(c, rumble);
    Note boom = Tone(0.f, 0.7f, 0.f, Wave::Sine, 0.9f, 5.f);
    boom.frequency = 95.f;
    boom.frequencyEnd = 32.f;
    engine::synth::AddNote(c, boom);
    // Filtering here, and not in Finish, dulls the rumble and the boom but spares the crackle
    // added afterwards. For that reason Finish gets no cutoff; passing one would muffle the
    // crackle too.
    engine::synth::LowPass(c, 1400.f);
    Note crackle = Tone(0.02f, 0.35f, 36.f, Wave::Noise, 0.18f, 12.f);
    engine::synth::AddNote(c, crackle);
    return Finish(c, 0.75f);
}

// The run's notes start 0.12 s apart, the last at 0.36 s and sounding until 0.58 s, so it overlaps
// the chord that enters at 0.5 s and is held until 1.6 s.
engine::AudioClip MakeWin(int rate) {
    auto c = engine::synth::Silence(0.f, rate);
    const float run[] = {-2.f, 3.f, 7.f, 10.f};  // G4 C5 E5 G5
    for (int i = 0; i < 4; ++i) engine::synth::AddNote(c, Tone(0.12f * static_cast<float>(i), 0.22f, run[i], Wave::Triangle, 0.4f, 4.f));
    for (float s : {3.f, 7.f, 10.f, 15.f}) {  // the C major chord, held
        Note held = Tone(0.5f, 1.1f, s, Wave::Triangle, 0.22f, 1.5f);
        held.vibrato = 0.12f;
        held.release = 0.4f;
        engine::synth::AddNote(c, held);
    }
    Bell(c, 0.5f, 27.f, 0.25f, 0.6f);
    Bell(c, 0.62f, 31.f, 0.2f, 0.6f);
    return Finish(c, 0.6f, 8000.f);
}

// Three falling notes fill 0 to 0.9 s without gaps, then the last one, with a wider vibrato, is
// held until 1.65 s.
engine::AudioClip MakeLose(int rate) {
    auto c = engine::synth::Silence(0.f, rate);
    const float fall[] = {-2.f, -3.f, -4.f};  // G4 F#4 F4, then E4 held
    for (int i = 0; i < 3; ++i) {
        Note n = Tone(0.3f * static_cast<float>(i), 0.3f, fall[i], Wave::Saw, 0.3f, 1.f);
        n.vibrato = 0.1f;
        engine::synth::AddNote(c, n);
    }
    Note last = Tone(0.9f, 0.75f, -5.f, Wave::Saw, 0.3f, 1.5f);
    last.vibrato = 0.35f;
    last.release = 0.3f;
    engine::synth::AddNote(c, last);
    return Finish(c, 0.45f, 1800.f);
}

// Eight seconds that loop without a seam: C, A minor, F, G, two seconds each, a soft pad, plucked
// chord tones and a bass.
engine::AudioClip MakeLoop(int rate) {
    auto c = engine::synth::Silence(8.f, rate);
    // The root must stay first in each row: the bass plays element 0 an octave down, so -9 in the
    // first bar becomes -21.
    const float chords[4][3] = {{-9.f, -5.f, -2.f}, {-12.f, -9.f, -5.f}, {-16.f, -12.f, -9.f}, {-14.f, -10.f, -7.f}};
    for (int bar = 0; bar < 4; ++bar) {
        const float t0 = 2.f * static_cast<float>(bar);
        for (float s : chords[bar]) {
            // A pad lasts 2.2 s in a 2 s bar, so neighbouring chords overlap while one fades and
            // the next swells. The last bar's pad runs from 6 to 8.2 s, past the end of the 8 s
            // clip.
            Note pad = Tone(t0, 2.2f, s, Wave::Sine, 0.07f);
            pad.attack = 0.35f;
            pad.release = 0.5f;
            engine::synth::AddNote(c, pad, true);
        }
        for (int eighth = 0; eighth < 8; ++eighth) {
            // Steps through the three chord tones an octave above the pad, and two octaves above
            // it in the bar's second half. The first bar gives 3, 7, 10, 3, 19, 22, 15, 19.
            const float s = chords[bar][eighth % 3] + (eighth >= 4 ? 12.f : 0.f) + 12.f;
            Note pluck = Tone(t0 + 0.25f * static_cast<float>(eighth), 0.24f, s, Wave::Triangle, 0.06f, 9.f);
            pluck.attack = 0.004f;
            engine::synth::AddNote(c, pluck, true);
        }
        for (int beat : {0, 2}) {
            Note bass = Tone(t0 + 0.5f * static_cast<float>(beat), 0.45f, chords[bar][0] - 12.f, Wave::Sine, 0.16f, 3.f);
            engine::synth::AddNote(c, bass, true);
        }
    }
    return Finish(c, 0.5f, 3000.f);
}

}  // namespace

// Fills a table of its own and leaves the mixer's loop unset; setting the loop is done in
// GameSounds::Clip.
GameSoundClips SynthesiseGameSounds(engine::Mixer& mixer) {
    GameSoundClips c;
    for (int kind = 0; kind < kGameSoundKinds; ++kind) {
        const auto k = static_cast<GameSound>(kind);
        c.Of(k) = mixer.AddClip(MakeGameSound(k, mixer.SampleRate()));
    }
    return c;
}

// A new kind needs a case here and in GameSoundClips::Of, and a higher kGameSoundKinds, since the
// loops over kinds cast 0 to kGameSoundKinds - 1 to the enum. A value outside the enum gives an
// empty clip.
engine::AudioClip MakeGameSound(GameSound kind, int rate) {
    switch (kind) {
        case GameSound::Loop: return MakeLoop(rate);
        case GameSound::Click: return MakeClick(rate);
        case GameSound::Buy: return MakeBuy(rate);
        case GameSound::Merge: return MakeMerge(rate);
        case GameSound::Blow: return MakeBlow(rate);
        case GameSound::Death: return MakeDeath(rate);
        case GameSound::Explosion: return MakeExplosion(rate);
        case GameSound::Win: return MakeWin(rate);
        case GameSound::Lose: return MakeLose(rate);
    }
    return {};
}

// Returns a reference so that callers can store a new id through it. A value outside the enum
// lands on the loop's slot.
int& GameSoundClips::Of(GameSound kind) {
    switch (kind) {
        case GameSound::Loop: return loop;
        case GameSound::Click: return click;
        case GameSound::Buy: return buy;
        case GameSound::Merge: return merge;
        case GameSound::Blow: return blow;
        case GameSound::Death: return death;
        case GameSound::Explosion: return explosion;
        case GameSound::Win: return win;
        case GameSound::Lose: return lose;
    }
    return loop;
}

GameSounds::GameSounds(engine::Mixer& mixer) : mixer_(mixer) {
    Quarrix::EventManager::StartListening(BuyEvents::BuyNewCellContent, this, &GameSounds::OnBuy);
    Quarrix::EventManager::StartListening(Quarrix::Roadsiege::MergeEvents::MergeCar, this, &GameSounds::OnMerge);
    Quarrix::EventManager::StartListening(Quarrix::Roadsiege::FightEvents::CarExplosion, this, &GameSounds::OnCarExplosion);
    Quarrix::EventManager::StartListening(Quarrix::Roadsiege::FightEvents::FighterDie, this, &GameSounds::OnFighterDie);
    Quarrix::EventManager::StartListening(Quarrix::CoreLevelEvents::LevelFinish, this, &GameSounds::OnLevelFinish);
    Quarrix::Roadsiege::BaseHpComponent::Lowered().Add(this, &GameSounds::OnHpLowered);
}

// Each registration of the constructor is undone with the same object and method; one left behind
// would call into a destroyed object.
GameSounds::~GameSounds() {
    Quarrix::EventManager::StopListening(BuyEvents::BuyNewCellContent, this, &GameSounds::OnBuy);
    Quarrix::EventManager::StopListening(Quarrix::Roadsiege::MergeEvents::MergeCar, this, &GameSounds::OnMerge);
    Quarrix::EventManager::StopListening(Quarrix::Roadsiege::FightEvents::CarExplosion, this, &GameSounds::OnCarExplosion);
    Quarrix::EventManager::StopListening(Quarrix::Roadsiege::FightEvents::FighterDie, this, &GameSounds::OnFighterDie);
    Quarrix::EventManager::StopListening(Quarrix::CoreLevelEvents::LevelFinish, this, &GameSounds::OnLevelFinish);
    Quarrix::Roadsiege::BaseHpComponent::Lowered().Remove(this, &GameSounds::OnHpLowered);
}

int GameSounds::Clip(GameSound kind) {
    // A reference into clips_, so the assignment below also records the id and the clip is made
    // once. The loop is handed to the mixer at the moment it is made.
    int& id = clips_.Of(kind);
    if (id < 0) {
        id = mixer_.AddClip(MakeGameSound(kind, mixer_.SampleRate()));
        if (kind == GameSound::Loop) mixer_.SetLoop(id, 0.35f);
    }
    return id;
}

// Goes in enum order, which is why Loop stands first in GameSound. Once all ids are set, a call
// changes nothing.
void GameSounds::MakeOneMore() {
    for (int kind = 0; kind < kGameSoundKinds; ++kind)
        if (clips_.Of(static_cast<GameSound>(kind)) < 0) {
            Clip(static_cast<GameSound>(kind));
            return;
        }
}

void GameSounds::OnBuy(int) { mixer_.Play(Clip(GameSound::Buy)); }
void GameSounds::OnMerge(int) { mixer_.Play(Clip(GameSound::Merge)); }
void GameSounds::OnCarExplosion() { mixer_.Play(Clip(GameSound::Explosion)); }
// Only notes the death: many fighters can die in one frame, and PlayBlowsAndDeaths makes one sound
// of them.
void GameSounds::OnFighterDie(Quarrix::Roadsiege::BaseColumnFighter*) { wantDeath_ = true; }
void GameSounds::OnLevelFinish(bool isWin) { mixer_.Play(Clip(isWin ? GameSound::Win : GameSound::Lose)); }
// The hit that kills is the death's sound, not a blow's.
void GameSounds::OnHpLowered(Quarrix::Roadsiege::BaseHpComponent* hp, float before, float after) {
    // The margin ignores writes that lower the points by no more than 0.0001, such as rounding.
    if (before - after > 1e-4f && !hp->IsDie()) wantBlow_ = true;
}

void GameSounds::FollowSwitches() {
    Quarrix::GameManager* game = Quarrix::GameManager::Instance();
    Quarrix::SaveLoadController* save = game ? game->MSaveLoad() : nullptr;
    // Before the record is loaded the switches are unknown: the defaults (on) hold.
    if (!save || !save->IsClassInitiate()) return;
    mixer_.SetEffectsOn(save->GetIsOnSettingButton(Quarrix::SettingButtonType::Sounds));
    mixer_.SetLoopOn(save->GetIsOnSettingButton(Quarrix::SettingButtonType::BackgroundSound));
}

void GameSounds::PlayBlowsAndDeaths(engine::World& world) {
    const double now = world.time.time;
    const bool blow = wantBlow_, death = wantDeath_;
    // The flags are cleared even when the gap below is too short, so a sound that comes too early
    // is dropped, not delayed. After a blow at 1.00 s, one at 1.05 s is silent and one at 1.08 s
    // is heard. The start value of -1 lets the first one through at time 0.
    wantBlow_ = wantDeath_ = false;
    // A crowd's blows land together, and so do its deaths: one sound for each kind, a few times a
    // second at most.
    if (blow && now - lastBlow_ > 0.07) {
        mixer_.Play(Clip(GameSound::Blow), 0.8f);
        lastBlow_ = now;
    }
    if (death && now - lastDeath_ > 0.06) {
        mixer_.Play(Clip(GameSound::Death), 0.8f);
        lastDeath_ = now;
    }
}

void GameSounds::WatchPresses(engine::World& world) {
    const engine::UI* ui = world.GetSubsystem<engine::UI>();
    const std::uint64_t presses = ui ? ui->TapPresses() : 0;
    // Compares running totals, so several presses within one frame give a single click. The total
    // is stored even when it has gone down, which lets counting start afresh from a lower number.
    if (presses > presses_) mixer_.Play(Clip(GameSound::Click), 0.7f);
    presses_ = presses;
}

void GameSounds::Run(engine::Phase, engine::World& world) {
    // The switches come first so that the sounds started below already follow a setting changed in
    // this frame.
    FollowSwitches();
    WatchPresses(world);
    PlayBlowsAndDeaths(world);
    // Making every clip takes longer than drawing a frame: the first picture does not wait for them.
    // From the second frame on, one a frame, the loop first; a sound wanted sooner is made on the spot.
    if (firstFrame_ == 0) firstFrame_ = world.time.frameCount;
    else if (world.time.frameCount > firstFrame_) MakeOneMore();
}

}  // namespace roadsiege
