#pragma once
// Turns the first finger's touch into the three input events; every other finger is ignored.
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

namespace Quarrix {

class InputManager : public engine::Component {
public:
    void OnInputStart(engine::Vec3 input);
    void OnInput(engine::Vec3 input);
    void OnInputEnd(engine::Vec3 input);

protected:
    void Update() override;
};

}  // namespace Quarrix
