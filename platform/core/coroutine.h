#pragma once
// The standard coroutine types. Standard libraries that predate C++20's <coroutine> (libc++ 13,
// which the WebAssembly build uses) have them only as the Coroutines TS's
// <experimental/coroutine>; the compiler accepts those under their standard names.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
