/*
 * Clamps linear progress and passes it to the GLM easing function for the chosen curve.
 */
#include "engine/tween/ease.hpp"

#include <algorithm>

#include <glm/gtx/easing.hpp>

namespace engine {

float EvaluateEase(Ease ease, float t) {
    // GLM's easing functions assert an input within [0, 1]; a last step that lands on 1.03
    // therefore counts as 1.
    t = std::clamp(t, 0.f, 1.f);
    // Without a default case, compilers can warn when a new Ease value has no curve here.
    switch (ease) {
        case Ease::Linear: return t;
        case Ease::InQuad: return glm::quadraticEaseIn(t);
        case Ease::OutQuad: return glm::quadraticEaseOut(t);
        case Ease::InOutQuad: return glm::quadraticEaseInOut(t);
        case Ease::InCubic: return glm::cubicEaseIn(t);
        case Ease::OutCubic: return glm::cubicEaseOut(t);
        case Ease::InOutCubic: return glm::cubicEaseInOut(t);
        case Ease::InSine: return glm::sineEaseIn(t);
        case Ease::OutSine: return glm::sineEaseOut(t);
        case Ease::InOutSine: return glm::sineEaseInOut(t);
        case Ease::InBack: return glm::backEaseIn(t);
        case Ease::OutBack: return glm::backEaseOut(t);
        case Ease::InOutBack: return glm::backEaseInOut(t);
        case Ease::OutBounce: return glm::bounceEaseOut(t);
        case Ease::OutElastic: return glm::elasticEaseOut(t);
    }
    // Reached only by a value outside the named ones, such as a cast integer, which then eases
    // linearly.
    return t;
}

}  // namespace engine
