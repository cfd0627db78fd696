#pragma once
// The new-car pop-up: the first time a merge makes a car of a level never reached before (the record's
// LastOpenCarIndex), the game pauses (time scale 0) and a window shows that car's picture until the
// player closes it. The interface still answers touches while paused: its presses do not run on game
// time.
#include <vector>

#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"

namespace Quarrix {
class SaveLoadController;
}

namespace Quarrix::Roadsiege {

// On the node holding one car's picture; icon i shows the car of merge level i.
class CarPopUpIcon : public engine::Component {};

class CarPopUpIconsManager : public engine::Component {
public:
    // Every icon below this node, inactive ones included, in tree order.
    std::vector<engine::Ref<CarPopUpIcon>> carPopUpIcons;

    void AwakeInit();
    // An index past the last icon leaves the icons as they are.
    void OpenIcon(int iconIndex);
    void HideAllIcons();
};

// On the window's root node, which is authored inactive.
class OpenNewCarPopUp : public engine::Component {
public:
    engine::Ref<CarPopUpIconsManager> iconsManager;

    void AwakeInit();
    void Show(int iconIndex);
    // Always sets the time scale back to 1, whatever it was before the pop-up opened.
    void Hide();
    bool IsShown() const;

private:
    // The tutorial's hand stays out of sight while the window is open.
    void VeilTutorialPointers(bool veiled);
};

class CarPopUpEventHandler : public engine::Component {
public:
    engine::Ref<OpenNewCarPopUp> openNewCarPopUp;
    engine::Ref<SaveLoadController> mSaveLoad;

    void OnMergeCar(int mergeIndex);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

class CloseCarPopUpButton : public UIBaseButton {
public:
    engine::Ref<OpenNewCarPopUp> openNewCarPopUp;

    void AwakeInit() override;
    void OnClick() override;
};

}  // namespace Quarrix::Roadsiege
