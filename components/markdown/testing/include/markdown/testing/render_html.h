// Test-only rendering of an mdast tree as the reference HTML of the CommonMark
// and GFM example suites. Iterative, so any tree depth is safe.
#pragma once

#include <string>

#include "markdown/mdast.h"

namespace vellum::markdown::testing {

std::string render_html(const Node* root);

}  // namespace vellum::markdown::testing
