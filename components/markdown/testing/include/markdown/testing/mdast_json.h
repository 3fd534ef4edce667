// The mdast tree as JSON in the mdast standard's shape: type, the node's fields
// under their mdast names, children, position. Iterative, so any depth is safe.
#pragma once

#include <string>
#include <string_view>

#include "markdown/line_index.h"
#include "markdown/mdast.h"

namespace vellum::markdown::testing {

// The tree keeps offsets; the document's line index gives the lines and columns.
std::string mdast_json(const Node* root, const LineIndex& lines);

}  // namespace vellum::markdown::testing
