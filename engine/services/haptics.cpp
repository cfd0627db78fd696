/*
 * Gives each haptic pattern its enumerator's spelling, and "?" for a value outside them.
 */
#include "engine/services/haptics.hpp"

namespace engine {

std::string_view ToString(HapticPattern pattern) {
    switch (pattern) {
        case HapticPattern::Success: return "Success";
        case HapticPattern::Failure: return "Failure";
        case HapticPattern::MediumImpact: return "MediumImpact";
    }
    return "?";
}

}  // namespace engine
