/*
 * Turns scripted calls into one touch per finger per frame and hands the frame's touches to the
 * game. Set stores a pending phase on a finger, Poll reports and clears it, and Input::Run polls
 * its source, then shows the observer the same list.
 */
#include "engine/input/touch.hpp"

#include <algorithm>

#include "engine/core/world.hpp"

namespace engine {

std::string_view ToString(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "began";
        case TouchPhase::Moved: return "moved";
        case TouchPhase::Stationary: return "stationary";
        case TouchPhase::Ended: return "ended";
        case TouchPhase::Cancelled: return "cancelled";
    }
    return "?";
}

// Matches the exact lowercase words ToString gives; anything else yields nullopt.
std::optional<TouchPhase> TouchPhaseFromString(std::string_view t) {
    if (t == "began") return TouchPhase::Began;
    if (t == "moved") return TouchPhase::Moved;
    if (t == "stationary") return TouchPhase::Stationary;
    if (t == "ended") return TouchPhase::Ended;
    if (t == "cancelled") return TouchPhase::Cancelled;
    return std::nullopt;
}

// The pointer is good only until fingers_ next grows or shrinks.
ScriptedTouchSource::Finger* ScriptedTouchSource::Find(int id) {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}
const ScriptedTouchSource::Finger* ScriptedTouchSource::Find(int id) const {
    for (auto& f : fingers_)
        if (f.id == id) return &f;
    return nullptr;
}

// One phase is pending per finger, so a second call before the next Poll replaces the first.
void ScriptedTouchSource::Set(int fingerId, TouchPhase phase, Vec2 position) {
    Finger* f = Find(fingerId);
    if (!f) {
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
            fingers_.push_back({fingerId, position, phase, false});
            return;
        }
        fingers_.push_back({fingerId, position, phase, false});
        return;
    }
    f->position = position;
    f->next = phase;
    // Lets an id that has just ended be used again before Poll drops it.
    f->over = false;
}

void ScriptedTouchSource::Begin(int id, Vec2 p) { Set(id, TouchPhase::Began, p); }
void ScriptedTouchSource::Move(int id, Vec2 p) { Set(id, TouchPhase::Moved, p); }
void ScriptedTouchSource::End(int id, Vec2 p) { Set(id, TouchPhase::Ended, p); }
void ScriptedTouchSource::End(int id) {
    // A finger not in the list is ignored, having no last position.
    if (Finger* f = Find(id)) Set(id, TouchPhase::Ended, f->position);
}
void ScriptedTouchSource::Cancel(int id) {
    if (Finger* f = Find(id)) Set(id, TouchPhase::Cancelled, f->position);
}
// A finger told to end still counts as down until Poll has reported it.
bool ScriptedTouchSource::IsDown(int id) const {
    const Finger* f = Find(id);
    return f && !f->over;
}

void ScriptedTouchSource::Poll(std::vector<Touch>& out) {
    out.clear();
    // Drops fingers whose end went out in the previous Poll. Begin, Poll, Poll, End, Poll gives
    // began, stationary, ended; the next Poll omits the finger.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return f.over && !f.next; }), fingers_.end());
    for (auto& f : fingers_) {
        const TouchPhase phase = f.next.value_or(TouchPhase::Stationary);
        f.next.reset();
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) f.over = true;
        out.push_back({f.id, phase, f.position});
    }
}

void Input::Run(Phase, World& world) {
    // Without a source the list is emptied, so no old touches linger.
    if (source_) source_->Poll(touches_);
    else touches_.clear();
    if (observer_) observer_->OnTouches(world.time.frameCount, touches_);
}

}  // namespace engine
