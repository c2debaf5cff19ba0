// The tier for programming errors: a call the engine's contract forbids, such as a node added to a
// second parent, a node added under itself, a child removed from a node that is not its parent, or
// a scissor popped that was never pushed. Such a call can only come from code, never from a file,
// the network or the player: outside input is logged and replaced by its default in every build
// and must never reach an assert.
//
// ENGINE_ASSERT(condition, format, ...) evaluates to the condition. When it is false, a debug build
// (NDEBUG not defined: `make sanitize`, the fuzz and thread-checking builds) writes the message
// with the condition, file and line to the log and to stderr and aborts, so the fault shows where
// it was made; a release build logs the same line as an error and carries on, and the caller takes
// its documented way out:
//
//     if (!ENGINE_ASSERT(child->getParent() == nullptr, "Node: addChild of a node that already has a parent"))
//         return;
//
// Any thread (the log is thread-safe).
#pragma once

namespace engine {

#ifdef NDEBUG
inline constexpr bool kAssertsAbort = false;
#else
inline constexpr bool kAssertsAbort = true;
#endif

namespace detail {
// Reports the failed check; aborts when kAssertsAbort. Returns false so the macro can yield it.
bool assertFailed(const char* file, int line, const char* condition, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
} // namespace detail

} // namespace engine

#define ENGINE_ASSERT(condition, ...) \
    (static_cast<bool>(condition) || ::engine::detail::assertFailed(__FILE__, __LINE__, #condition, __VA_ARGS__))
