// Turning the lines a leaf block collected into its content: the text handed to
// the inline parser (with stops back to the document) or the raw value of a
// code, HTML or frontmatter block. U+0000 becomes U+FFFD here, as CommonMark asks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "inline.h"
#include "markdown/mdast.h"
#include "utils/arena.h"

namespace vellum::markdown {

// One line of a leaf: document bytes [start, end), preceded by virtual_spaces
// spaces that stand for the unconsumed columns of a partly used tab.
struct ContentLine {
  std::uint32_t start;
  std::uint32_t end;
  std::uint32_t virtual_spaces;
};

// Lines joined by "\n", with one stop per line. Virtual spaces are not part of
// inline content (paragraph lines drop their indentation).
InlineSource join_lines(Arena& arena, std::string_view document, const ContentLine* lines, std::size_t count);

// The same; most leaves are one line without virtual spaces, whose content is
// its bytes in the document, answered here without the call.
inline InlineSource join_inline(Arena& arena, std::string_view document, const ContentLine* lines, std::size_t count) {
  if (count != 1 || lines[0].virtual_spaces != 0) return join_lines(arena, document, lines, count);
  Stop* stop = arena.allocate_array<Stop>(1);
  *stop = Stop{0, lines[0].start};
  return InlineSource{document.substr(lines[0].start, lines[0].end - lines[0].start), stop, 1};
}

// Lines joined by "\n", virtual spaces written as spaces; no stops.
std::string_view join_value(Arena& arena, std::string_view document, const ContentLine* lines, std::size_t count);

// The content bytes of source from offset on, with the stops rebased.
InlineSource drop_source_prefix(Arena& arena, InlineSource source, std::size_t offset);

// The document offset of a content offset.
std::uint32_t source_document_offset(InlineSource source, std::size_t content_offset);

}  // namespace vellum::markdown
