// The one place that names the coroutine library: the standard header where it
// exists, the experimental one on older libc++ (the browser build).
#pragma once

#if __has_include(<coroutine>) && !defined(ISLEWORKS_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace platform::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace platform::coro
#else
#include <experimental/coroutine>
namespace platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace platform::coro
#endif
