#pragma once
// The merge levels. One MergeConfig per level, all listed in order by the game's one CoreMergeConfig
// (reached through the game manager's CoreConfig). A level is looked up by its position in the list, so
// entry k must say MergeIndex k: Validate reports a list that does not.
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Template;
}

struct FighterSpawnerConfig;

// What one merge level looks like and does.
struct MergeConfig {
    // The skin template of this level: its root carries a CarSkin.
    const engine::Template* mergeVisualCar = nullptr;
    int mergeIndex = 0;
    // What the car's fighter spawner produces at this level.
    const ::FighterSpawnerConfig* spawnerConfig = nullptr;
    // Degrees: the yaw of the car's body when a car is made at this level (bought or loaded).
    float rotationYAfterSpawn = 0.f;
    // The effect (root carries a BaseEffect) shown when a car reaches this level by merging.
    const engine::Template* mergeEffect = nullptr;

    const engine::Template* MergeVisualCar() const { return mergeVisualCar; }
    int MergeIndex() const { return mergeIndex; }
    const ::FighterSpawnerConfig* SpawnerConfig() const { return spawnerConfig; }
    float RotationYAfterSpawn() const { return rotationYAfterSpawn; }
    const engine::Template* MergeEffect() const { return mergeEffect; }
};

namespace Quarrix::Roadsiege {

class CoreMergeConfig {
public:
    // The car template (root carries a BaseCellContent) used to restore cars from the save record.
    const engine::Template* cellContentPrefab = nullptr;
    // Entry k is level k; entry 0 is the level of a bought car. The highest level is size - 1.
    std::vector<const ::MergeConfig*> mergeConfigs;

    const engine::Template* CellContentPrefab() const { return cellContentPrefab; }
    const std::vector<const ::MergeConfig*>& MergeConfigs() const { return mergeConfigs; }
    int MergeConfigsCount() const { return static_cast<int>(mergeConfigs.size()); }
    // The record of a level, or none for a level outside the list.
    const ::MergeConfig* MergeConfigAt(int mergeIndex) const;

    // Each fault of the record, with the JSON pointer of the entry below the record ("/mergeConfigs/2").
    void Check(const std::function<void(const std::string& pointer, const std::string& message)>& fault) const;
    // Empty when the record is usable; otherwise what is wrong, naming the entry and field at fault.
    std::string Validate() const;
};

}  // namespace Quarrix::Roadsiege
