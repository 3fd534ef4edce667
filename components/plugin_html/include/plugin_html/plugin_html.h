// The HTML tree written as one HTML text: elements and text only (MDX nodes,
// comments, doctypes, script and style contribute nothing), class names
// dropped, every element closed.
#pragma once

#include <string>

#include "hast/hast.h"
#include "utils/mapped_text.h"

namespace vellum {

// Text values are escaped (& < >) so that code examples stay text, attribute
// values (& < > "), so that URLs, titles and alt texts stay well-formed. Works
// without recursion, so any depth of tree is safe.
std::string plugin_html(const hast::Node& node);
// The same into `out`, made here with pages from `blocks` (see MappedText).
void plugin_html(const hast::Node& node, ArenaBlocks& blocks, MappedText& out);

}  // namespace vellum
