/*
 * Runs a set-up under a guard's done and running flags, kept separately for awake and start.
 */
#include "core/util/init_component.hpp"

namespace Quarrix {

void InitComponent::Run(Guard& guard, const Init& initFunction) {
    if (guard.done || guard.running || !initFunction) return;
    // The destructor clears the flag even if initFunction throws, so a later call can try again.
    struct Running {
        bool& flag;
        explicit Running(bool& f) : flag(f) { flag = true; }
        ~Running() { flag = false; }
    } running(guard.running);
    if (initFunction()) guard.done = true;
}

void InitComponent::AwakeInit(const Init& initFunction) { Run(awake_, initFunction); }

void InitComponent::StartInit(const Init& initFunction) { Run(start_, initFunction); }

void InitComponent::ResetInit() {
    awake_.done = false;
    start_.done = false;
}

}  // namespace Quarrix
