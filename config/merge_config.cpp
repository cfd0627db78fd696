/*
 * Looks up merge levels by position and checks that the list keeps to that scheme. Check holds the
 * rules once and reports through a callback: the loader passes its own fault sink, Validate one
 * that joins the messages into a string.
 */
#include "config/merge_config.hpp"
#include "config/fighter_spawner_config.hpp"
#include "engine/reflect/registry.hpp"

namespace Quarrix::Roadsiege {

const ::MergeConfig* CoreMergeConfig::MergeConfigAt(int mergeIndex) const {
    // With four levels, 0 to 3 pass while -1 and 4 give null; an empty list gives null for every
    // index. The negative test must come before the cast to size_t, which would turn -1 into a
    // huge index.
    if (mergeIndex < 0 || mergeIndex >= MergeConfigsCount()) return nullptr;
    return mergeConfigs[static_cast<std::size_t>(mergeIndex)];
}

void CoreMergeConfig::Check(const std::function<void(const std::string& pointer, const std::string& message)>& fault) const {
    if (mergeConfigs.empty()) fault("/mergeConfigs", "CoreMergeConfig.mergeConfigs is empty: no car can be bought");
    for (std::size_t k = 0; k < mergeConfigs.size(); ++k) {
        const std::string at = "CoreMergeConfig.mergeConfigs[" + std::to_string(k) + "]";
        const std::string pointer = "/mergeConfigs/" + std::to_string(k);
        const ::MergeConfig* c = mergeConfigs[k];
        // The later tests dereference c, so an empty entry is reported and skipped, and the loop
        // goes on to report faults in the rest.
        if (!c) {
            fault(pointer, at + " is none");
            continue;
        }
        if (c->mergeIndex != static_cast<int>(k))
            fault(pointer, at + ".mergeIndex is " + std::to_string(c->mergeIndex) + " but must equal its position " + std::to_string(k) +
                               " (a merge would jump to the wrong level)");
        if (!c->mergeVisualCar) fault(pointer, at + ".mergeVisualCar is none: cars of this level get no skin");
    }
}

std::string CoreMergeConfig::Validate() const {
    std::string problems;
    // The separator is chosen before the append, so two messages a and b become "a; b" with none
    // in front.
    Check([&problems](const std::string&, const std::string& message) { problems += (problems.empty() ? "" : "; ") + message; });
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
    // Range sees one field at a time; comparing mergeIndex with the entry's position needs the
    // whole list, hence a check on the loaded record.
    t.OnLoadedCheck([](Quarrix::Roadsiege::CoreMergeConfig& r, const engine::reflect::RecordInfo::Fault& fault) { r.Check(fault); });
}};
}  // namespace
