/*
 * Checks how PointerTracker turns raw mouse and finger events into per-frame touch lists. A case
 * is a script of steps run on one tracker: the events are fed in, then Frame polls once and
 * renders the result as text to compare. The tracker carries contacts and unreported phases from
 * one poll to the next, so the steps of a case depend on their order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/pointer_tracker.hpp"

using namespace engine;
using Device = PointerTracker::Device;

namespace {
// Renders one poll as "id:phase@x" entries parted by spaces, or "-" when nothing is reported. Of
// the position only x is shown, cut to an integer. Each call uses up a frame, so it must be called
// once per step.
std::string Frame(PointerTracker& t) {
    std::vector<Touch> out;
    t.Poll(out);
    std::string s;
    for (const Touch& touch : out) {
        if (!s.empty()) s += " ";
        s += std::to_string(touch.fingerId) + ":" + std::string(ToString(touch.phase)) + "@" + std::to_string(static_cast<int>(touch.position.x));
    }
    return s.empty() ? "-" : s;
}
}  // namespace

// Each case: the events given before each frame, and what that frame reads.
TEST(PointerTrackerTest, EveryContactIsReportedOncePerFrameWithNoPhaseLost) {
    struct Step {
        std::function<void(PointerTracker&)> events;
        const char* frame;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // Two cases turn on ids. A freed id goes to the next contact, but the list keeps the order of
    // arrival, hence "1:stationary@2 0:began@3". On a second down, the ending contact still holds
    // id 0 in that frame, so the new one gets 1.
    const Case cases[] = {
        {"a click between two frames is still a began and an ended",
         {{[](PointerTracker& t) { t.Down(Device::Mouse, 0, {10, 0}); t.Up(Device::Mouse, 0, {12, 0}); }, "0:began@10"},
          {nullptr, "0:ended@12"},
          {nullptr, "-"}}},
        {"moves fold into the last position; a held finger is stationary",
         {{[](PointerTracker& t) { t.Down(Device::Finger, 7, {10, 0}); }, "0:began@10"},
          {[](PointerTracker& t) { t.Move(Device::Finger, 7, {20, 0}); t.Move(Device::Finger, 7, {30, 0}); }, "0:moved@30"},
          {nullptr, "0:stationary@30"},
          {[](PointerTracker& t) { t.Move(Device::Finger, 7, {40, 0}); t.Up(Device::Finger, 7, {45, 0}); }, "0:ended@45"}}},
        {"the mouse moving without a button, and ups of contacts never down, are nothing",
         {{[](PointerTracker& t) { t.Move(Device::Mouse, 0, {5, 0}); t.Up(Device::Finger, 3, {5, 0}); }, "-"}}},
        {"the first contact down is finger 0, the next finger 1, and a freed id is reused",
         {{[](PointerTracker& t) { t.Down(Device::Finger, 100, {1, 0}); t.Down(Device::Mouse, 0, {2, 0}); }, "0:began@1 1:began@2"},
          {[](PointerTracker& t) { t.Up(Device::Finger, 100, {1, 0}); }, "0:ended@1 1:stationary@2"},
          {[](PointerTracker& t) { t.Down(Device::Finger, 200, {3, 0}); }, "1:stationary@2 0:began@3"}}},
        {"a mouse and a finger with the same number are two contacts",
         {{[](PointerTracker& t) { t.Down(Device::Finger, 0, {1, 0}); t.Down(Device::Mouse, 0, {2, 0}); t.Up(Device::Mouse, 0, {2, 0}); }, "0:began@1 1:began@2"},
          {nullptr, "0:stationary@1 1:ended@2"}}},
        {"losing focus cancels every contact down",
         {{[](PointerTracker& t) { t.Down(Device::Mouse, 0, {9, 0}); }, "0:began@9"},
          {[](PointerTracker& t) { t.Move(Device::Mouse, 0, {11, 0}); t.CancelAll(); }, "0:cancelled@11"},
          {[](PointerTracker& t) { t.Up(Device::Mouse, 0, {11, 0}); }, "-"}}},
        {"a second down with no up between ends the first contact",
         {{[](PointerTracker& t) { t.Down(Device::Mouse, 0, {1, 0}); }, "0:began@1"},
          {[](PointerTracker& t) { t.Down(Device::Mouse, 0, {5, 0}); }, "0:ended@1 1:began@5"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PointerTracker tracker;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // An empty function stands for a frame without events; calling it would throw.
            if (c.steps[i].events) c.steps[i].events(tracker);
            EXPECT_EQ(Frame(tracker), c.steps[i].frame) << "frame " << i;
        }
    }
}
