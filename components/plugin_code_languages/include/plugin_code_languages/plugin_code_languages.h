// The distinct languages of a document's top-level fenced code blocks.
#pragma once

#include <string>
#include <vector>

#include "markdown/mdast.h"

namespace vellum {

// Languages are compared exactly as written (no case change, no aliases).
// The list is a set: callers must not rely on its order.
std::vector<std::string> plugin_code_languages(const markdown::Node& root);

}  // namespace vellum
