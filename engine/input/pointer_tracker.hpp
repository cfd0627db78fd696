#pragma once
// Touches from a platform's pointer events: fingers and a mouse, each contact taken once.
//
// Platforms report a contact twice over: a touch screen's finger also as a synthesized mouse, a mouse
// click also as a synthesized finger. The platform layer drops the synthesized copies (SDL marks them)
// and hands the rest here; this turns them into the engine's touches, one phase per finger per frame:
//  - the mouse, with its left button down, is a finger like any other;
//  - each contact gets the lowest finger id free when it goes down, so the first contact is finger 0;
//  - every down is reported as Began and every up as Ended, each in a frame of its own, even when both
//    happened between two frames (a quick click is never lost); moves between two frames are reported
//    once, at the last position; a finger that neither moved nor lifted reads as Stationary;
//  - Cancel (the window lost focus) ends every contact as Cancelled.
// Positions are screen pixels with the origin bottom-left, as the engine reads them.
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/input/touch.hpp"

namespace engine {

class PointerTracker final : public TouchSource {
public:
    enum class Device { Mouse, Finger };

    void Down(Device device, std::int64_t contact, Vec2 position);
    void Move(Device device, std::int64_t contact, Vec2 position);
    void Up(Device device, std::int64_t contact, Vec2 position);
    void CancelAll();
    // Contacts down now (after the events given so far).
    int DownCount() const;

    void Poll(std::vector<Touch>& out) override;

private:
    struct Event {
        TouchPhase phase;
        Vec2 position;
    };
    struct Contact {
        Device device;
        std::int64_t id;
        int fingerId;
        bool began = false;  // Began has been reported
        bool lifted = false; // its up (or cancel) has been given
        std::deque<Event> events;
        Vec2 position{0.f};
    };
    Contact* Live(Device device, std::int64_t id);
    int FreeFingerId() const;

    std::vector<Contact> contacts_;
};

}  // namespace engine
