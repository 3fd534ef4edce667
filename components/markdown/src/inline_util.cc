// unescape and point_at: small services of the inline side used by the block parser too.
#include <algorithm>
#include <string>

#include "inline.h"
#include "inline_scan.h"
#include "utils/byte_scan.h"

namespace vellum::markdown {

// Both paths return through arena.copy, since a view of the local string would dangle after the
// return.
std::string_view unescape(Arena& arena, std::string_view text) {
  if (!contains_any_of<'\\', '&', '\0'>(text)) return arena.copy(text);
  std::string out;
  out.reserve(text.size());
  append_unescaped(out, text, true, true);
  return arena.copy(out);
}

Point point_at(const ParseContext& context, InlineSource source, std::size_t content_offset) {
  std::size_t document_offset = content_offset;
  if (source.stop_count > 0) {
    const Stop* end = source.stops + source.stop_count;
    // Finds the last stop at or before the offset, which needs the stops sorted by value_offset.
    // With stops 0 to 10 and 5 to 20, offset 7 gives 7 + 20 - 5 = 22.
    const Stop* it = std::upper_bound(source.stops, end, content_offset,
                                      [](std::size_t v, const Stop& s) { return v < s.value_offset; });
    if (it != source.stops) --it;
    document_offset = content_offset + it->document_offset - it->value_offset;
  }
  // LineIndex::point gives no result past the end, so the offset is capped there.
  document_offset = std::min(document_offset, context.lines.size());
  if (auto p = context.lines.point(document_offset)) return *p;
  return Point{};
}

}  // namespace vellum::markdown
