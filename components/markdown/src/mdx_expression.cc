/*
 * Finds the brace that closes an expression in one pass, counting nested braces, and gathers the
 * text as one piece per line so that container prefixes stay out of the value. Running out of text
 * or meeting a lazy line records a failure and returns false.
 */
#include "mdx_expression.h"

#include "inline.h"

namespace vellum::markdown {

bool mdx_scan_braces(ParseContext& context, const MdxInput& input, std::size_t open, MdxBraces& out) {
  std::string_view text = input.text;
  MdxPieces pieces;
  std::size_t depth = 1;
  std::size_t piece_start = open + 1;
  std::size_t pos = open + 1;
  while (true) {
    if (pos >= text.size()) {
      mdx_fail(context, input, text.size(), kMdxExpressionEof);
      return false;
    }
    char c = text[pos];
    if (c == '{') {
      ++depth;
      ++pos;
    } else if (c == '}') {
      if (--depth == 0) break;
      ++pos;
    } else if (c == '\n' || c == '\r') {
      std::size_t line_end = pos + line_ending_length(text, pos);
      // The piece takes in the line ending, so the value keeps its line breaks.
      pieces.add(piece_start, line_end);
      MdxNextLine next = mdx_next_line(input, pos);
      if (next.content == kMdxNoPosition) {
        mdx_fail(context, input, text.size(), kMdxExpressionEof);
        return false;
      }
      if (next.lazy) {
        mdx_fail(context, input, next.content, kMdxExpressionLazy);
        return false;
      }
      piece_start = next.content;
      pos = next.content;
    } else {
      ++pos;
    }
  }
  pieces.add(piece_start, pos);
  out.value = pieces.value(input, context.arena, out.stops);
  out.end = pos + 1;
  return true;
}

}  // namespace vellum::markdown
