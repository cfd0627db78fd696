#pragma once
// What holds the world still, and why. Every front end (the headless runner, the window, the browser
// page) asks here before it runs a frame, and everything that stops the game for a while says so
// here, each under its own reason: one place, whose every change a recording of the run can see.
//
//  - Away (the window lost its focus or was minimised, the app was sent to the background, the page
//    was hidden): the front end runs no frames until every away reason is gone.
//  - The player's pause (the game's pause button): frames go on, but only for the interface
//    (World::StepInterface): taps still reach the buttons and the picture is drawn, while nothing of
//    the game moves, no timer or routine runs and no game time passes.
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

enum class HoldReason : std::uint8_t { FocusLost, Minimised, Background, PageHidden, Player };
const char* ToString(HoldReason reason);

class Stepping {
public:
    using Listener = std::function<void(HoldReason reason, bool held)>;

    // Sets one reason; listeners hear it only when it changed. True when it changed.
    bool Hold(HoldReason reason, bool held);
    bool Held(HoldReason reason) const { return (held_ & Bit(reason)) != 0; }
    // Some reason other than the player's own pause: no frame runs.
    bool Away() const { return (held_ & ~Bit(HoldReason::Player)) != 0; }
    bool PausedByPlayer() const { return Held(HoldReason::Player); }
    // Called after every change, in the order added.
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }

private:
    static constexpr std::uint32_t Bit(HoldReason r) { return 1u << static_cast<std::uint32_t>(r); }
    std::uint32_t held_ = 0;
    std::vector<Listener> listeners_;
};

}  // namespace engine
