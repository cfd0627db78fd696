#pragma once
// The engine's haptics on SDL: the preset patterns as short rumble pulses on the first haptic device
// or game controller that can rumble. With neither, Play does nothing.
#include <vector>

#include "engine/services/haptics.hpp"

struct _SDL_Haptic;
struct _SDL_GameController;

namespace engine::platform {

struct HapticPulse {
    unsigned at;        // milliseconds after the pattern starts
    unsigned length;    // milliseconds
    float strength;     // 0..1
};

// The pulses of each pattern.
const std::vector<HapticPulse>& PatternPulses(HapticPattern pattern);

class SdlHaptics final : public Haptics {
public:
    SdlHaptics();
    ~SdlHaptics() override;
    bool HasDevice() const { return haptic_ || controller_; }
    void Play(HapticPattern pattern) override;
    // Starts the pulses that are due; runs at the start of every frame.
    std::uint32_t Phases() const override { return static_cast<std::uint32_t>(Phase::Input); }
    void Run(Phase phase, World& world) override;

private:
    struct Pending {
        unsigned due;
        HapticPulse pulse;
    };
    void Rumble(const HapticPulse& pulse);
    void StartDue();
    _SDL_Haptic* haptic_ = nullptr;
    _SDL_GameController* controller_ = nullptr;
    std::vector<Pending> pending_;
};

}  // namespace engine::platform
