// The Markdown parse settings of a compilation, chosen by file kind, and the
// check MDX parsing asks about import/export blocks: our tools parse with them
// to see a document as the compiler does.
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

// Answers the Markdown parser for the text of an import/export block collected
// so far, with the compiler's ECMAScript parser; usable as
// markdown::ParseSettings::esm_check.
markdown::EsmCheckSignal check_esm(std::string_view text);

}  // namespace vellum
