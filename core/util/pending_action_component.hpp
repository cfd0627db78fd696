#pragma once
// A delayed call that belongs to a node: it is dropped if the node is deactivated or destroyed before
// the time is up, so a hidden or removed object never acts late.
#include <functional>

#include "engine/core/component.hpp"
#include "engine/core/routine.hpp"

namespace Quarrix {

class PendingActionComponent : public engine::Component {
public:
    using PendingFunc = std::function<void()>;

    // Calls func after time seconds of scaled game time (at the earliest in the next frame). Several
    // calls may be pending at once. On an inactive node nothing is scheduled.
    void CallPendingFunc(PendingFunc func, float time);

private:
    // func is taken by value: the routine outlives the caller's frame.
    engine::Routine Pending(PendingFunc func, float time);
};

}  // namespace Quarrix
