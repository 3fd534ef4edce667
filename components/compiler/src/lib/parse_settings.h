// The Markdown parse settings of a compilation, chosen by file kind.
#pragma once

#include <string_view>

#include "markdown/parse.h"

namespace vellum {

// A path is an MDX file when it is longer than three bytes and ends in ".mdx"
// (bytes, case-sensitive).
bool is_mdx_path(std::string_view filepath);

// CommonMark (Markdown files) or the MDX base set, each with frontmatter and the
// six GFM constructs forced on, math off, and single-tilde strikethrough off.
markdown::ParseSettings parse_settings_for(std::string_view filepath);

}  // namespace vellum
