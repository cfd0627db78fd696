/*
 * Checks a component that calls a function once after a delay, as long as its node stays active.
 * The fixture steps the world in frames of 0.1 s and counts the calls. Deactivating the node or
 * its parent, or destroying the node, drops what is pending for good.
 */
#include <gtest/gtest.h>

#include "core/util/pending_action_component.hpp"
#include "engine/core/log.hpp"
#include "engine/core/world.hpp"

using engine::Node;
using Quarrix::PendingActionComponent;

namespace {
class PendingActionTest : public ::testing::Test {
protected:
    static constexpr float kDt = 0.1f;
    void SetUp() override {
        node = world.CreateNode("skin");
        pending = node->AddComponent<PendingActionComponent>();
    }
    engine::World world;
    Node* node = nullptr;
    PendingActionComponent* pending = nullptr;
    int calls = 0;
};
}  // namespace

TEST_F(PendingActionTest, CallsOnceWhenTheTimeIsUp) {
    pending->CallPendingFunc([this] { ++calls; }, 1.f);
    // Nine frames reach 0.9 s, just short of the 1 s delay; the tenth makes the call due.
    world.Run(9, kDt);
    EXPECT_EQ(calls, 0);
    world.Step(kDt);
    EXPECT_EQ(calls, 1);
    world.Run(20, kDt);
    EXPECT_EQ(calls, 1);
}

TEST_F(PendingActionTest, SeveralCallsRunEachAtItsOwnTime) {
    int order = 0;
    int first = 0;
    int second = 0;
    // Scheduled in reverse of their due times, so the recorded order shows that time decides and
    // not the order of the requests.
    pending->CallPendingFunc([&] { second = ++order; }, 0.5f);
    pending->CallPendingFunc([&] { first = ++order; }, 0.2f);
    world.Run(5, kDt);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(PendingActionTest, ZeroTimeWaitsForTheNextFrame) {
    pending->CallPendingFunc([this] { ++calls; }, 0.f);
    // Even with no delay the function must not run inside the scheduling call itself.
    EXPECT_EQ(calls, 0);
    world.Step(kDt);
    EXPECT_EQ(calls, 1);
}

TEST_F(PendingActionTest, DeactivatingTheNodeCancelsTheCall) {
    pending->CallPendingFunc([this] { ++calls; }, 1.f);
    world.Run(5, kDt);
    node->SetActive(false);
    world.Run(2, kDt);
    node->SetActive(true);  // coming back does not revive it
    world.Run(20, kDt);
    EXPECT_EQ(calls, 0);
}

TEST_F(PendingActionTest, DestroyingTheNodeCancelsTheCall) {
    pending->CallPendingFunc([this] { ++calls; }, 0.5f);
    world.Destroy(node);
    world.Run(10, kDt);
    EXPECT_EQ(calls, 0);
}

TEST_F(PendingActionTest, ParentDeactivatedCancelsTheCall) {
    Node* car = world.CreateNode("car");
    node->SetParent(car);
    pending->CallPendingFunc([this] { ++calls; }, 0.5f);
    // The node's own active flag stays set here; only its state in the hierarchy changes. No frame
    // passes before the car is active again, so the cancelling must happen at the deactivation and
    // not in a later update.
    car->SetActive(false);
    car->SetActive(true);
    world.Run(10, kDt);
    EXPECT_EQ(calls, 0);
}

TEST_F(PendingActionTest, NothingIsScheduledOnAnInactiveNode) {
    engine::LogCapture log;
    node->SetActive(false);
    pending->CallPendingFunc([this] { ++calls; }, 0.1f);
    node->SetActive(true);
    // Half a second is well past the 0.1 s delay, so a request merely held back until activation
    // would show up as a call.
    world.Run(5, kDt);
    EXPECT_EQ(calls, 0);
}
