#pragma once
// Touches from SDL's finger events, as the game reads them. The mouse arrives as a finger too (SDL's
// SDL_HINT_MOUSE_TOUCH_EVENTS), so SDL's mouse events are never read: one press is one touch.
//
// Events that arrive between two frames are replayed in order, one change of state per finger and
// frame: a tap whose down and up come in the same frame is seen as began, then ended a frame later, as
// the interface needs; moves of a finger in one frame fold into one.
#include <SDL.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/input/touch.hpp"

namespace roadsiege::web {

class SdlTouchSource final : public engine::TouchSource {
public:
    // Takes a finger event (SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP); anything else is ignored.
    void Queue(const SDL_Event& event);
    // The screen that the normalised finger positions are spread over (the game's screen, in pixels).
    void SetScreenSize(engine::Vec2 size) { screen_ = size; }
    // Every finger down is reported as cancelled in the next frame, and events not yet played are
    // dropped (the page was hidden in the middle of a touch).
    void CancelAll();

    void Poll(std::vector<engine::Touch>& out) override;

private:
    struct Pending {
        std::uint32_t type;
        SDL_TouchID device;
        SDL_FingerID finger;
        float x, y;  // 0..1 over the canvas, from its top-left
    };
    struct Finger {
        SDL_TouchID device;
        SDL_FingerID finger;
        int id;  // the game's finger id: the lowest one free when it went down
        engine::TouchPhase phase;
        engine::Vec2 position;
        bool changed;  // its one change of this frame is taken
        bool over;     // reported as ended or cancelled: dropped at the next frame
    };
    Finger* Find(SDL_TouchID device, SDL_FingerID finger);
    int FreeId() const;
    engine::Vec2 ToScreen(float x, float y) const;

    std::deque<Pending> pending_;
    std::vector<Finger> fingers_;
    engine::Vec2 screen_{720.f, 1280.f};
};

}  // namespace roadsiege::web
