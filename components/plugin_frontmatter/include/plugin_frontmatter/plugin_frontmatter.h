// YAML frontmatter as JSON text; the frontmatter node leaves the tree.
#pragma once

#include <string>
#include <string_view>

#include "markdown/mdast.h"
#include "utils/arena.h"
#include "utils/result.h"

namespace vellum {

// Removes the (last) top-level yaml node from the root and returns its value
// as compact JSON, "{}" when there is none or it is empty. Fails only for text
// that is not one valid YAML document, or holds what JSON cannot (a mapping as
// a key, nesting deeper than JSON writers take, an alias explosion); the
// failure is placed at the frontmatter block.
Result<std::string> plugin_frontmatter(markdown::Node& root);

// The YAML-to-JSON step alone: one YAML document as compact JSON text, keys in
// document order. A text of only comments or white space is null.
Result<std::string> yaml_to_json(std::string_view yaml);

}  // namespace vellum
