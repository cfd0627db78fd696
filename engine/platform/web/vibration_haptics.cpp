#include "engine/platform/web/vibration_haptics.hpp"

#include <emscripten/html5.h>

#include <algorithm>

#include "engine/platform/sdl_haptics.hpp"

namespace engine::platform {

std::vector<int> VibrationPattern(HapticPattern pattern) {
    std::vector<HapticPulse> pulses = PatternPulses(pattern);
    std::sort(pulses.begin(), pulses.end(), [](const HapticPulse& a, const HapticPulse& b) { return a.at < b.at; });
    std::vector<int> out;  // ends with a time on, once there is one
    unsigned end = 0;      // where the vibration so far stops
    for (const HapticPulse& p : pulses) {
        if (p.length == 0) continue;
        const unsigned start = std::max(p.at, end), stop = std::max(p.at + p.length, end);
        if (out.empty()) {
            if (start > 0) out.insert(out.end(), {0, static_cast<int>(start)});  // a pattern starts with a time on
            out.push_back(static_cast<int>(stop - start));
        } else if (start == end) {
            out.back() += static_cast<int>(stop - end);  // runs on from the pulse before
        } else {
            out.push_back(static_cast<int>(start - end));
            out.push_back(static_cast<int>(stop - start));
        }
        end = stop;
    }
    return out;
}

void VibrationHaptics::Play(HapticPattern pattern) {
    std::vector<int> millis = VibrationPattern(pattern);
    if (!millis.empty()) emscripten_vibrate_pattern(millis.data(), static_cast<int>(millis.size()));
}

}  // namespace engine::platform
