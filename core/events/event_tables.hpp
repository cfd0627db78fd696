#pragma once
// The catalogue of event ids. Call sites always read these fields, never spell an id as a literal, so a
// typo is a compile error and a raise looks the id up without building a string. Each id has one payload
// signature, listed beside it; raisers and listeners must use exactly those types (EventManager refuses
// any other). Field names and id strings differ in places (`Input_Start` holds "InputStart").
// Ids that nothing raises or receives keep their place and their strings all the same.
#include <string>

namespace Quarrix {

class CoreLevelEvents {
public:
    static inline const std::string StartNewLevel = "StartNewLevel";        // ()
    static inline const std::string LevelFinish = "LevelFinish";            // (bool isWin)
    static inline const std::string OpenFinishWindow = "OpenFinishWindow";  // unused
};

class InputEvents {
public:
    // (glm::vec3 touch position in screen pixels, z = 0)
    static inline const std::string Input_Start = "InputStart";    // first frame of a touch
    static inline const std::string Input_Update = "InputUpdate";  // every frame the touch is held
    static inline const std::string Input_End = "InputEnd";        // touch ended or cancelled
    static inline const std::string Joystick_Output = "Joystick_Output";  // unused
};

class ResourceEvents {
public:
    // (ResourceType type, MoneySource source, int amount): the amount added (negative when spending) for
    // an addition, the new total for a set. Listeners re-read the total rather than trust the number.
    static inline const std::string ResourcePartValueChanged = "ResourcePartValueChanged";
};

}  // namespace Quarrix

namespace Quarrix::Roadsiege {

class FightEvents {
public:
    static inline const std::string StartFight = "StartFight";                    // ()
    static inline const std::string FighterDie = "FighterDie";                    // (BaseColumnFighter* dying)
    static inline const std::string CarExplosion = "CarExplosion";                // ()
    static inline const std::string CarStartLastDriving = "CarStartLastDriving";  // (int mergeIndex)
    static inline const std::string UpdateFightersPercent = "UpdateFightersPercent";  // (float killed, 0..1)
    static inline const std::string CrashCar = "CrashCar";                        // unused
};

class MergeEvents {
public:
    static inline const std::string MergeCar = "MergeCar";  // (int merge index of the resulting car)
};

}  // namespace Quarrix::Roadsiege

class BuyEvents {
public:
    static inline const std::string BuyNewCellContent = "BuyNewCellContent";  // (int the button's cost)
    static inline const std::string BuyNewRow = "BuyNewRow";                  // ()
    static inline const std::string ChangeCellIsFree = "ChangeCellIsFree";        // unused
    static inline const std::string ChangeFreeCellCount = "ChangeFreeCellCount";  // unused
};

class UIEvents {
public:
    // (SettingButtonType type, bool isOn: the new state)
    static inline const std::string ChangeSettingButtonState = "ChangeSettingButtonState";
    static inline const std::string ClickCoreButton = "ClickCoreButton";  // ()
};
