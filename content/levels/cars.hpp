#pragma once
// The player's car: one template for the car itself and one skin template per merge level, with the
// records they are tuned by. Made once and kept for the whole run, like the project's assets.
#include <array>
#include <memory>

#include "config/car_config.hpp"
#include "config/car_crash_config.hpp"
#include "config/car_move_config.hpp"
#include "config/fighter_spawner_config.hpp"
#include "config/hp_config.hpp"
#include "config/merge_config.hpp"
#include "engine/core/template.hpp"
#include "engine/render/material.hpp"

namespace roadsiege {

struct CarContent {
    static constexpr int kLevels = 4;

    CarContent();
    CarContent(const CarContent&) = delete;
    CarContent& operator=(const CarContent&) = delete;

    HpConfig hp;
    CarMoveConfig move;
    CarMoveToCellConfig moveToCell;
    Quarrix::Roadsiege::CarCrashConfig crash;
    Quarrix::Roadsiege::CarConfig car;
    FighterSpawnerConfig spawner;
    std::array<MergeConfig, kLevels> levels;
    Quarrix::Roadsiege::CoreMergeConfig merge;

    std::array<std::shared_ptr<engine::Material>, kLevels> bodyMaterials;
    engine::Template mergeEffect;
    std::array<std::unique_ptr<engine::Template>, kLevels> skins;
    engine::Template carTemplate;
};

}  // namespace roadsiege
