#include "utils/stack_guard.h"

#include <pthread.h>
#include <sys/auxv.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace vellum {
namespace {

// The lowest address of the calling thread's stack, 0 when unknown.
std::uintptr_t stack_low_end() {
#if defined(__linux__) && defined(__GLIBC__)
  // The system call rather than gettid(), which glibc has only since 2.30.
  if (syscall(SYS_gettid) == getpid()) {
    // The main thread. Asking pthread_getattr_np here reads /proc/self/maps,
    // which costs more than many a compilation; the same answer comes from
    // the top of the initial stack (the program's file name is stored right
    // below it) and the stack size limit.
    std::uintptr_t top = getauxval(AT_EXECFN);
    rlimit limit{};
    if (top == 0 || getrlimit(RLIMIT_STACK, &limit) != 0) return 0;
    std::uintptr_t page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    top = (top + page) & ~(page - 1);
    // An unlimited stack still meets other mappings: count on the usual 8 MB.
    std::uintptr_t size = limit.rlim_cur == RLIM_INFINITY ? std::uintptr_t(8) << 20 : limit.rlim_cur;
    return size < top ? top - size : 0;
  }
  pthread_attr_t attributes;
  if (pthread_getattr_np(pthread_self(), &attributes) != 0) return 0;
  void* low = nullptr;
  std::size_t size = 0;
  int failed = pthread_attr_getstack(&attributes, &low, &size);
  pthread_attr_destroy(&attributes);
  return failed ? 0 : reinterpret_cast<std::uintptr_t>(low);
#else
  return 0;
#endif
}

}  // namespace

StackGuard::StackGuard(std::size_t reserve) {
  std::uintptr_t low = stack_low_end();
  if (low != 0) limit_ = low + reserve;
}

std::size_t StackGuard::room() const {
  std::uintptr_t here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return here > limit_ ? here - limit_ : 0;
}

}  // namespace vellum
