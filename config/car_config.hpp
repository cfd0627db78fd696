#pragma once
// What one car level (one skin template) is made of: its hit points, its driving speed, its swoop into
// a cell after purchase, and its crash. The sub-records are shared records authored once each.
struct HpConfig;
struct CarMoveConfig;
struct CarMoveToCellConfig;

namespace Quarrix::Roadsiege {

struct CarCrashConfig;

struct CarConfig {
    const ::HpConfig* hpConfig = nullptr;
    const ::CarMoveConfig* moveConfig = nullptr;
    const ::CarMoveToCellConfig* carMoveToCellConfig = nullptr;
    const Roadsiege::CarCrashConfig* carCrashConfig = nullptr;

    const ::HpConfig* HpConfig() const { return hpConfig; }
    const ::CarMoveConfig* CarMoveConfig() const { return moveConfig; }
    const ::CarMoveToCellConfig* CarMoveToCellConfig() const { return carMoveToCellConfig; }
    const Roadsiege::CarCrashConfig* CarCrashConfig() const { return carCrashConfig; }
};

}  // namespace Quarrix::Roadsiege
