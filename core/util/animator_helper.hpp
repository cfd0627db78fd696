#pragma once
// Fires an animation trigger so that only the newest one is left pending: a trigger set earlier in the
// same frame can then never fire after the new one.
#include <string_view>

namespace engine {
class Animator;
}

namespace Quarrix {

class AnimatorHelper {
public:
    AnimatorHelper() = delete;
    static void SetAnimTrigger(std::string_view triggerName, engine::Animator& animator);
    static void SetAnimTrigger(int triggerHash, engine::Animator& animator);
};

}  // namespace Quarrix
