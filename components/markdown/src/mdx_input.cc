/*
 * Moves MDX scanners from line to line and turns what they found into values and document
 * positions. At a line ending a scanner calls mdx_next_line, which matches the container prefixes
 * in flow or looks up lazy lines in text, and adds the stretch it has read to MdxPieces. The
 * pieces are then joined into one value, with stops that lead back to the document. Points and
 * failures go through document_offset, so callers work in input offsets throughout.
 */
#include "mdx_input.h"

#include <algorithm>
#include <cstring>

#include "entities.h"
#include "inline.h"

namespace vellum::markdown {

namespace {

// Tab stops lie every 4 columns: columns 0 and 3 both go to 4, and 4 goes to 8.
std::size_t next_tab_stop(std::size_t column) { return column + 4 - (column % 4); }

bool is_space_tab(char c) { return c == ' ' || c == '\t'; }

// The last stop at or before pos, or nullptr.
const Stop* stop_before(const MdxInput& input, std::size_t pos) {
  if (input.stop_count == 0) return nullptr;
  const Stop* end = input.stops + input.stop_count;
  // Finds the first stop past pos, so the one before it is the answer. The stops must be sorted by
  // value_offset.
  const Stop* it = std::upper_bound(input.stops, end, pos,
                                    [](std::size_t v, const Stop& s) { return v < s.value_offset; });
  if (it == input.stops) return nullptr;
  return it - 1;
}

}  // namespace

std::size_t MdxInput::document_offset(std::size_t pos) const {
  if (flow) return pos;
  const Stop* stop = stop_before(*this, pos);
  // A position ahead of the first stop is pinned to that stop's document offset; without stops the
  // offsets are taken as equal.
  if (stop == nullptr) return stops && stop_count ? stops[0].document_offset : pos;
  // With a stop at value 10 and document 14, position 12 maps to 12 + 14 - 10 = 16.
  return pos + stop->document_offset - stop->value_offset;
}

// Goes from the outermost container inwards. pos and column move on only when a container has
// matched, so each indentation is measured from where the previous prefix ended.
std::size_t mdx_match_containers(const MdxInput& input, std::size_t line_start) {
  std::string_view text = input.text;
  std::size_t pos = line_start;
  std::size_t column = 0;
  for (std::size_t i = 0; i < input.container_count; ++i) {
    const MdxContainer& container = input.containers[i];
    if (container.kind == MdxContainer::Kind::BlockQuote) {
      std::size_t p = pos;
      std::size_t col = column;
      while (p < text.size() && is_space_tab(text[p])) {
        col = text[p] == '\t' ? next_tab_stop(col) : col + 1;
        ++p;
      }
      if (!input.unlimited_indent && col - column > 3) return kMdxNoPosition;
      if (p >= text.size() || text[p] != '>') return kMdxNoPosition;
      ++p;
      ++col;
      // One space or tab after the marker belongs to the prefix. A tab is taken whole: in `>\tx`
      // the column goes from 1 to 4 and the content starts at `x`.
      if (p < text.size() && is_space_tab(text[p])) {
        col = text[p] == '\t' ? next_tab_stop(col) : col + 1;
        ++p;
      }
      pos = p;
      column = col;
    } else {
      std::size_t p = pos;
      std::size_t col = column;
      // A tab can overshoot: with an indent of 2 at column 0 it gives 4 columns, and the next
      // container is measured from 4.
      while (p < text.size() && is_space_tab(text[p]) && col - column < container.indent) {
        col = text[p] == '\t' ? next_tab_stop(col) : col + 1;
        ++p;
      }
      if (col - column < container.indent) {
        // Too little indentation is fine only on a blank line.
        std::size_t q = p;
        while (q < text.size() && is_space_tab(text[q])) ++q;
        if (q < text.size() && line_ending_length(text, q) == 0) return kMdxNoPosition;
        p = q;
        // A blank line counts as fully indented, so list items further in also match it; a block
        // quote further in still needs its marker.
        col = column + container.indent;
      }
      pos = p;
      column = col;
    }
  }
  return pos;
}

MdxNextLine mdx_next_line(const MdxInput& input, std::size_t pos) {
  MdxNextLine result;
  std::size_t next = pos + line_ending_length(input.text, pos);
  if (next >= input.text.size()) return result;
  if (input.flow) {
    if (input.container_count == 0) {
      result.content = next;
      return result;
    }
    std::size_t content = mdx_match_containers(input, next);
    if (content == kMdxNoPosition) {
      // A lazy line reports its own start, which gives callers a place for their message.
      result.content = next;
      result.lazy = true;
    } else {
      result.content = content;
    }
    return result;
  }
  result.content = next;
  if (input.lazy_lines != nullptr && !input.lazy_lines->empty()) {
    // The lazy lines are kept as document offsets, so the content offset is mapped before the
    // search.
    std::uint32_t document = static_cast<std::uint32_t>(input.document_offset(next));
    result.lazy = std::binary_search(input.lazy_lines->begin(), input.lazy_lines->end(), document);
  }
  return result;
}

std::string_view MdxPieces::value(const MdxInput& input, Arena& arena, ArenaVector<Stop>& stops) const {
  if (pieces_.empty()) return {};
  std::size_t total = 0;
  bool contiguous = true;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    total += pieces_[i].end - pieces_[i].begin;
    // A gap between two pieces is a prefix that was skipped.
    if (i > 0 && pieces_[i].begin != pieces_[i - 1].end) contiguous = false;
  }
  std::size_t value_offset = 0;
  for (const Piece& piece : pieces_) {
    // Pieces 5 to 8 and 10 to 12 get stops at value offsets 0 and 3, and the value is 5 long.
    stops.push_back(arena, Stop{static_cast<std::uint32_t>(value_offset),
                                static_cast<std::uint32_t>(input.document_offset(piece.begin))});
    if (!input.flow && input.stop_count > 0) {
      // Content stops inside the piece (where the leaf's own lines join).
      const Stop* end = input.stops + input.stop_count;
      // The search starts strictly past the beginning of the piece, as the stop pushed above
      // already covers that position.
      const Stop* it = std::upper_bound(input.stops, end, piece.begin,
                                        [](std::size_t v, const Stop& s) { return v < s.value_offset; });
      for (; it != end && it->value_offset < piece.end; ++it) {
        stops.push_back(arena, Stop{static_cast<std::uint32_t>(value_offset + it->value_offset - piece.begin),
                                    it->document_offset});
      }
    }
    value_offset += piece.end - piece.begin;
  }
  if (contiguous && input.flow) {
    // With nothing cut out, the value is a view into the document and needs no copy.
    return input.text.substr(pieces_.front().begin, total);
  }
  if (total == 0) return {};
  char* out = arena.allocate_array<char>(total);
  std::size_t at = 0;
  for (const Piece& piece : pieces_) {
    std::memcpy(out + at, input.text.data() + piece.begin, piece.end - piece.begin);
    at += piece.end - piece.begin;
  }
  return {out, total};
}

