#include "markdown/line_index.h"

#include <algorithm>

namespace vellum::markdown {

LineIndex::LineIndex(std::string_view text) : size_(text.size()) {
  line_starts_.push_back(0);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\n') {
      line_starts_.push_back(static_cast<std::uint32_t>(i + 1));
    } else if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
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

}  // namespace vellum::markdown
