#pragma once
// Haptic feedback on purchases, merges, explosions, the level-end buttons and the end of a level,
// played through the platform's haptics service while the vibration switch is on. The switch is read
// at every call, so switching it off takes effect at once.
#include "engine/core/component.hpp"
#include "engine/services/haptics.hpp"

namespace Quarrix {

class VibrationManager : public engine::Component {
public:
    void PlayVibration(engine::HapticPattern preset);

    void OnLevelFinish(bool isWin);
    void OnBuyNewCellContent(int cost);
    void OnBuyNewRow();
    void OnCarExplosion();
    void OnClickCoreButton();
    void OnMergeCar(int mergeIndex);

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Quarrix
