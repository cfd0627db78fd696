/*
 * Checks that setting a trigger through the helper clears the triggers still pending on the
 * animator but leaves its plain bools alone. Both tests read a pending trigger with GetBool before
 * the world steps, because a transition may use the trigger up.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/util/animator_helper.hpp"
#include "engine/anim/animation.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/world.hpp"

using namespace engine;

namespace {
// Both reactions can start from any state, so the trigger left pending alone decides which state
// follows.
std::shared_ptr<const AnimatorController> TwoTriggers() {
    auto c = std::make_shared<AnimatorController>("Reactions");
    c->AddBool("Run").AddTrigger("Hit").AddTrigger("Death");
    c->AddState({.name = "Idle"}).AddState({.name = "Hit"}).AddState({.name = "Death", .loop = false});
    c->AddAnyStateTransition({.to = "Hit", .conditions = {{AnimatorConditionMode::If, "Hit"}}});
    c->AddAnyStateTransition({.to = "Death", .conditions = {{AnimatorConditionMode::If, "Death"}}});
    return c;
}
}  // namespace

TEST(AnimatorHelperTest, OnlyTheNewestTriggerIsLeftPendingAndOtherParametersKeepTheirValues) {
    World world;
    world.AddSubsystem<Animation>();
    auto* animator = world.CreateNode("Fighter")->AddComponent<Animator>(TwoTriggers());
    animator->SetBool("Run", true);
    animator->SetTrigger("Hit");

    Quarrix::AnimatorHelper::SetAnimTrigger("Death", *animator);
    EXPECT_FALSE(animator->GetBool("Hit"));
    EXPECT_TRUE(animator->GetBool("Death"));
    EXPECT_TRUE(animator->GetBool("Run"));

    // One frame lets the animator evaluate its transitions; a Hit still pending here would compete
    // with Death for the next state.
    world.Step(1.f / 60.f);
    EXPECT_EQ(animator->CurrentStateName(), "Death");
}

TEST(AnimatorHelperTest, HashAndNameFormsSetTheSameTrigger) {
    World world;
    world.AddSubsystem<Animation>();
    auto* animator = world.CreateNode("Fighter")->AddComponent<Animator>(TwoTriggers());
    Quarrix::AnimatorHelper::SetAnimTrigger(Animator::StringToHash("Hit"), *animator);
    EXPECT_TRUE(animator->GetBool("Hit"));
    Quarrix::AnimatorHelper::SetAnimTrigger("Death", *animator);
    EXPECT_FALSE(animator->GetBool("Hit"));
}
