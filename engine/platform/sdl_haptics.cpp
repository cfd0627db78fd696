/*
 * Plays haptic patterns as pulses timed against SDL's tick counter. Play turns each pulse's offset
 * into an absolute due time in pending_, and StartDue, called by Play and then by Run, starts
 * those whose time has come and removes them. The constructor looks for an output only in SDL
 * subsystems already started, so they must be up before it runs.
 */
#include "engine/platform/sdl_haptics.hpp"

#include <SDL.h>

#include <algorithm>

namespace engine::platform {

const std::vector<HapticPulse>& PatternPulses(HapticPattern pattern) {
    static const std::vector<HapticPulse> success{{0, 35, 0.35f}, {100, 60, 0.75f}};
    static const std::vector<HapticPulse> failure{{0, 90, 0.8f}, {150, 90, 0.8f}, {300, 140, 0.5f}};
    static const std::vector<HapticPulse> impact{{0, 45, 0.55f}};
    switch (pattern) {
        case HapticPattern::Success: return success;
        case HapticPattern::Failure: return failure;
        case HapticPattern::MediumImpact: return impact;
    }
    return impact;
}

SdlHaptics::SdlHaptics() {
    if (SDL_WasInit(SDL_INIT_HAPTIC)) {
        for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
            SDL_Haptic* h = SDL_HapticOpen(i);
            // All three checks must pass to keep the device, which also ends the loop; one that
            // opens but fails a later check is closed again.
            if (h && SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) haptic_ = h;
            else if (h) SDL_HapticClose(h);
        }
    }
    // Controllers are tried only when no haptic device was kept, so at most one of the two
    // pointers is set.
    if (!haptic_ && SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i) {
            if (!SDL_IsGameController(i)) continue;
            SDL_GameController* c = SDL_GameControllerOpen(i);
            if (c && SDL_GameControllerHasRumble(c) == SDL_TRUE) controller_ = c;
            else if (c) SDL_GameControllerClose(c);
        }
    }
}

SdlHaptics::~SdlHaptics() {
    if (haptic_) SDL_HapticClose(haptic_);
    if (controller_) SDL_GameControllerClose(controller_);
}

void SdlHaptics::Play(HapticPattern pattern) {
    if (!HasDevice()) return;
    const unsigned now = SDL_GetTicks();
    // Added behind pulses still waiting, so patterns may overlap. Success played at tick 5000 is
    // due at 5000 and 5100.
    for (const HapticPulse& p : PatternPulses(pattern)) pending_.push_back({now + p.at, p});
    StartDue();  // the first pulse at once, not at the next frame
}

void SdlHaptics::Rumble(const HapticPulse& p) {
    if (haptic_) SDL_HapticRumblePlay(haptic_, p.strength, p.length);
    if (controller_) {
        // Clamped first because a float outside Uint16's range has no defined conversion. A
        // strength of 0.35 gives 22937, for both motors.
        const auto level = static_cast<Uint16>(std::clamp(p.strength, 0.f, 1.f) * 65535.f);
        SDL_GameControllerRumble(controller_, level, level, p.length);
    }
}

void SdlHaptics::Run(Phase, World&) { StartDue(); }

void SdlHaptics::StartDue() {
    if (pending_.empty()) return;
    const unsigned now = SDL_GetTicks();
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The signed difference stays right when the tick counter wraps: a pulse due at 20, just
        // after the wrap, gives -36 at tick 0xFFFFFFF0 and so waits.
        if (static_cast<int>(now - it->due) >= 0) {
            Rumble(it->pulse);
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::platform
