// One problem found in a document: what is wrong, and where, as a byte range
// of the text the component was given. Components never write line and column
// into a message; those are computed from the offset, by the document's line
// index, only where a message is printed or handed out.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace vellum {

struct Diagnostic {
  static constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

  std::string message;             // without a place
  std::size_t offset = kNoOffset;  // first byte of the problem; kNoOffset: no place
  std::size_t length = 0;          // bytes from offset (0: a point between two bytes)

  bool has_place() const { return offset != kNoOffset; }
  std::size_t end() const { return has_place() ? offset + length : kNoOffset; }
};

// A diagnostic placed at [start, end) of the text.
inline Diagnostic diagnostic_at(std::string message, std::size_t start, std::size_t end) {
  return Diagnostic{std::move(message), start, end > start ? end - start : 0};
}

}  // namespace vellum
