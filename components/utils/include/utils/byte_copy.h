// Copying the few bytes at a time that the writers of the HTML and the code
// write (a name, a quote, a short word): with two overlapping moves of a fixed
// size instead of a call to memcpy, which costs more than the copy there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vellum {

// Copies n bytes from `from` to `to` (which do not overlap).
[[gnu::always_inline]] inline void copy_bytes(char* to, const char* from, std::size_t n) {
  if (n > 16) {
#if defined(__GNUC__) && !defined(__clang__)
    // Where a caller's n is known to be small, GCC warns about this branch
    // as if n could wrap around: it cannot be taken there.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
#endif
    std::memcpy(to, from, n);
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  } else if (n >= 8) {
    std::uint64_t head, tail;
    std::memcpy(&head, from, 8);
    std::memcpy(&tail, from + n - 8, 8);
    std::memcpy(to, &head, 8);
    std::memcpy(to + n - 8, &tail, 8);
  } else if (n >= 4) {
    std::uint32_t head, tail;
    std::memcpy(&head, from, 4);
    std::memcpy(&tail, from + n - 4, 4);
    std::memcpy(to, &head, 4);
    std::memcpy(to + n - 4, &tail, 4);
  } else if (n > 0) {
    to[0] = from[0];
    to[n / 2] = from[n / 2];
    to[n - 1] = from[n - 1];
  }
}

}  // namespace vellum
