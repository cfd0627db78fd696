/*
 * Maps linear progress to eased progress in one stateless step: the input is clamped, then a
 * switch picks a glm curve or, for those built on sine and cosine, a formula written out here.
 */
#include "engine/tween/ease.hpp"

#include <algorithm>

#include <cmath>

#include <glm/gtc/constants.hpp>
#include <glm/gtx/easing.hpp>

#include "engine/core/portable_math.hpp"

namespace engine {

float EvaluateEase(Ease ease, float t) {
    // glm's easing functions assert that their input lies in [0, 1].
    t = std::clamp(t, 0.f, 1.f);
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return glm::quadraticEaseIn(t);
        case Ease::OutQuad: return glm::quadraticEaseOut(t);
        case Ease::InOutQuad: return glm::quadraticEaseInOut(t);
        case Ease::InCubic: return glm::cubicEaseIn(t);
        case Ease::OutCubic: return glm::cubicEaseOut(t);
        case Ease::InOutCubic: return glm::cubicEaseInOut(t);
        // glm's curves, on the portable sine and cosine.
        case Ease::InSine: return portable::Sin((t - 1.f) * glm::half_pi<float>()) + 1.f;
        case Ease::OutSine: return portable::Sin(t * glm::half_pi<float>());
        case Ease::InOutSine: return 0.5f * (1.f - portable::Cos(t * glm::pi<float>()));
        case Ease::InBack: return glm::backEaseIn(t);
        case Ease::OutBack: return glm::backEaseOut(t);
        case Ease::InOutBack: return glm::backEaseInOut(t);
        case Ease::OutBounce: return glm::bounceEaseOut(t);
        // Meets both ends: at 0 the sine of -6.5 pi is -1, giving -1 * 1 + 1 = 0; at 1 the sine of
        // -13 pi is 0, giving 1 up to rounding.
        case Ease::OutElastic: return portable::Sin(-13.f * glm::half_pi<float>() * (t + 1.f)) * std::pow(2.f, -10.f * t) + 1.f;
    }
    return t;
}

}  // namespace engine
