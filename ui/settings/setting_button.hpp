#pragma once
// One switch of the settings bar (vibration, background sound, sound effects): its state lives in the
// save record, every press writes it and announces it on the bus ("ChangeSettingButtonState").
#include <string>

#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "ui/settings/setting_button_type.hpp"

namespace engine {
class Image;
}

namespace Quarrix {

class SaveLoadController;

// The look of a switch: one picture while on, another while off.
class VisualSettingButtonComponent : public engine::Component {
public:
    engine::Ref<engine::Image> image;
    std::string onButtonSprite;
    std::string offButtonSprite;

    void UpdateButtonSprite(bool isOn);

protected:
    void Awake() override;
};

class SettingButton : public UIBaseButton {
public:
    SettingButtonType type = SettingButtonType::Vibro;
    engine::Ref<VisualSettingButtonComponent> visualComponent;
    engine::Ref<SaveLoadController> mSaveLoad;
    bool isOn = true;

    void AwakeInit() override;
    void OnClick() override;
    bool IsOn() const { return isOn; }
    // The same switch may be shown in two places (the settings bar, the pause panel): each reads the
    // record's state again whenever it appears (and when told to), not only the one it read first.
    void Refresh();
    // What a press does to the switch, without the press: flips it, writes the record, shows it and
    // announces it. For whatever else flips a setting (the window's debug console), so the switch shown
    // never disagrees with the record.
    void Toggle();

protected:
    // Reads the switch from the save record before the first frame, and again each time the switch
    // is shown; in between isOn is the state, written on every press.
    void Start() override { StartInit(); }
    void OnEnable() override;

private:
    void StartInit();
    bool isStartInit = false;
};

}  // namespace Quarrix
