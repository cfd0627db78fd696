#include "engine/ui/graphic.hpp"

#include <cmath>

namespace engine {

void Image::SetFillAmount(float amount) {
    if (std::isnan(amount)) return;
    fillAmount_ = glm::clamp(amount, 0.f, 1.f);
}

}  // namespace engine
