/*
 * Turns a document into a Markdown tree, and offers ready-made sets of constructs to parse with.
 * The block pass builds the tree first; when a JSX construct is on and no error was recorded, the
 * tags in it are then paired into elements. Both passes report through the context's error, which
 * is read once at the end.
 */
#include "markdown/parse.h"

#include <cstdint>
#include <limits>

#include "block_parser.h"
#include "inline.h"
#include "markdown/line_index.h"
#include "mdx.h"

namespace vellum::markdown {

Constructs commonmark_constructs() { return Constructs{}; }

Constructs mdx_constructs() {
  Constructs constructs;
  constructs.autolink = false;
  constructs.code_indented = false;
  constructs.html_flow = false;
  constructs.html_text = false;
  constructs.mdx_esm = true;
  constructs.mdx_expression_flow = true;
  constructs.mdx_expression_text = true;
  constructs.mdx_jsx_flow = true;
  constructs.mdx_jsx_text = true;
  return constructs;
}

// The GFM extras are laid over base, so passing mdx_constructs() gives MDX with GFM.
ParseSettings gfm_settings(Constructs base) {
  ParseSettings settings;
  settings.constructs = base;
  Constructs& c = settings.constructs;
  c.frontmatter = true;
  c.gfm_autolink_literal = true;
  c.gfm_footnote_definition = true;
  c.gfm_label_start_footnote = true;
  c.gfm_strikethrough = true;
  c.gfm_table = true;
  c.gfm_task_list_item = true;
  // With this off, ~~a~~ is struck through but ~a~ is not.
  settings.gfm_strikethrough_single_tilde = false;
  return settings;
}

Result<Node*> parse(std::string_view document, const ParseSettings& settings, Arena& arena) {
  // An oversized document gets an index of the empty text, which spares indexing it before the
  // other overload rejects it.
  if (document.size() >= std::numeric_limits<std::uint32_t>::max()) return parse(document, settings, arena, LineIndex(""));
  return parse(document, settings, arena, LineIndex(document));
}

Result<Node*> parse(std::string_view document, const ParseSettings& settings, Arena& arena, const LineIndex& lines) {
  // Points hold 32-bit offsets.
  if (document.size() >= std::numeric_limits<std::uint32_t>::max()) {
    return Error{"Document too large: a document must be smaller than 4 GiB", 0, 0};
  }
  // The block pass takes its lines from the index, which must be the document's.
  if (lines.size() != document.size()) return parse(document, settings, arena, LineIndex(document));
  ParseContext context{settings, arena, document, lines, {}, {}, {}};
  Node* root = parse_blocks(context);
  if (!context.error && (settings.constructs.mdx_jsx_flow || settings.constructs.mdx_jsx_text)) {
    mdx_pair_tags(context, root);
  }
  if (context.error) return std::move(*context.error);
  return root;
}

}  // namespace vellum::markdown
