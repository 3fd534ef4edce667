// How many of the pages over a range of memory are resident: for the tests of
// what takes pages already written and what leaves them unwritten.
#pragma once

#include <cstddef>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace vellum::testing {

inline std::size_t resident_pages(const void* memory, std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> pages((bytes + page - 1) / page);
  if (mincore(const_cast<void*>(memory), bytes, pages.data()) != 0) return 0;
  std::size_t resident = 0;
  for (unsigned char p : pages) resident += p & 1;
  return resident;
}

}  // namespace vellum::testing
