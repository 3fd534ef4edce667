// Recursion bounded by the stack that is actually left. Frames differ a lot
// between builds (sanitizers make them several times larger) and threads
// differ in stack size (a Node.js worker may run with 1 MB), so a fixed depth
// count alone is right for no build and every thread. Each recursive entry
// checks both its count and this guard, and reports "too deep" the same way.
//
// A guard reads the bounds of the calling thread's stack once, when it is
// made, and belongs to one compilation on that thread; it holds no other state.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellum {

class StackGuard {
 public:
  // Bytes kept free below the deepest check, for the work a recursion level
  // does between two checks (its own frames, a message, a leaf routine).
#if defined(__SANITIZE_ADDRESS__)
  static constexpr std::size_t kReserve = 256 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  static constexpr std::size_t kReserve = 256 * 1024;
#else
  static constexpr std::size_t kReserve = 64 * 1024;
#endif
#else
  static constexpr std::size_t kReserve = 64 * 1024;
#endif

  // The bounds of the calling thread's stack. Where they cannot be read, the
  // guard always has room and the fixed counts alone apply.
  StackGuard() : StackGuard(kReserve) {}
  explicit StackGuard(std::size_t reserve);

  // False once the caller's frame lies within the reserve of the stack's end.
  // Must be asked on the thread that made the guard.
  [[gnu::always_inline]] bool has_room() const {
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) > limit_;
  }

  // Bytes left above the reserve at the caller's frame (0 when none), for tests.
  std::size_t room() const;

 private:
  std::uintptr_t limit_ = 0;  // the lowest frame address that still has room
};

}  // namespace vellum
