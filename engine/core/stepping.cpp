/*
 * Keeps one bit per hold reason and calls the listeners only after the bits show the new state.
 */
#include "engine/core/stepping.hpp"

namespace engine {

const char* ToString(HoldReason reason) {
    switch (reason) {
        case HoldReason::FocusLost: return "FocusLost";
        case HoldReason::Minimised: return "Minimised";
        case HoldReason::Background: return "Background";
        case HoldReason::PageHidden: return "PageHidden";
        case HoldReason::Player: return "Player";
    }
    return "?";
}

bool Stepping::Hold(HoldReason reason, bool held) {
    // Holds are not counted: two holds under one reason are ended by a single release, and the
    // second hold reaches no listener.
    if (Held(reason) == held) return false;
    held_ = held ? held_ | Bit(reason) : held_ & ~Bit(reason);
    // A listener may add listeners; those hear the next change.
    const std::size_t n = listeners_.size();
    for (std::size_t i = 0; i < n; ++i) listeners_[i](reason, held);
    return true;
}

}  // namespace engine
