/*
 * Detects a metadata block fenced by "---" or "+++" lines and makes one node of the text between
 * them. parse_frontmatter checks the opening line, then steps through the document with line_at
 * until is_fence accepts a line with the same marker. The result keeps its defaults, with a null
 * node, unless that closing line is found.
 */
#include "frontmatter.h"

namespace vellum::markdown {
namespace {

struct LineBounds {
  std::size_t end;   // end of the line's content
  std::size_t next;  // start of the next line (past the line ending)
};

LineBounds line_at(std::string_view text, std::size_t start) {
  std::size_t i = start;
  while (i < text.size() && text[i] != '\n' && text[i] != '\r') ++i;
  std::size_t next = i;
  if (next < text.size()) {
    // "\r\n" counts as one line ending, and a lone "\r" also ends a line.
    next += (text[next] == '\r' && next + 1 < text.size() && text[next + 1] == '\n') ? 2 : 1;
  }
  // end equals next only when the text stops without a line ending; parse_frontmatter relies on
  // this to spot the last line.
  return {i, next};
}

bool is_fence(std::string_view line, char marker) {
  if (line.size() < 3 || line[0] != marker || line[1] != marker || line[2] != marker) return false;
  for (std::size_t i = 3; i < line.size(); ++i) {
    if (line[i] != ' ' && line[i] != '\t') return false;
  }
  return true;
}

}  // namespace

Frontmatter parse_frontmatter(std::string_view document, std::size_t start_offset, Arena& arena) {
  Frontmatter result;
  if (document.size() < start_offset + 3) return result;
  char marker = document[start_offset];
  if (marker != '-' && marker != '+') return result;
  LineBounds first = line_at(document, start_offset);
  if (!is_fence(document.substr(start_offset, first.end - start_offset), marker) || first.next == first.end) {
    return result;
  }
  std::size_t value_start = first.next;
  std::size_t value_end = value_start;  // end of the last content line before the closing fence
  std::uint32_t line_number = 2;
  for (std::size_t start = first.next; start < document.size() || start == document.size();) {
    LineBounds line = line_at(document, start);
    if (is_fence(document.substr(start, line.end - start), marker)) {
      Node* node = arena.make<Node>();
      node->type = marker == '-' ? NodeType::Yaml : NodeType::Toml;
      node->set_value(document.substr(value_start, value_end - value_start));
      node->position.start = Offset{static_cast<std::uint32_t>(start_offset)};
      // Covers the three markers but not spaces or tabs after them.
      node->position.end = Offset{static_cast<std::uint32_t>(start + 3)};
      result.node = node;
      result.resume = line.next;
      result.resume_line = line_number + 1;
      return result;
    }
    if (line.next == line.end) break;  // last line, no closing fence
    value_end = line.end;
    start = line.next;
    ++line_number;
  }
  return result;
}

}  // namespace vellum::markdown
