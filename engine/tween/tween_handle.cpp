#include "engine/tween/tween_handle.hpp"

namespace engine {

// Shared with Tweens::Kill. The state is marked dead before anything runs, so a callback that kills
// this tween again, or reads its handle, sees it over.
void KillTween(TweenState& s, bool complete) {
    if (!s.alive) return;
    s.alive = false;
    std::function<void()> callback = std::move(s.onComplete);
    s.onComplete = nullptr;
    if (!complete || !s.target) return;
    s.apply(1.f, true);
    if (callback && s.target) callback();
}

bool TweenHandle::IsAlive() const {
    auto s = state_.lock();
    return s && s->alive && s->target;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto s = state_.lock(); s && s->alive) s->ease = ease;
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (auto s = state_.lock(); s && s->alive) s->onComplete = std::move(callback);
    return *this;
}

void TweenHandle::Kill(bool complete) {
    if (auto s = state_.lock()) KillTween(*s, complete);
}

float TweenHandle::Duration() const {
    auto s = state_.lock();
    return s ? s->duration : 0.f;
}

}  // namespace engine
