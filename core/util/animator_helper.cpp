/*
 * Sets one trigger on an animator after clearing all its other pending ones; the name overload
 * hashes the name and passes it on.
 */
#include "core/util/animator_helper.hpp"

#include "engine/anim/animator.hpp"

namespace Quarrix {
namespace {
void ResetAllTriggers(engine::Animator& animator) {
    for (const engine::AnimatorParameter& p : animator.parameters())
        if (p.type == engine::AnimatorParameterType::Trigger) animator.ResetTrigger(p.nameHash);
}
}  // namespace

void AnimatorHelper::SetAnimTrigger(std::string_view triggerName, engine::Animator& animator) {
    SetAnimTrigger(engine::Animator::StringToHash(triggerName), animator);
}

void AnimatorHelper::SetAnimTrigger(int triggerHash, engine::Animator& animator) {
    // Must come before SetTrigger, since it would clear the new trigger too.
    ResetAllTriggers(animator);
    animator.SetTrigger(triggerHash);
}

}  // namespace Quarrix
