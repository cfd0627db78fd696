/*
 * Turns SDL's mouse and finger events into contacts in screen coordinates. Handle converts each
 * position with mapping_ as the event arrives and passes it to tracker_, so the mapping must be up
 * to date before events are handled. Poll first sends any script's touches through SDL's queue and
 * Handle, then lets the tracker give out the result.
 */
#include "engine/platform/sdl_touch_input.hpp"

#include <SDL.h>

namespace engine::platform {

Vec2 ScreenMapping::FromWindowPoint(Vec2 p) const {
    // The floor of 1 keeps a window of zero size from dividing by zero.
    const Vec2 n(p.x / static_cast<float>(std::max(windowWidth, 1)), p.y / static_cast<float>(std::max(windowHeight, 1)));
    return FromNormalised(n);
}

Vec2 ScreenMapping::FromNormalised(Vec2 n) const {
    const float px = n.x * static_cast<float>(drawableWidth);
    const float py = (1.f - n.y) * static_cast<float>(drawableHeight);  // from the bottom
    // Takes off the picture's offset, then scales to the screen. With a drawable 1000 wide, a view
    // 720 wide at viewX 140 and a screen of 720, n.x = 0.5 gives 500 - 140 = 360, the middle. A
    // point on the bars is not clamped: n.x = 0.1 gives -40.
    return {(px - static_cast<float>(viewX)) / static_cast<float>(std::max(viewWidth, 1)) * screen.x,
            (py - static_cast<float>(viewY)) / static_cast<float>(std::max(viewHeight, 1)) * screen.y};
}

// The inverse of FromNormalised: the view's offset goes back on and y is turned over again to
// count from the top.
Vec2 ScreenMapping::ToNormalised(Vec2 s) const {
    const float px = static_cast<float>(viewX) + s.x / screen.x * static_cast<float>(viewWidth);
    const float py = static_cast<float>(viewY) + s.y / screen.y * static_cast<float>(viewHeight);
    return {px / static_cast<float>(std::max(drawableWidth, 1)), 1.f - py / static_cast<float>(std::max(drawableHeight, 1))};
}

namespace {
using Device = PointerTracker::Device;
// Finger numbers are per touch device; two devices may both have a finger 0.
std::int64_t ContactId(SDL_TouchID touch, SDL_FingerID finger) { return static_cast<std::int64_t>(touch) * 1000003 + static_cast<std::int64_t>(finger); }
}  // namespace

bool SdlTouchInput::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // A touch's mouse copy returns true, so it counts as taken though nothing is tracked;
            // a real button other than the left returns false and is left to the caller.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return e.button.which == SDL_TOUCH_MOUSEID;
            if (e.type == SDL_MOUSEBUTTONDOWN) tracker_.Down(Device::Mouse, 0, mapping_.FromWindowPoint({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            else tracker_.Up(Device::Mouse, 0, mapping_.FromWindowPoint({static_cast<float>(e.button.x), static_cast<float>(e.button.y)}));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
            // Motion without the left button held is taken but moves no contact, as there is no
            // finger down to move.
            if (e.motion.state & SDL_BUTTON_LMASK) tracker_.Move(Device::Mouse, 0, mapping_.FromWindowPoint({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
            // One number for device and finger together: finger 1 of device 2 becomes 2 x 1000003
            // + 1 = 2000007.
            const std::int64_t id = ContactId(e.tfinger.touchId, e.tfinger.fingerId);
            const Vec2 at = mapping_.FromNormalised({e.tfinger.x, e.tfinger.y});
            if (e.type == SDL_FINGERDOWN) tracker_.Down(Device::Finger, id, at);
            else if (e.type == SDL_FINGERMOTION) tracker_.Move(Device::Finger, id, at);
            else tracker_.Up(Device::Finger, id, at);
            return true;
        }
        default: return false;
    }
}

void SdlTouchInput::Poll(std::vector<Touch>& out) {
    if (script_) {
        script_->Poll(scripted_);
        for (const Touch& t : scripted_) {
            // A finger that holds still has no SDL event, so there is nothing to push.
            if (t.phase == TouchPhase::Stationary) continue;
            if (t.phase == TouchPhase::Cancelled) {
                // SDL has no cancelled finger: the script's cancel goes straight to the tracker.
                tracker_.CancelAll();
                continue;
            }
            SDL_Event e{};
            e.type = t.phase == TouchPhase::Began ? SDL_FINGERDOWN : t.phase == TouchPhase::Moved ? SDL_FINGERMOTION : SDL_FINGERUP;
            e.tfinger.timestamp = SDL_GetTicks();
            e.tfinger.touchId = kScriptTouchId;
            e.tfinger.fingerId = t.fingerId;
            // Handle will apply FromNormalised to this, which brings back the script's own
            // position.
            const Vec2 n = mapping_.ToNormalised(t.position);
            e.tfinger.x = n.x;
            e.tfinger.y = n.y;
            e.tfinger.pressure = 1.f;
            SDL_PushEvent(&e);
        }
        // Read them back, with any real finger that arrived meanwhile, in the order they came.
        SDL_Event events[64];
        int n = 0;
        // Takes up to 64 events a turn until none are left. The type range covers finger down, up
        // and motion only, so other events stay in the queue for whoever reads it next.
        while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FINGERDOWN, SDL_FINGERMOTION)) > 0)
            for (int i = 0; i < n; ++i) Handle(events[i]);
    }
    // Comes last so that touches the script pushed in this call are already in the tracker.
    tracker_.Poll(out);
}

}  // namespace engine::platform
