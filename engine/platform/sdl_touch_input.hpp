#pragma once
// The window's touches: SDL's mouse and finger events into the engine's touch input, in the screen's
// pixels. The mouse stands for a finger while its left button is down.
//
// Each contact is taken once: SDL's copies (a touch reported as a mouse, a click as a touch) are
// marked (SDL_TOUCH_MOUSEID, SDL_MOUSE_TOUCHID) and dropped. A script's touches, when there is a
// script, are turned into SDL finger events of their own device, pushed onto SDL's queue and read back
// from it, so they come through exactly the path a real finger takes.
#include <cstdint>
#include <vector>

#include "engine/input/pointer_tracker.hpp"
#include "engine/input/touch.hpp"

union SDL_Event;

namespace engine::platform {

// How the window's pixels map onto the screen's (the picture may be letterboxed).
struct ScreenMapping {
    int windowWidth = 1, windowHeight = 1;      // points, as SDL's mouse reports them
    int drawableWidth = 1, drawableHeight = 1;  // pixels
    int viewX = 0, viewY = 0, viewWidth = 1, viewHeight = 1;  // the picture in drawable pixels, from the bottom
    Vec2 screen{720.f, 1280.f};

    Vec2 FromWindowPoint(Vec2 point) const;       // origin top-left, in points
    Vec2 FromNormalised(Vec2 normalised) const;   // SDL's finger coordinates, 0..1 from the top-left
    Vec2 ToNormalised(Vec2 screenPoint) const;
};

class SdlTouchInput final : public TouchSource {
public:
    // The touch device number given to a script's finger events.
    static constexpr std::int64_t kScriptTouchId = 0x5C1A1;

    void SetMapping(const ScreenMapping& m) { mapping_ = m; }
    const ScreenMapping& Mapping() const { return mapping_; }
    // A script to play through SDL's queue (none: only real contacts).
    void SetScript(ScriptedTouchSource* script) { script_ = script; }

    // True for the pointer events it takes.
    bool Handle(const SDL_Event& event);
    // Every contact ends (the window lost focus).
    void CancelAll() { tracker_.CancelAll(); }
    int DownCount() const { return tracker_.DownCount(); }

    void Poll(std::vector<Touch>& out) override;

private:
    ScreenMapping mapping_;
    ScriptedTouchSource* script_ = nullptr;
    PointerTracker tracker_;
    std::vector<Touch> scripted_;
};

}  // namespace engine::platform
