#pragma once
// The core config record: the campaign (the levels in playing order, with their rewards and waves) and
// the merge levels of the cars.

namespace Quarrix {
namespace Roadsiege {
class CoreMergeConfig;
}
struct Campaign;

struct CoreConfig {
    const Quarrix::Campaign* campaign = nullptr;
    const Roadsiege::CoreMergeConfig* coreMergeConfig = nullptr;

    const Quarrix::Campaign* Campaign() const { return campaign; }
    const Roadsiege::CoreMergeConfig* CoreMergeConfig() const { return coreMergeConfig; }
};

}  // namespace Quarrix
