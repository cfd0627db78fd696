#pragma once
// The one place the engine takes coroutine support from, so a platform whose library only has
// <experimental/coroutine> can be served by a small shim here.
#include <coroutine>

namespace engine {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine
