// The Markdown parser: CommonMark with GFM, frontmatter and MDX constructs, each
// switchable, producing an mdast tree with positions.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "markdown/line_index.h"
#include "markdown/mdast.h"
#include "utils/arena.h"
#include "utils/result.h"

namespace vellum::markdown {

// One switch per syntax construct.
struct Constructs {
  bool attention = true;  // emphasis and strong emphasis
  bool autolink = true;   // autolinks in angle brackets
  bool block_quote = true;
  bool character_escape = true;
  bool character_reference = true;
  bool code_indented = true;
  bool code_fenced = true;
  bool code_text = true;  // code spans
  bool definition = true;
  bool frontmatter = false;
  bool gfm_autolink_literal = false;
  bool gfm_footnote_definition = false;
  bool gfm_label_start_footnote = false;  // footnote calls
  bool gfm_strikethrough = false;
  bool gfm_table = false;
  bool gfm_task_list_item = false;
  bool hard_break_escape = true;
  bool hard_break_trailing = true;
  bool heading_atx = true;
  bool heading_setext = true;
  bool html_flow = true;
  bool html_text = true;
  bool label_start_image = true;
  bool label_start_link = true;
  bool label_end = true;
  bool list_item = true;
  bool math_flow = false;
  bool math_text = false;
  bool mdx_esm = false;
  bool mdx_expression_flow = false;
  bool mdx_expression_text = false;
  bool mdx_jsx_flow = false;
  bool mdx_jsx_text = false;
  bool thematic_break = true;
};

// Exactly CommonMark.
Constructs commonmark_constructs();
// CommonMark without angle-bracket autolinks, indented code and HTML, plus every MDX construct.
Constructs mdx_constructs();

// The answer of the ESM check for the text of an import/export block collected so far.
struct EsmCheckSignal {
  enum class Kind { Valid, Error, EndOfInput };
  Kind kind = Kind::Valid;
  // Error: the problem, placed relative to the start of the text; EndOfInput:
  // its message (the parser places it at the end of the document).
  Diagnostic problem;
};
using EsmCheck = std::function<EsmCheckSignal(std::string_view text)>;

struct ParseSettings {
  Constructs constructs;
  bool gfm_strikethrough_single_tilde = true;
  bool math_text_single_dollar = true;
  // Called for every ESM block; without a check every block is accepted as it stands.
  EsmCheck esm_check;
};

// The base constructs with frontmatter and the six GFM constructs (autolink
// literals, footnote definitions and calls, strikethrough, tables, task list
// items) switched on, and strikethrough by double tildes only.
ParseSettings gfm_settings(Constructs base);

// Parses the document. Nodes and strings are allocated in the arena, which must
// outlive the tree. A failure (only MDX constructs can fail) is one diagnostic
// placed at the problem's document offset.
Result<Node*> parse(std::string_view document, const ParseSettings& settings, Arena& arena);
// The same with the document's line index, which the caller already built.
Result<Node*> parse(std::string_view document, const ParseSettings& settings, Arena& arena, const LineIndex& lines);

}  // namespace vellum::markdown
