/*
 * Starts tweens, steps them on each Run and ends them. The starters wrap a setter, or a sampled
 * path, in an apply function and pass it to Add, which stores a shared TweenState in tweens_ and
 * returns a handle watching it. Run advances the elapsed time, eases the fraction and calls apply;
 * the step that reaches the duration marks the state dead before running its callback. Kill marks
 * states dead too, and the sweep at the end of Run removes them, so indexes hold while callbacks
 * run.
 */
#include "engine/tween/tweens.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/core/node.hpp"
#include "engine/core/world.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "engine/tween/path.hpp"
#include "engine/ui/graphic.hpp"

namespace engine {

void KillTween(TweenState& s, bool complete);  // tween_handle.cpp

namespace {
// Summed frame deltas land a hair short of a whole duration; without this a 1 s tween stepped at
// 0.1 s could need an eleventh frame.
constexpr double kDoneEpsilon = 1e-5;
}  // namespace

// Marked before the list lets go of the states, so a handle that can still lock one during
// teardown reads it as over. No completion callback runs.
Tweens::~Tweens() {
    for (auto& s : tweens_) s->alive = false;
}

TweenHandle Tweens::Add(Ref<Tracked> target, float duration, std::function<void(float, bool)> apply) {
    Tracked* t = target.Get();
    if (!t) return {};
    auto s = std::make_shared<TweenState>();
    // Taken before target is moved from. Kill compares this pointer to find the tweens of one
    // object.
    s->cell = t->Life().get();
    s->target = std::move(target);
    // A negative length becomes 0, which finishes in the first Run whose delta is above 0.
    s->duration = std::max(duration, 0.f);
    s->apply = std::move(apply);
    tweens_.push_back(s);
    return TweenHandle(s);
}

void Tweens::Run(Phase, World& world) {
    const float dt = world.time.deltaTime;
    // Tweens made while this runs (by callbacks) wait for the next frame.
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::shared_ptr<TweenState> s = tweens_[i];  // a copy: callbacks may grow the list
        if (!s->alive) continue;
        // Tested before apply, because the setters made here hold raw pointers to the target.
        if (!s->target) {
            s->alive = false;
            continue;
        }
        // Comes after the target test, so tweens of freed targets are still dropped while time
        // stands still.
        if (dt <= 0.f) continue;
        s->elapsed += static_cast<double>(dt);
        // With a duration of 2 s, 0.5 s elapsed gives a linear fraction of 0.25. A zero duration
        // is done at once, so the division below is not reached with it.
        const bool done = s->elapsed + kDoneEpsilon >= static_cast<double>(s->duration);
        const float linear = done ? 1.f : static_cast<float>(s->elapsed / static_cast<double>(s->duration));
        s->apply(done ? 1.f : EvaluateEase(s->ease, linear), done);
        if (!done || !s->alive) continue;  // the setter may have killed it
        // Dead before the callback runs: a Kill from inside it finds nothing left to do and cannot
        // run it twice.
        s->alive = false;
        std::function<void()> callback = std::move(s->onComplete);
        s->onComplete = nullptr;
        // The target is tested again because the setter just called may have freed it.
        if (callback && s->target) callback();
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return !s->alive; }), tweens_.end());
}

// The curve is built once, from the node's position at this moment, so moving the node afterwards
// does not shift the path.
TweenHandle Tweens::MovePath(Node* node, const std::vector<Vec3>& points, const PathOptions& options) {
    if (!node) return {};
    std::vector<Vec3> all;
    all.reserve(points.size() + 1);
    all.push_back(node->Position());
    all.insert(all.end(), points.begin(), points.end());
    auto path = std::make_shared<const CatmullRomPath>(all, options.resolution);

    float duration = options.duration;
    if (options.speedBased) {
        if (options.duration > 0.f) {
            // A path 20 units long at a speed of 5 takes 4 seconds.
            duration = path->Length() / options.duration;
        } else {
            log::Warning("Tweens::MovePath: the path tween of '" + node->Name() +
                         "' is speed-based with a speed of 0 or less; it jumps to its end in one frame. Give it a positive speed");
            duration = 0.f;
        }
    }

    // A fraction of 0.01 on a 50-unit path looks 0.5 units ahead. A negative fraction counts as 0
    // and leaves the rotation alone.
    const float lookAhead = std::max(options.lookAhead, 0.f) * path->Length();
    Node* raw = node;  // only used while the target (this node) is alive
    auto apply = [raw, path, lookAhead](float p, bool done) {
        const float length = path->Length();
        // An ease may overshoot, so p is held to the path: 1.05 stays at the end point.
        const float at = done ? length : std::clamp(p, 0.f, 1.f) * length;
        const Vec3 position = done ? path->Samples().back() : path->PointAt(at);
        if (lookAhead <= 0.f) {
            raw->SetPosition(position);
            return;
        }
        const Vec3 ahead = path->PointAt(at + lookAhead) - position;
        // Two points that coincide give no direction to face, so the node keeps its last rotation.
        if (glm::length(ahead) > 1e-6f) raw->SetPositionAndRotation(position, LookRotation(ahead));
        else raw->SetPosition(position);
    };
    TweenHandle h = Add(Ref<Tracked>(node), duration, std::move(apply));
    h.SetEase(options.ease);
    return h;
}

