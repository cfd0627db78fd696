#pragma once
// The picture of a buy button: one sprite while it can be pressed, another while it cannot.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Image;
}

class VisualBuyButtonComponent : public engine::Component {
public:
    std::string activeSprite;
    std::string inActiveSprite;
    engine::Ref<engine::Image> image;

    void SetActiveSprite();
    void SetInactiveSprite();

protected:
    void Awake() override;
};
