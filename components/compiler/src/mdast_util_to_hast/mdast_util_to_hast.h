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
// place of the offending node.
Result<hast::Node*> mdast_util_to_hast(const markdown::Node& root, Arena& arena,
                                       const StackGuard& stack = StackGuard());

}  // namespace vellum
