#pragma once
// The engine's haptics in a browser: the preset patterns (the desktop's rumble pulses,
// engine/platform/sdl_haptics.hpp) as a vibration pattern for navigator.vibrate. Browsers without it
// (most desktops, iPhones) do nothing, and a browser ignores it until the player has touched the page.
// The pulses' strengths are lost: a phone's vibration has none.
#include <vector>

#include "engine/services/haptics.hpp"

namespace engine::platform {

// The pattern as navigator.vibrate takes it: milliseconds on, off, on, ...
std::vector<int> VibrationPattern(HapticPattern pattern);

class VibrationHaptics final : public Haptics {
public:
    void Play(HapticPattern pattern) override;
};

}  // namespace engine::platform
