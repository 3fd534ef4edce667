// The prebuilt modules are compiled against an older glibc than the one the
// static C++ runtime was made with (cmake/glibc-sysroot.cmake). That runtime
// refers to two names the older glibc lacks, so the modules define them
// themselves; against a glibc that has them, this file defines nothing.
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#if defined(__GLIBC__) && !__GLIBC_PREREQ(2, 32)
// Whether the process has only one thread, read by the runtime's reference
// counts to skip atomic operations. Never claiming so is always correct.
extern "C" __attribute__((visibility("hidden"))) char __libc_single_threaded = 0;
#endif

#if defined(__GLIBC__) && !__GLIBC_PREREQ(2, 36)
// The default source of std::random_device, which the modules never
// construct: the runtime's string instances merely refer to it.
extern "C" __attribute__((visibility("hidden"))) std::uint32_t arc4random() {
  std::uint32_t value;
  if (getentropy(&value, sizeof value) != 0) std::abort();
  return value;
}
#endif
