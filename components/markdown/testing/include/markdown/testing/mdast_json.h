// The mdast tree as JSON in the mdast standard's shape: type, the node's fields
// under their mdast names, children, position. Iterative, so any depth is safe.
#pragma once

#include <string>
#include <string_view>

#include "markdown/mdast.h"

namespace vellum::markdown::testing {

std::string mdast_json(const Node* root);

}  // namespace vellum::markdown::testing
