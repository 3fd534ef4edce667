// The text an MDX construct is scanned in, and the way from one line to the
// next. A flow construct reads the document itself and must find the prefixes
// of its enclosing containers at the start of every further line; a text
// construct reads the content of a leaf (lines joined by "\n", prefixes already
// removed) and maps content offsets back to the document through its stops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/mdast.h"
#include "utils/arena.h"

namespace vellum::markdown {

struct ParseContext;

// One open container around a flow construct, innermost last.
struct MdxContainer {
  enum class Kind : std::uint8_t { BlockQuote, ListItem };
  Kind kind = Kind::BlockQuote;
  // ListItem: the columns of indentation its content lines need, counted from
  // where the enclosing container's prefix ends.
  std::uint32_t indent = 0;
};

inline constexpr std::size_t kMdxNoPosition = static_cast<std::size_t>(-1);

struct MdxInput {
  std::string_view text;  // the document (flow) or the leaf's content (text)
  bool flow = true;
  // Flow: the containers whose prefixes continuation lines must carry.
  const MdxContainer* containers = nullptr;
  std::size_t container_count = 0;
  // Flow: with indented code off a block quote marker may be indented freely.
  bool unlimited_indent = true;
  // Text: content offsets to document offsets; document offsets (sorted) where
  // a lazy continuation line of a paragraph starts.
  const Stop* stops = nullptr;
  std::size_t stop_count = 0;
  const std::vector<std::uint32_t>* lazy_lines = nullptr;
  // The line of the last point made: a construct's points come in document
  // order, nearly all on that line or the next few.
  mutable std::size_t line_hint = 0;

  std::size_t document_offset(std::size_t pos) const;
};

// The length of the line ending at pos ("\n", "\r\n" or "\r"), 0 when none.
inline std::size_t line_ending_length(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\n') return 1;
  if (text[pos] == '\r') return (pos + 1 < text.size() && text[pos + 1] == '\n') ? 2 : 1;
  return 0;
}

struct MdxNextLine {
  std::size_t content = kMdxNoPosition;  // where the next line's content starts
  bool lazy = false;                     // the line lacks a container prefix
};

// Steps over the line ending at pos and the container prefixes of the next
// line. content is kMdxNoPosition when the input ends with that line ending.
MdxNextLine mdx_next_line(const MdxInput& input, std::size_t pos);

// Matches the container prefixes on the line that starts at line_start.
// Returns the content start, or kMdxNoPosition when a prefix is missing.
std::size_t mdx_match_containers(const MdxInput& input, std::size_t line_start);

// Collects the pieces of one embedded text (an expression or an attribute
// value) that may span lines, and builds its value and stops.
class MdxPieces {
 public:
  void add(std::size_t begin, std::size_t end) {
    if (end > begin) pieces_.push_back({begin, end});
    else if (pieces_.empty()) pieces_.push_back({begin, begin});
  }
  // The raw text with stops (at least one per piece, and the content stops of a
  // text input inside each piece).
  std::string_view value(const MdxInput& input, Arena& arena, ArenaVector<Stop>& stops) const;
  // The raw text with character references decoded (quoted attribute values).
  std::string_view decoded(const MdxInput& input, Arena& arena) const;

 private:
  struct Piece {
    std::size_t begin, end;
  };
  std::vector<Piece> pieces_;
};

// A document point for an input position.
Point mdx_point(const ParseContext& context, const MdxInput& input, std::size_t pos);

// The message at the input position, recorded as the parse's failure unless
// an earlier one is already there.
void mdx_fail(ParseContext& context, const MdxInput& input, std::size_t pos, std::string_view message);
void mdx_fail_at_document(ParseContext& context, std::size_t document_offset, std::string_view message,
                          std::size_t length = 0);

}  // namespace vellum::markdown
