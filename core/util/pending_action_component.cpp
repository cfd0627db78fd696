/*
 * Runs each delayed call as a routine of its own on this component: it waits the given seconds,
 * then calls the function, unless that is empty.
 */
#include "core/util/pending_action_component.hpp"

#include <utility>
#include "engine/reflect/registry.hpp"

namespace Quarrix {

void PendingActionComponent::CallPendingFunc(PendingFunc func, float time) { StartRoutine(Pending(std::move(func), time)); }

engine::Routine PendingActionComponent::Pending(PendingFunc func, float time) {
    co_await engine::WaitSeconds{time};
    if (func) func();
}

}  // namespace Quarrix

// The type as content files name it.
namespace {
const engine::reflect::ComponentType<Quarrix::PendingActionComponent> kPendingActionComponentType{"PendingActionComponent"};
}  // namespace
