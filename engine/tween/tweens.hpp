#pragma once
// Value tweens: moving nodes along paths or to points, and tweening any float, Vec3 or Vec4 through a
// getter and a setter. Tweens advance in the world's tweens phase on scaled time, so a time scale of 0
// freezes them. Every tween has a target (the node moved, or the node or component the value belongs
// to); when the target is freed the tween ends silently, without its completion callback.
//
//   auto& tweens = world.Require<Tweens>();
//   handle = tweens.MovePath(body, waypoints, {.duration = speed, .speedBased = true, .lookAhead = 0.01f,
//                                              .ease = Ease::Linear});
//   handle.OnComplete([this] { isMove = true; });
//
// A tween's start value is read when it is made. A tween made during a frame first moves in the next
// tweens phase that comes after it is made (one made by a completion callback waits for the next
// frame). It completes in the frame in which its scaled elapsed time reaches its duration, with the
// end value written exactly; time left over in that frame is not carried on. Callbacks and setters may
// start and kill tweens, their own included.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/math.hpp"
#include "engine/core/subsystem.hpp"
#include "engine/tween/tween_handle.hpp"

namespace engine {

class Image;
class MeshRenderer;
class Node;

struct PathOptions {
    // Seconds, or world units per second when speedBased (the duration is then length / speed).
    float duration = 1.f;
    bool speedBased = false;
    // Samples per curve segment: the curve is followed as a polyline through them.
    int resolution = 10;
    // The node turns to look at the point this fraction of the path length ahead (world up kept as
    // near up as it can be); 0 leaves its rotation alone.
    float lookAhead = 0.f;
    // Applies to the fraction of the path's length travelled.
    Ease ease = kDefaultEase;
};

class Tweens : public Subsystem {
public:
    template <class T>
    using Getter = std::function<T()>;
    template <class T>
    using Setter = std::function<void(const T&)>;

    Tweens() = default;
    ~Tweens() override;
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    std::uint32_t Phases() const override { return static_cast<std::uint32_t>(Phase::Tweens); }
    void Run(Phase phase, World& world) override;

    // Moves node's world position along a Catmull-Rom curve from where it is now through points. A
    // null node gives a handle to nothing.
    TweenHandle MovePath(Node* node, const std::vector<Vec3>& points, const PathOptions& options = {});
    // Straight to a world point, or to a point in the parent's space.
    TweenHandle MoveTo(Node* node, const Vec3& worldPoint, float duration);
    TweenHandle MoveLocalTo(Node* node, const Vec3& localPoint, float duration);

    // Tweens a value from get() (read now) to end, writing it through set each frame. A Vec4 is a
    // colour as often as not: its components are not clamped. A target that is already gone gives a
    // handle to nothing.
    TweenHandle To(Ref<Tracked> target, Getter<float> get, Setter<float> set, float end, float duration);
    TweenHandle To(Ref<Tracked> target, Getter<Vec3> get, Setter<Vec3> set, const Vec3& end, float duration);
    TweenHandle To(Ref<Tracked> target, Getter<Vec4> get, Setter<Vec4> set, const Vec4& end, float duration);

    // Kills every tween whose target is this object; returns how many.
    // An image's fill amount; the tween dies with the image.
    TweenHandle FillAmountTo(Image* image, float end, float duration);
    // The main colour of the renderer's own material (made from its shared one on first use, so the
    // renderers sharing that material keep their colour); the tween dies with the renderer.
    TweenHandle ColorTo(MeshRenderer* renderer, const Vec4& end, float duration);
    int Kill(const Tracked& target, bool complete = false);
    // Tweens made and not yet over.
    std::size_t ActiveCount() const;

private:
    TweenHandle Add(Ref<Tracked> target, float duration, std::function<void(float, bool)> apply);
    template <class T>
    TweenHandle ToValue(Ref<Tracked> target, Getter<T> get, Setter<T> set, const T& end, float duration);

    std::vector<std::shared_ptr<TweenState>> tweens_;
};

}  // namespace engine
