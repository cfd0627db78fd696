#pragma once
// The new-car pop-up: the first time a merge makes a car of a level never reached before (the record's
// LastOpenCarIndex), the game pauses (time scale 0) and a window shows that car's picture until the
// player closes it. The interface still answers touches while paused: its presses do not run on game
// time.
#include <optional>
#include <string>
#include <vector>

#include "core/ui_base/ui_base_button.hpp"
#include "engine/core/component.hpp"
#include "engine/core/ref.hpp"
#include "engine/core/routine.hpp"

namespace engine {
class Text;
class World;
}  // namespace engine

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
    // The merge level of the car last shown; -1 before the first.
    int ShownIndex() const { return shownIndex; }

private:
    // The tutorial's hand stays out of sight while the window is open.
    void VeilTutorialPointers(bool veiled);

    int shownIndex = -1;
};

// What the pop-up's new car can do, read from the content when the pop-up shows: the car's hit
// points, the fighter it sends and how often, and that fighter's hit points and blow.
struct NewCarFigures {
    int carHp = 0;
    std::string fighter;  // the fighter kind's name (its template's root)
    float interval = 0.f;  // seconds between two of them
    int fighterHp = 0;
    float damage = 0.f;    // hit points one blow takes
};
// None for a level the merge list does not have (or whose records are incomplete).
std::optional<NewCarFigures> FiguresOfCarLevel(engine::World& world, int mergeIndex);

// On the pop-up's root, beside OpenNewCarPopUp: writes the shown car's figures into its labels.
class NewCarFiguresPanel : public engine::Component {
public:
    engine::Ref<engine::Text> carText;      // authored, each may be absent
    engine::Ref<engine::Text> sendsText;
    engine::Ref<engine::Text> fighterText;

protected:
    void OnEnable() override;
};

class CarPopUpEventHandler : public engine::Component {
public:
    // Seconds of game time from the merge to the pop-up: the merge's burst and punch play first.
    static constexpr float kShowDelay = 0.4f;

    engine::Ref<OpenNewCarPopUp> openNewCarPopUp;
    engine::Ref<SaveLoadController> mSaveLoad;

    void OnMergeCar(int mergeIndex);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine ShowAfterTheMerge();
    int pendingIndex = -1;
    bool showing = false;
};

class CloseCarPopUpButton : public UIBaseButton {
public:
    engine::Ref<OpenNewCarPopUp> openNewCarPopUp;

    void AwakeInit() override;
    void OnClick() override;
};

}  // namespace Quarrix::Roadsiege