std::string_view MdxPieces::decoded(const MdxInput& input, Arena& arena) const {
  std::string out;
  for (const Piece& piece : pieces_) {
    std::string_view part = input.text.substr(piece.begin, piece.end - piece.begin);
    std::size_t i = 0;
    while (i < part.size()) {
      std::size_t amp = part.find('&', i);
      if (amp == std::string_view::npos) {
        out.append(part.substr(i));
        break;
      }
      out.append(part.substr(i, amp - i));
      std::size_t length = match_character_reference(part, amp, out);
      // No reference was matched: the `&` stays as plain text and the search goes on right after
      // it.
      if (length == 0) {
        out.push_back('&');
        i = amp + 1;
      } else {
        i = amp + length;
      }
    }
  }
  return arena.copy(out);
}

Point mdx_point(const ParseContext& context, const MdxInput& input, std::size_t pos) {
  std::size_t document = std::min(input.document_offset(pos), context.lines.size());
  std::optional<Point> point = context.lines.point(document, input.line_hint);
  if (!point) return Point{};
  // The next lookup starts from this line; when no point is found the hint stays as it was.
  input.line_hint = point->line;
  return *point;
}

void mdx_fail_at_document(ParseContext& context, std::size_t document_offset, std::string_view message,
                          std::size_t length) {
  if (context.error) return;
  // The message is copied, since callers may pass a view of a string local to them.
  context.error = Diagnostic{std::string(message), std::min(document_offset, context.lines.size()), length};
}

void mdx_fail(ParseContext& context, const MdxInput& input, std::size_t pos, std::string_view message) {
  mdx_fail_at_document(context, input.document_offset(pos), message);
}

}  // namespace vellum::markdown
