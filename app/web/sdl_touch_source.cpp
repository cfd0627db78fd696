#include "app/web/sdl_touch_source.hpp"

#include <algorithm>

namespace roadsiege::web {

void SdlTouchSource::Queue(const SDL_Event& event) {
    if (event.type != SDL_FINGERDOWN && event.type != SDL_FINGERMOTION && event.type != SDL_FINGERUP) return;
    pending_.push_back({event.type, event.tfinger.touchId, event.tfinger.fingerId, event.tfinger.x, event.tfinger.y});
}

void SdlTouchSource::CancelAll() {
    pending_.clear();
    for (Finger& f : fingers_) f.phase = engine::TouchPhase::Cancelled;
}

SdlTouchSource::Finger* SdlTouchSource::Find(SDL_TouchID device, SDL_FingerID finger) {
    auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.device == device && f.finger == finger; });
    return it == fingers_.end() ? nullptr : &*it;
}

int SdlTouchSource::FreeId() const {
    int id = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& f) { return f.id == id; })) ++id;
    return id;
}

CanvasMapping CanvasMapping::Fit(double canvasWidth, double canvasHeight, engine::Vec2 screen) {
    CanvasMapping m;
    m.canvasWidth = std::max(canvasWidth, 1.0);
    m.canvasHeight = std::max(canvasHeight, 1.0);
    m.screen = screen;
    const double aspect = screen.y > 0.f ? static_cast<double>(screen.x) / static_cast<double>(screen.y) : 1.0;
    m.width = m.canvasWidth;
    m.height = m.canvasWidth / aspect;
    if (m.height > m.canvasHeight) {
        m.height = m.canvasHeight;
        m.width = m.canvasHeight * aspect;
    }
    m.x = (m.canvasWidth - m.width) / 2.0;
    m.y = (m.canvasHeight - m.height) / 2.0;
    return m;
}

engine::Vec2 CanvasMapping::FromCanvas(float x, float y) const {
    const double px = (static_cast<double>(x) * canvasWidth - this->x) / width;
    const double py = (static_cast<double>(y) * canvasHeight - this->y) / height;
    return {static_cast<float>(px * screen.x), static_cast<float>((1.0 - py) * screen.y)};
}

engine::Vec2 CanvasMapping::ToCanvas(engine::Vec2 at) const {
    return {static_cast<float>(x + at.x / screen.x * width), static_cast<float>(y + (1.0 - at.y / screen.y) * height)};
}

void SdlTouchSource::Poll(std::vector<engine::Touch>& out) {
    out.clear();
    // Fingers reported as over last frame are gone; the rest stand still unless an event moves them (or
    // the page cancelled them since).
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.over; }), fingers_.end());
    for (Finger& f : fingers_) {
        f.changed = f.phase == engine::TouchPhase::Cancelled;
        if (!f.changed) f.phase = engine::TouchPhase::Stationary;
    }

    // Events are taken in order until a finger would change twice; from there on that finger's events
    // wait for the next frame, and so do the later events of every finger, to keep their order.
    while (!pending_.empty()) {
        const Pending e = pending_.front();
        Finger* f = Find(e.device, e.finger);
        if (e.type == SDL_FINGERDOWN) {
            if (f) {
                // A second down without an up (the up was lost): the finger ends this frame and the new
                // touch begins on the next.
                if (!f->changed) {
                    f->phase = engine::TouchPhase::Ended;
                    f->changed = true;
                }
                break;
            }
            fingers_.push_back({e.device, e.finger, FreeId(), engine::TouchPhase::Began, mapping_.FromCanvas(e.x, e.y), true, false});
        } else if (!f) {
            // A finger that went down before the page listened, or was cancelled.
        } else if (e.type == SDL_FINGERMOTION) {
            if (f->changed && f->phase != engine::TouchPhase::Moved) break;
            f->phase = engine::TouchPhase::Moved;
            f->position = mapping_.FromCanvas(e.x, e.y);
            f->changed = true;
        } else {
            if (f->changed && f->phase != engine::TouchPhase::Moved) break;
            f->phase = engine::TouchPhase::Ended;
            f->position = mapping_.FromCanvas(e.x, e.y);
            f->changed = true;
        }
        pending_.pop_front();
    }

    // In the order the fingers went down.
    for (Finger& f : fingers_) {
        out.push_back({f.id, f.phase, f.position});
        f.over = f.phase == engine::TouchPhase::Ended || f.phase == engine::TouchPhase::Cancelled;
    }
}

}  // namespace roadsiege::web
