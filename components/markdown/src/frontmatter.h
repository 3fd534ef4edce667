// YAML ("---") and TOML ("+++") frontmatter: only as the very first lines of a document.
#pragma once

#include <cstddef>
#include <string_view>

#include "markdown/mdast.h"
#include "utils/arena.h"

namespace vellum::markdown {

struct Frontmatter {
  Node* node = nullptr;      // yaml or toml; nullptr when the document has none
  std::size_t resume = 0;    // document offset where block parsing continues
  std::uint32_t resume_line = 1;
};

// An opening fence line that is exactly three dashes (or plus signs), optionally
// followed by spaces and tabs, and a later line of the same form closing it. An
// unclosed fence is no frontmatter. start: offset of the first line's content
// (past a byte order mark).
Frontmatter parse_frontmatter(std::string_view document, std::size_t start, Arena& arena);

}  // namespace vellum::markdown
