/*
 * Passes a component's enabling, transform watching and routines on to its node and world, which
 * do the actual work.
 */
#include "engine/core/component.hpp"

#include "engine/core/node.hpp"
#include "engine/core/world.hpp"

namespace engine {

Component::~Component() { StopAllRoutines(); }

World& Component::GetWorld() const { return node_->GetWorld(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!node_ || !node_->ActiveInHierarchy()) return;
    World& w = node_->GetWorld();
    if (enabled) {
        if (!awoken_) w.Awaken(*this);
        // Awake may itself have disabled the component, enabled it or deactivated the node, so all
        // three are checked anew.
        if (enabled_ && !enabledNow_ && node_->ActiveInHierarchy()) w.Enable(*this);
    } else if (enabledNow_) {
        w.Disable(*this);
    }
}

void Component::WatchTransform(bool watch) {
    if (watch == watchesTransform_ || !node_) return;
    // Set first, since WatchersChanged rebuilds the node's chain from these flags.
    watchesTransform_ = watch;
    node_->WatchersChanged(watch);
}

RoutineHandle Component::StartRoutine(Routine routine) { return GetWorld().StartRoutine(*this, std::move(routine)); }

void Component::StopAllRoutines() {
    // Moved out first, so the loop is unaffected if stopping a routine changes routines_.
    auto list = std::move(routines_);
    routines_.clear();
    for (auto& weak : list) {
        if (auto s = weak.lock()) RoutineHandle(s).Stop();
    }
}

}  // namespace engine
