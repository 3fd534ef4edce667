// Built as C++23 where the compiler has it (see CMakeLists.txt), for
// std::string::resize_and_overwrite; the rest of the project is C++20, and the
// string's layout is the same in both.
#include "utils/uninitialized_resize.h"

#include <algorithm>

namespace vellum {

std::size_t resize_uninitialized(std::string& text, std::size_t size) {
#if defined(__cpp_lib_string_resize_and_overwrite)
  // Given more room than it holds, the string allocates (and may round the
  // request up, to double its capacity), copies its bytes and passes on the
  // size it made room for: the operation keeps all of it.
  text.resize_and_overwrite(std::max(size, text.capacity()), [](char*, std::size_t room) { return room; });
#else
  if (text.size() < size) text.resize(size);
#endif
  return text.size();
}

}  // namespace vellum
