#pragma once
// The animation phase: advances every active and enabled Animator by the frame's scaled delta, in the
// order they were enabled. At a time scale of 0 nothing advances and no clip event fires.
#include <cstdint>
#include <vector>

#include "engine/core/subsystem.hpp"

namespace engine {

class Animator;

class Animation : public Subsystem {
public:
    Animation() = default;
    ~Animation() override;
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;

    std::uint32_t Phases() const override { return static_cast<std::uint32_t>(Phase::Animation); }
    void Run(Phase phase, World& world) override;

    // Animators registered now (active and enabled ones).
    std::size_t AnimatorCount() const { return animators_.size() - holes_; }

private:
    friend class Animator;
    void Register(Animator& a);
    void Unregister(Animator& a);
    void Compact();

    std::vector<Animator*> animators_;  // with holes (nullptr) where animators were disabled
    std::size_t holes_ = 0;
    bool running_ = false;
};

}  // namespace engine
