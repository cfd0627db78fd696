#pragma once
// The level number label: rewritten each time it is enabled, so a label on a screen shows the level
// being played whenever that screen is shown.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Text;
}

namespace Quarrix {

class LevelText : public engine::Component {
public:
    engine::Ref<engine::Text> levelNumberTextMesh;
    // Added to the 0-based level number: 1 makes the first level read 1.
    int offsetLevelIndex = 0;
    bool isInit = false;

    void Init();

protected:
    void OnEnable() override;
    void Start() override { Init(); }
};

}  // namespace Quarrix
