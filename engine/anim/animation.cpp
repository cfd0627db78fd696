#include "engine/anim/animation.hpp"

#include "engine/anim/animator.hpp"
#include "engine/core/world.hpp"

namespace engine {

Animation::~Animation() {
    for (Animator* a : animators_)
        if (a) a->system_ = nullptr;
}

void Animation::Register(Animator& a) {
    a.system_ = this;
    a.slot_ = animators_.size();
    animators_.push_back(&a);
}

void Animation::Unregister(Animator& a) {
    animators_[a.slot_] = nullptr;
    a.system_ = nullptr;
    ++holes_;
    if (!running_) Compact();
}

void Animation::Compact() {
    if (holes_ == 0 || holes_ * 2 < animators_.size()) return;  // holes are cheap; do not shuffle on every disable
    std::size_t out = 0;
    for (Animator* a : animators_) {
        if (!a) continue;
        a->slot_ = out;
        animators_[out++] = a;
    }
    animators_.resize(out);
    holes_ = 0;
}

void Animation::Run(Phase, World& world) {
    const float dt = world.time.deltaTime;
    if (dt <= 0.f) return;
    const std::uint64_t frame = world.time.frameCount;
    running_ = true;
    // Animators enabled by an event handler join at the end and wait for the next frame anyway.
    const std::size_t n = animators_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Animator* a = animators_[i];  // a handler may disable it: the slot then reads nullptr
        if (!a || a->startFrame_ > frame || !a->IsActiveAndEnabled()) continue;
        a->Advance(dt);
    }
    running_ = false;
    Compact();
}

}  // namespace engine
