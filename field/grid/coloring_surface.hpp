#pragma once
// A flat overlay filled along its local x axis by scaling. Hidden until filled above 0.01, so a
// surface at (almost) nothing never shows as a sliver.
#include "engine/core/component.hpp"

namespace Quarrix::Roadsiege {

class ColoringSurface : public engine::Component {
public:
    static constexpr float kVisibleFill = 0.01f;

    // Local scale becomes (fillAmount, y, z); shown only when fillAmount > 0.01.
    void UpdatSurface(float fillAmount);

protected:
    void Awake() override;
};

}  // namespace Quarrix::Roadsiege
