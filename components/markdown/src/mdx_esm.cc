// Import/export blocks: collected line by line and judged by the ESM check.
#include <algorithm>

#include "mdx.h"

namespace vellum::markdown {

namespace {

bool is_space_tab(char c) { return c == ' ' || c == '\t'; }

// End of the line that starts at pos (the offset of its line ending).
std::size_t line_end(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] != '\n' && text[pos] != '\r') ++pos;
  return pos;
}

bool is_blank(std::string_view text, std::size_t begin, std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    if (!is_space_tab(text[i])) return false;
  }
  return true;
}

// The check is asked again after every blank line while it answers "end of
// input". Past this many asks it is asked only when the text has doubled, so
// that a block left open over a long document costs linear time, not a parse
// of the growing text per paragraph.
constexpr int kEagerChecks = 64;

}  // namespace

bool mdx_starts_esm(std::string_view document, std::size_t line_start) {
  std::string_view rest = document.substr(std::min(line_start, document.size()));
  if (!(rest.starts_with("import") || rest.starts_with("export"))) return false;
  if (rest.size() == 6) return true;
  char next = rest[6];
  return next == ' ' || next == '\t' || next == '\n' || next == '\r';
}

MdxEsmResult mdx_scan_esm(ParseContext& context, std::size_t start) {
  MdxEsmResult result;
  std::string_view text = context.document;
  std::size_t pos = start;  // start of the next line not yet taken
  std::size_t end = start;  // end of the block's text
  int checks = 0;
  std::size_t checked_size = 0;
  while (true) {
    while (pos < text.size()) {
      std::size_t eol = line_end(text, pos);
      if (is_blank(text, pos, eol)) break;
      end = eol;
      pos = eol + line_ending_length(text, eol);
    }
    std::string_view value = text.substr(start, end - start);
    if (!context.settings.esm_check) break;
    bool at_end = pos >= text.size();
    if (at_end || checks < kEagerChecks || value.size() >= 2 * checked_size) {
      ++checks;
      checked_size = value.size();
      EsmCheckSignal signal = context.settings.esm_check(value);
      if (signal.kind == EsmCheckSignal::Kind::Valid) break;
      if (signal.kind == EsmCheckSignal::Kind::Error) {
        const Diagnostic& problem = signal.problem;
        std::size_t offset = std::min(problem.has_place() ? problem.offset : 0, value.size());
        mdx_fail_at_document(context, start + offset, problem.message, std::min(problem.length, value.size() - offset));
        return result;
      }
      if (at_end) {
        mdx_fail_at_document(context, text.size(), signal.problem.message);
        return result;
      }
    }
    // Incomplete: the blank line and the lines after it belong to the block too.
    std::size_t eol = line_end(text, pos);
    end = eol;
    pos = eol + line_ending_length(text, eol);
  }

  Node* node = context.arena.make<Node>();
  node->type = NodeType::MdxjsEsm;
  node->set_value(text.substr(start, end - start));
  for (std::size_t line = start; line <= end;) {
    mutable_stops(context.arena, *node).push_back(context.arena, Stop{static_cast<std::uint32_t>(line - start), static_cast<std::uint32_t>(line)});
    std::size_t eol = line_end(text, line);
    if (eol >= end) break;
    line = eol + line_ending_length(text, eol);
  }
  if (start <= context.lines.size()) node->position.start = Offset{static_cast<std::uint32_t>(start)};
  if (end <= context.lines.size()) node->position.end = Offset{static_cast<std::uint32_t>(end)};
  result.node = node;
  result.resume = pos;
  return result;
}

}  // namespace vellum::markdown
