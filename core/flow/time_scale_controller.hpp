#pragma once
#include "engine/core/component.hpp"

// An authored time scale with no behaviour of its own.
class TimeScaleController : public engine::Component {
public:
    float timeScale = 1.f;
};
