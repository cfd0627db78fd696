#pragma once
// A running tween and the handle game code keeps to it. The Tweens subsystem owns the state; a handle
// only watches it, so a handle outliving its tween (or the subsystem) just reads as not alive.
#include <functional>
#include <memory>

#include "engine/core/ref.hpp"
#include "engine/tween/ease.hpp"

namespace engine {

struct TweenState {
    Ref<Tracked> target;             // the tween dies, silently, when this is freed
    const LifeCell* cell = nullptr;  // the target's identity, for killing every tween of a target
    float duration = 0.f;            // scaled seconds
    double elapsed = 0.0;
    Ease ease = kDefaultEase;
    // Writes the value for eased progress p; done is true on the last write, which must land exactly
    // on the end value (an eased 1 need not give it after rounding).
    std::function<void(float p, bool done)> apply;
    std::function<void()> onComplete;
    bool alive = true;
};

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(std::weak_ptr<TweenState> s) : state_(std::move(s)) {}

    // False once the tween has completed, been killed, or lost its target.
    bool IsAlive() const;
    explicit operator bool() const { return IsAlive(); }

    // Setters do nothing on a tween that is no longer alive. Both may be called at any time before
    // the tween ends; the ease applies from the next frame on.
    TweenHandle& SetEase(Ease ease);
    TweenHandle& OnComplete(std::function<void()> callback);

    // Stops the tween where it is. With complete, it first jumps to its end value and runs its
    // completion callback (if its target still exists). Killing a dead tween does nothing.
    void Kill(bool complete = false);

    // The tween's length in scaled seconds (for a speed-based tween, its path length over the speed);
    // 0 for a handle to nothing.
    float Duration() const;

private:
    std::weak_ptr<TweenState> state_;
};

}  // namespace engine