TweenHandle Tweens::MoveTo(Node* node, const Vec3& worldPoint, float duration) {
    if (!node) return {};
    Node* raw = node;
    return To(
        node, [raw] { return raw->Position(); }, [raw](const Vec3& p) { raw->SetPosition(p); }, worldPoint, duration);
}

// Interpolates in the parent's space, so the node is carried along if the parent moves meanwhile.
TweenHandle Tweens::MoveLocalTo(Node* node, const Vec3& localPoint, float duration) {
    if (!node) return {};
    Node* raw = node;
    return To(
        node, [raw] { return raw->LocalPosition(); }, [raw](const Vec3& p) { raw->SetLocalPosition(p); }, localPoint, duration);
}

template <class T>
TweenHandle Tweens::ToValue(Ref<Tracked> target, Getter<T> get, Setter<T> set, const T& end, float duration) {
    // An empty getter or setter is refused here, since calling one would throw.
    if (!target || !get || !set) return {};
    const T start = get();
    // From 2 to 10, p = 0.25 writes 4. p is not clamped, so an overshooting ease writes past the
    // end until the last step sets end itself.
    auto apply = [start, end, set = std::move(set)](float p, bool done) { set(done ? end : start + (end - start) * p); };
    return Add(std::move(target), duration, std::move(apply));
}

// The overloads fix T for a template whose body is visible only in this file; a new value type
// needs its own overload here.
TweenHandle Tweens::To(Ref<Tracked> target, Getter<float> get, Setter<float> set, float end, float duration) {
    return ToValue<float>(std::move(target), std::move(get), std::move(set), end, duration);
}

TweenHandle Tweens::To(Ref<Tracked> target, Getter<Vec3> get, Setter<Vec3> set, const Vec3& end, float duration) {
    return ToValue<Vec3>(std::move(target), std::move(get), std::move(set), end, duration);
}

TweenHandle Tweens::To(Ref<Tracked> target, Getter<Vec4> get, Setter<Vec4> set, const Vec4& end, float duration) {
    return ToValue<Vec4>(std::move(target), std::move(get), std::move(set), end, duration);
}

// SetFillAmount clamps, so an overshooting ease shows as a full or empty bar.
TweenHandle Tweens::FillAmountTo(Image* image, float end, float duration) {
    if (!image) return {};
    Image* raw = image;
    return To(
        image, [raw] { return raw->FillAmount(); }, [raw](float v) { raw->SetFillAmount(v); }, end, duration);
}

// The material is tested first because the getter dereferences it as soon as the tween is made.
TweenHandle Tweens::ColorTo(MeshRenderer* renderer, const Vec4& end, float duration) {
    if (!renderer || !renderer->material()) return {};
    MeshRenderer* raw = renderer;
    return To(
        renderer, [raw] { return raw->material()->color; }, [raw](const Vec4& c) { raw->material()->color = c; }, end, duration);
}

// Counts the tweens this call ended itself. If a completion callback kills the target's other
// tweens, those are already dead when the loop gets to them and are left out.
int Tweens::Kill(const Tracked& target, bool complete) {
    const LifeCell* cell = target.Life().get();
    int killed = 0;
    // By index, re-reading the size: completion callbacks may add tweens (those are left running).
    const std::size_t n = tweens_.size();
    for (std::size_t i = 0; i < n && i < tweens_.size(); ++i) {
        std::shared_ptr<TweenState> s = tweens_[i];
        if (!s->alive || s->cell != cell) continue;
        KillTween(*s, complete);
        ++killed;
    }
    return killed;
}

// Can be less than the list's size, as ended tweens stay listed until the next sweep.
std::size_t Tweens::ActiveCount() const {
    return static_cast<std::size_t>(std::count_if(tweens_.begin(), tweens_.end(), [](const auto& s) { return s->alive && s->target; }));
}

}  // namespace engine
