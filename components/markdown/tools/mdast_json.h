// The mdast tree as JSON in the mdast standard's shape: type, the node's fields
// under their mdast names, children, position. Iterative, so any depth is safe.
#pragma once

#include <string>
#include <string_view>

#include "markdown/mdast.h"

namespace vellum::markdown::testing {

std::string mdast_json(const Node* root);

// A JSON string literal of text (invalid UTF-8 bytes become U+FFFD).
void append_json_string(std::string& out, std::string_view text);

}  // namespace vellum::markdown::testing
