#include "utils/stack_guard.h"

#include <gtest/gtest.h>

#include <cstring>

#include "utils/testing/run_on_stack.h"

namespace vellum {
namespace {

// Recurses with about 1 KB per frame until the guard says stop; returns the
// depth reached. Overflowing the stack instead would crash the test.
[[gnu::noinline]] int descend(const StackGuard& guard, int depth) {
  volatile char frame[1024];
  std::memset(const_cast<char*>(frame), depth & 0xFF, sizeof frame);
  if (!guard.has_room()) return depth;
  return descend(guard, depth + 1) + (frame[depth % sizeof frame] & 0);
}

struct Probe {
  std::size_t room = 0;
  int depth = 0;
};

Probe probe() {
  Probe p;
  StackGuard guard;
  p.room = guard.room();
  p.depth = descend(guard, 0);
  return p;
}

// glibc may hand a new thread a cached stack larger than asked for; the
// guard reads the stack the thread really has.
Probe probe_on_thread(std::size_t stack_size) {
  Probe p;
  EXPECT_TRUE(testing::run_on_stack(stack_size, [&] { p = probe(); }));
  return p;
}

TEST(StackGuard, StopsWithinTheThreadsOwnStack) {
  for (std::size_t size : {std::size_t(1) << 20, std::size_t(4) << 20}) {
    SCOPED_TRACE(size);
    Probe p = probe_on_thread(size);
    // The room is what the thread has less the reserve and the frames above.
    EXPECT_GT(p.room, size - StackGuard::kReserve - 64 * 1024);
    // The descent stops near the end of the room (frames of about 1 KB, larger
    // with sanitizers), having used most of it.
    EXPECT_GT(std::size_t(p.depth) * 1024, p.room / 4);
  }
}

TEST(StackGuard, TheMainThreadHasBoundsToo) {
  Probe p = probe();  // on the test's own (main) thread
  EXPECT_GT(p.room, std::size_t(256) << 10);
  EXPECT_GT(p.depth, 100);
}

TEST(StackGuard, AReserveBeyondTheStackLeavesNoRoom) {
  StackGuard guard(std::size_t(1) << 40);
  EXPECT_EQ(guard.room(), 0u);
  EXPECT_FALSE(guard.has_room());
  EXPECT_EQ(descend(guard, 0), 0);
}

}  // namespace
}  // namespace vellum
