#pragma once
// Easing curves for tweens: each maps linear progress in [0, 1] onto eased progress, with 0 -> 0 and
// 1 -> 1. The Back and Elastic curves leave [0, 1] on the way (an overshoot), which tweens pass on.
namespace engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};

// What a tween uses when no ease is set: starts fast, settles gently.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// t is clamped to [0, 1] first.
float EvaluateEase(Ease ease, float t);

}  // namespace engine
