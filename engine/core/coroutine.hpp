#pragma once
// The one place the engine takes coroutine support from. libc++ 13 (the browser build's C++ library)
// has only the Coroutines TS header, whose names live in std::experimental; the compiler there finds
// the promise machinery in that namespace too, so the engine's names are taken from wherever the
// library has them.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::coroutine_std {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace engine::coroutine_std
#elif __has_include(<experimental/coroutine>)
#include <experimental/coroutine>
namespace engine::coroutine_std {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace engine::coroutine_std
#else
#error "no coroutine support in this C++ library"
#endif

namespace engine {
using coroutine_std::coroutine_handle;
using coroutine_std::noop_coroutine;
using coroutine_std::suspend_always;
using coroutine_std::suspend_never;
}  // namespace engine
