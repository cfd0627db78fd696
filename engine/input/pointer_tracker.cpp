#include "engine/input/pointer_tracker.hpp"

#include <algorithm>

namespace engine {

PointerTracker::Contact* PointerTracker::Live(Device device, std::int64_t id) {
    for (auto& c : contacts_)
        if (c.device == device && c.id == id && !c.lifted) return &c;
    return nullptr;
}

int PointerTracker::FreeFingerId() const {
    for (int id = 0;; ++id)
        if (std::none_of(contacts_.begin(), contacts_.end(), [&](const Contact& c) { return c.fingerId == id; })) return id;
}

int PointerTracker::DownCount() const {
    return static_cast<int>(std::count_if(contacts_.begin(), contacts_.end(), [](const Contact& c) { return !c.lifted; }));
}

void PointerTracker::Down(Device device, std::int64_t contact, Vec2 position) {
    // A second down without an up (a lost event): the first contact ends where it was.
    if (Contact* c = Live(device, contact)) Up(device, contact, c->position);
    Contact c{device, contact, FreeFingerId(), false, false, {}, position};
    c.events.push_back({TouchPhase::Began, position});
    contacts_.push_back(std::move(c));
}

void PointerTracker::Move(Device device, std::int64_t contact, Vec2 position) {
    Contact* c = Live(device, contact);
    if (!c) return;  // a mouse moving with no button down, or a finger we never saw go down
    c->position = position;
    if (!c->events.empty() && c->events.back().phase == TouchPhase::Moved) c->events.back().position = position;
    else c->events.push_back({TouchPhase::Moved, position});
}

void PointerTracker::Up(Device device, std::int64_t contact, Vec2 position) {
    Contact* c = Live(device, contact);
    if (!c) return;
    c->position = position;
    c->lifted = true;
    c->events.push_back({TouchPhase::Ended, position});
}

void PointerTracker::CancelAll() {
    for (auto& c : contacts_) {
        if (c.lifted) continue;
        c.lifted = true;
        c.events.push_back({TouchPhase::Cancelled, c.position});
    }
}

void PointerTracker::Poll(std::vector<Touch>& out) {
    out.clear();
    for (auto& c : contacts_) {
        if (!c.began) {
            // Began always gets a frame of its own, whatever followed it.
            const Event e = c.events.front();
            c.events.pop_front();
            c.began = true;
            out.push_back({c.fingerId, TouchPhase::Began, e.position});
            continue;
        }
        // Moves before an end are folded into it: the end's position is the last one.
        Event e{TouchPhase::Stationary, c.position};
        while (!c.events.empty()) {
            const Event next = c.events.front();
            c.events.pop_front();
            if (next.phase == TouchPhase::Moved && e.phase == TouchPhase::Stationary) {
                e = next;
                continue;
            }
            e = next;
            if (next.phase == TouchPhase::Ended || next.phase == TouchPhase::Cancelled) break;
        }
        if (e.phase == TouchPhase::Stationary) e.position = c.position;
        out.push_back({c.fingerId, e.phase, e.position});
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled) c.fingerId = -1;  // reported: gone
    }
    contacts_.erase(std::remove_if(contacts_.begin(), contacts_.end(), [](const Contact& c) { return c.fingerId < 0; }), contacts_.end());
}

}  // namespace engine
