#include "config/merge_config.hpp"
#include "config/fighter_spawner_config.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

const ::MergeConfig* CoreMergeConfig::MergeConfigAt(int mergeIndex) const {
    if (mergeIndex < 0 || mergeIndex >= MergeConfigsCount()) return nullptr;
    return mergeConfigs[static_cast<std::size_t>(mergeIndex)];
}

std::string CoreMergeConfig::Validate() const {
    // One problem a line, each at the pointer of the entry it is about.
    std::string problems;
    auto add = [&problems](const std::string& p) { problems += p + "\n"; };
    if (mergeConfigs.empty()) add("/mergeConfigs: the list is empty: no car can be bought");
    for (std::size_t k = 0; k < mergeConfigs.size(); ++k) {
        const std::string at = "/mergeConfigs/" + std::to_string(k);
        const ::MergeConfig* c = mergeConfigs[k];
        if (!c) {
            add(at + ": mergeConfigs[" + std::to_string(k) + "] is none");
            continue;
        }
        if (c->mergeIndex != static_cast<int>(k))
            add(at + ": mergeConfigs[" + std::to_string(k) + "].mergeIndex is " + std::to_string(c->mergeIndex) + " but must equal its position " +
                std::to_string(k) + " (a merge would jump to the wrong level)");
        if (!c->mergeVisualCar) add(at + ": mergeConfigs[" + std::to_string(k) + "].mergeVisualCar is none: cars of this level get no skin");
    }
    return problems;
}

}  // namespace Quarrix::Roadsiege

// The type as content files name it.
namespace {
const engine::reflect::RecordType<MergeConfig> kMergeConfigType{"MergeConfig", [](auto& t) {
    t.Field("mergeVisualCar", &MergeConfig::mergeVisualCar).Required()
        .Field("mergeIndex", &MergeConfig::mergeIndex).Required().Range(0, 1000)
        .Field("spawnerConfig", &MergeConfig::spawnerConfig)
        .Field("rotationYAfterSpawn", &MergeConfig::rotationYAfterSpawn)
        .Field("mergeEffect", &MergeConfig::mergeEffect);
}};
const engine::reflect::RecordType<Quarrix::Roadsiege::CoreMergeConfig> kCoreMergeConfigType{"CoreMergeConfig", [](auto& t) {
    t.Field("cellContentPrefab", &Quarrix::Roadsiege::CoreMergeConfig::cellContentPrefab).Required()
        .Field("mergeConfigs", &Quarrix::Roadsiege::CoreMergeConfig::mergeConfigs).Required();
    t.OnLoaded([](Quarrix::Roadsiege::CoreMergeConfig& r) { return r.Validate(); });
}};
}  // namespace
