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

// Where the game's picture lies on the canvas. The game's screen keeps its size (portrait, as on the
// desktop); the picture is that screen scaled to fit the canvas and centred, with bars on the sides the
// canvas has to spare, so a rotation moves the picture but never the interface inside it.
struct CanvasMapping {
    double canvasWidth = 1.0, canvasHeight = 1.0;     // the canvas, in CSS pixels
    double x = 0.0, y = 0.0, width = 1.0, height = 1.0;  // the picture on it, from its top-left corner
    engine::Vec2 screen{720.f, 1280.f};               // the game's screen, in its pixels

    static CanvasMapping Fit(double canvasWidth, double canvasHeight, engine::Vec2 screen);
    // A point given as 0..1 across the canvas from its top-left (SDL's finger positions), in the game's
    // screen pixels with the origin bottom-left; outside the picture it is outside the screen.
    engine::Vec2 FromCanvas(float x, float y) const;
    // A point of the game's screen in CSS pixels from the canvas's top-left.
    engine::Vec2 ToCanvas(engine::Vec2 at) const;
};

class SdlTouchSource final : public engine::TouchSource {
public:
    // Takes a finger event (SDL_FINGERDOWN, SDL_FINGERMOTION, SDL_FINGERUP); anything else is ignored.
    void Queue(const SDL_Event& event);
    // How finger positions on the canvas map onto the game's screen.
    void SetMapping(const CanvasMapping& mapping) { mapping_ = mapping; }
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

    std::deque<Pending> pending_;
    std::vector<Finger> fingers_;
    CanvasMapping mapping_;
};

}  // namespace roadsiege::web
