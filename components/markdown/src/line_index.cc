#include "markdown/line_index.h"

#include <algorithm>
#include <cstring>

namespace vellum::markdown {

LineIndex::LineIndex(std::string_view text) : size_(text.size()) {
  line_starts_.push_back(0);
  const char* data = text.data();
  std::size_t size = text.size();
  if (size == 0) return;
  if (std::memchr(data, '\r', size) == nullptr) {
    // No CR: every line ends at a "\n", found with memchr.
    for (const char* p = data; (p = static_cast<const char*>(std::memchr(p, '\n', size - (p - data)))) != nullptr;) {
      ++p;
      line_starts_.push_back(static_cast<std::uint32_t>(p - data));
    }
    return;
  }
  for (std::size_t i = 0; i < size; ++i) {
    char c = data[i];
    if (c == '\n') {
      line_starts_.push_back(static_cast<std::uint32_t>(i + 1));
    } else if (c == '\r') {
      if (i + 1 < size && data[i + 1] == '\n') ++i;
      line_starts_.push_back(static_cast<std::uint32_t>(i + 1));
    }
  }
}

std::optional<Point> LineIndex::point(std::size_t offset) const {
  if (offset > size_) return std::nullopt;
  auto it = std::upper_bound(line_starts_.begin(), line_starts_.end(), static_cast<std::uint32_t>(offset));
  std::size_t line = static_cast<std::size_t>(it - line_starts_.begin());  // 1-based
  std::uint32_t start = line_starts_[line - 1];
  return Point{static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(offset - start + 1),
               static_cast<std::uint32_t>(offset)};
}

std::optional<Point> LineIndex::point(std::size_t offset, std::size_t near) const {
  if (near >= 1 && near <= line_starts_.size() && offset <= size_) {
    std::uint32_t start = line_starts_[near - 1];
    if (offset >= start && (near == line_starts_.size() || offset < line_starts_[near])) {
      return Point{static_cast<std::uint32_t>(near), static_cast<std::uint32_t>(offset - start + 1),
                   static_cast<std::uint32_t>(offset)};
    }
  }
  return point(offset);
}

std::optional<Point> LineIndex::point(const Diagnostic& diagnostic) const {
  if (!diagnostic.has_place()) return std::nullopt;
  return point(diagnostic.offset);
}

std::string LineIndex::placed_message(const Diagnostic& diagnostic) const {
  std::optional<Point> place = point(diagnostic);
  std::string out;
  out.reserve(diagnostic.message.size() + 16);
  if (place) {
    out.append(std::to_string(place->line)).append(":").append(std::to_string(place->column));
  } else {
    out.append("0:0");
  }
  out.append(": ").append(diagnostic.message);
  return out;
}

}  // namespace vellum::markdown
