#pragma once
// Swaps a car's skin: the skin node below the car node carries everything that differs per merge
// level. The car node itself, with its content, cell and worth, is never replaced.
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "field/contents/i_skinnable.hpp"

namespace Quarrix::Roadsiege {

class BaseCellContent;
class CarSkin;

class CarSkinController : public engine::Component, public ::ISkinnable {
public:
    CarSkin* ActiveCarSkin() const { return activeCarSkin.Get(); }

    // Puts a fresh skin of the level's template below the car node and wires it to the car. The old
    // skin node is destroyed at the end of the frame; until then it still exists and hears its
    // notifications.
    void UpdateSkin(const ::MergeConfig* config) override;
    // As UpdateSkin, keeping the world rotation of the body: a merged car keeps its heading.
    void UpdateSkinAfterMerge(const ::MergeConfig* config);

protected:
    void Awake() override;

private:
    engine::Ref<CarSkin> activeCarSkin;
    engine::Ref<BaseCellContent> cellContent;
};

}  // namespace Quarrix::Roadsiege
