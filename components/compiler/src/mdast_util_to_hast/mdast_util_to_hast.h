// The Markdown tree to the HTML tree: every mdast node kind becomes hast
// elements, texts or MDX nodes, with line-break texts between blocks and the
// footnote section appended to the root.
#pragma once

#include "hast/hast.h"
#include "markdown/mdast.h"
#include "utils/arena.h"
#include "utils/result.h"
#include "utils/stack_guard.h"

namespace vellum {

// Reads the mdast tree and returns a new hast root in the arena. Fails only on
// trees the Markdown parser never produces (a reference without definition, a
// table without rows, a non-cell in a row, a tree nested more deeply than the
// count or the stack left allows): the message names the situation and the
// place of the offending node. With tree_arena, the arena the mdast tree lives
// in, every text the hast tree takes from that arena is copied, so that it can
// be released once the hast tree exists; texts in the document stay views.
// `document`, the text the tree was parsed from, spares that check for the
// texts that view it, and lets a code block's text (with its final line
// feed) view it too where the document has the same bytes.
Result<hast::Node*> mdast_util_to_hast(const markdown::Node& root, Arena& arena,
                                       const StackGuard& stack = StackGuard(), const Arena* tree_arena = nullptr,
                                       std::string_view document = {});

}  // namespace vellum
