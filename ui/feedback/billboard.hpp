#pragma once
// Keeps a world-space display (a money label, a hit-point bar) turned the way the camera looks, so a
// flat display faces the screen squarely wherever it stands.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Camera;
}

class Billboard : public engine::Component {
public:
    // Left unset: the main camera.
    engine::Ref<engine::Camera> Camera;

protected:
    void Awake() override;
    // After every per-frame update, so the display has the pose it will be drawn with.
    void LateUpdate() override;
};
