#include "markdown/line_index.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellum::markdown {

LineIndex::LineIndex(std::string_view text) : size_(text.size()) {
  const char* data = text.data();
  std::size_t size = text.size();
  // Documentation averages some forty bytes a line.
  line_starts_.reserve(size / 32 + 2);
  line_starts_.push_back(0);
  // A "\r" right before a "\n" ends no line: the "\n" ends it.
  auto ending_at = [&](std::size_t at) {
    if (data[at] == '\r' && at + 1 < size && data[at + 1] == '\n') return;
    line_starts_.push_back(static_cast<std::uint32_t>(at + 1));
  };
  std::size_t i = 0;
#if defined(__SSE2__)
  // Thirty-two bytes at a time: lines are short, so one memchr per line would
  // spend more on its calls than on the bytes.
  const __m128i lf = _mm_set1_epi8('\n');
  const __m128i cr = _mm_set1_epi8('\r');
  auto endings = [&](const char* at) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return static_cast<std::uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(chunk, lf), _mm_cmpeq_epi8(chunk, cr))));
  };
  for (; i + 32 <= size; i += 32) {
    std::uint32_t mask = endings(data + i) | (endings(data + i + 16) << 16);
    for (; mask != 0; mask &= mask - 1) ending_at(i + static_cast<std::size_t>(__builtin_ctz(mask)));
  }
#endif
  for (; i < size; ++i) {
    if (data[i] == '\n' || data[i] == '\r') ending_at(i);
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
  std::size_t count = line_starts_.size();
  if (near >= 1 && near <= count && offset <= size_ && offset >= line_starts_[near - 1]) {
    // Points asked for in document order lie on the line given or a few after it.
    std::size_t last = near + 4 < count ? near + 4 : count;
    for (std::size_t line = near; line <= last; ++line) {
      if (line == count || offset < line_starts_[line]) {
        return Point{static_cast<std::uint32_t>(line), static_cast<std::uint32_t>(offset - line_starts_[line - 1] + 1),
                     static_cast<std::uint32_t>(offset)};
      }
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
