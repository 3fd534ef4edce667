// Link reference definitions at the start of a paragraph (CommonMark 4.7).
#include <string>

#include "inline.h"
#include "inline_scan.h"

namespace vellum::markdown {
namespace {

// Spaces and tabs, then the end of a line or of the text: returns the offset after
// the line ending, or kNoMatch when something else follows.
std::size_t end_of_line(std::string_view text, std::size_t i) {
  while (i < text.size() && is_space_or_tab(text[i])) ++i;
  if (i == text.size()) return i;
  if (text[i] == '\n') return i + 1;
  return kNoMatch;
}

Position span_position(const ParseContext& context, InlineSource source, std::size_t start, std::size_t end) {
  Position p;
  p.start = point_at(context, source, start);
  p.end = end > start ? point_at(context, source, end - 1) : p.start;
  if (end > start) {
    // Just past the last byte, on that byte's line.
    p.end.column += 1;
    p.end.offset += 1;
  }
  return p;
}

}  // namespace

std::size_t parse_definitions(ParseContext& context, InlineSource source, Node& parent) {
  if (!context.settings.constructs.definition) return 0;
  std::string_view text = source.text;
  if (!may_start_definition(text)) return 0;
  bool escapes = context.settings.constructs.character_escape;
  bool references = context.settings.constructs.character_reference;
  std::size_t consumed = 0;
  ScanMemo memo;
  for (;;) {
    std::size_t i = consumed;
    while (i < text.size() && is_space_or_tab(text[i])) ++i;
    std::size_t start = i;
    std::size_t label_end = scan_link_label(text, i);
    if (label_end == kNoMatch || label_end >= text.size() || text[label_end] != ':') break;
    std::string_view label = text.substr(start + 1, label_end - start - 2);
    std::size_t d = skip_whitespace_one_line_ending(text, label_end + 1);
    Span dest;
    if (d >= text.size() || !scan_link_destination(text, d, dest)) break;
    // Either a title follows (separated by whitespace) and ends its line, or the
    // destination ends its line.
    std::size_t t = skip_whitespace_one_line_ending(text, dest.next);
    Span title;
    bool have_title = false;
    std::size_t next = kNoMatch;
    std::size_t end = dest.next;
    if (t > dest.next && scan_link_title(text, t, title, &memo)) {
      std::size_t after = end_of_line(text, title.next);
      if (after != kNoMatch) {
        have_title = true;
        next = after;
        end = title.next;
      }
    }
    if (!have_title) {
      next = end_of_line(text, dest.next);
      if (next == kNoMatch) break;
    }
    std::string_view identifier = normalize_label(context.arena, label);
    if (identifier.empty()) break;
    Node* node = context.arena.make<Node>();
    node->type = NodeType::Definition;
    set_label(context.arena, *node, label);
    set_identifier(context.arena, *node, identifier);
    std::string buffer;
    append_unescaped(buffer, text.substr(dest.begin, dest.end - dest.begin), escapes, references);
    set_url(context.arena, *node, context.arena.copy(buffer));
    if (have_title) {
      buffer.clear();
      append_unescaped(buffer, text.substr(title.begin, title.end - title.begin), escapes, references);
      set_title(context.arena, *node, context.arena.copy(buffer));
    }
    node->position = span_position(context, source, start, end);
    parent.mutable_children().push_back(context.arena, node);
    context.definitions.emplace(identifier, node);
    consumed = next;
    if (consumed >= text.size()) break;
  }
  return consumed;
}

}  // namespace vellum::markdown
