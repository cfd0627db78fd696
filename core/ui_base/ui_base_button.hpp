#pragma once
// The base of every interface button: finds the button on its node once and routes each press to
// the most derived OnClick. Overrides call the base OnClick first (it does nothing) and, for
// AwakeInit, the base first, then look up their own neighbours.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Button;
}

namespace Quarrix {

class UIBaseButton : public engine::Component {
public:
    virtual engine::Button* Button() const { return button.Get(); }
    virtual void AwakeInit();
    virtual void OnClick() {}

protected:
    void Awake() override { AwakeInit(); }

    engine::Ref<engine::Button> button;
    bool isInit = false;
};

}  // namespace Quarrix
