#pragma once
// The level's progress bar: the share of the level's enemies dealt with ("UpdateFightersPercent"),
// tweened into the bar's fill, with a finish icon that turns blue once the bar is full.
#include <string>

#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace engine {
class Image;
}

namespace Quarrix::Roadsiege {

class FinishBarIconController : public engine::Component {
public:
    engine::Ref<engine::Image> finishImage;  // may be left out: the icon switch is then skipped
    std::string defaultIconSprite;
    std::string blueIconSprite;

    void ActivateFinishImage();
    void DeActivateFinishImage();
};

class ProgressBar : public engine::Component {
public:
    // At this share and above the level counts as done for the icon (a sum of float shares may land
    // a hair short of 1).
    static constexpr float kFullShare = 0.999f;

    engine::Ref<engine::Image> fillImage;
    float fillAmountSpeed = 0.5f;  // seconds of each fill tween
    engine::Ref<FinishBarIconController> finishBarIconController;

    // Tweens the fill from where it is to fillAmount; a tween still running from an earlier update
    // goes on (the newer one writes last).
    void UpdateFillBar(float fillAmount);
    void OnUpdateFightersPercent(float fillAmount);

protected:
    void Awake() override;
    // Each showing of the bar's screen starts it from 0, at once (not tweened down from what the bar
    // showed before).
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Quarrix::Roadsiege
