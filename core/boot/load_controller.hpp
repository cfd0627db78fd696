#pragma once
// The boot scene's only logic: an empty bar for a second, then the game scene loads in the
// background with the bar following its progress, and replaces the boot scene.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Image;
}

namespace Quarrix {

class LoadController : public engine::Component {
public:
    engine::Ref<engine::Image> progressImage;

    engine::Routine LoadYourAsyncScene();

protected:
    void Start() override;
};

}  // namespace Quarrix
