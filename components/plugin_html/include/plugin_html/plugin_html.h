// The HTML tree written as one HTML text: elements and text only (MDX nodes,
// comments, doctypes, script and style contribute nothing), class names
// dropped, every element closed.
#pragma once

#include <cstddef>
#include <string>

#include "hast/hast.h"
#include "utils/mapped_text.h"

namespace vellum {

// Text values are escaped (& < >) so that code examples stay text, attribute
// values (& < > "), so that URLs, titles and alt texts stay well-formed. Works
// without recursion, so any depth of tree is safe.
std::string plugin_html(const hast::Node& node);
// The same into `out`, made here with pages from `blocks` (see MappedText).
// How long the HTML of a document of `text_size` bytes is likely to be: most
// pages' HTML is up to a fifth longer than their text, a page dense with
// inline markup's nearly twice as long.
constexpr std::size_t expected_html_size(std::size_t text_size) { return 2 * text_size + 256; }
void plugin_html(const hast::Node& node, ArenaBlocks& blocks, MappedText& out);

}  // namespace vellum
