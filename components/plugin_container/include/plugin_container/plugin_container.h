// Container directives: a run of top-level blocks from a paragraph starting
// with ":::type [title]" to a paragraph or line ending with ":::" becomes
//   <div class="vellum-directive type">
//     <div class="vellum-directive-title">title</div>
//     <div class="vellum-directive-content">...</div>
//   </div>
#pragma once

#include <string_view>

#include "hast/hast.h"
#include "utils/arena.h"

namespace vellum {

struct ContainerMeta {
  std::string_view type;
  std::string_view title;  // empty when none was written
};

// Type and title from the first line of an opening paragraph's first text,
// e.g. ":::warning Read this" or ":::info{title='Hello'}". Views into `text`.
ContainerMeta parse_container_meta(std::string_view text);

// The title held by a text that begins with "title=": up to the matching quote
// when quoted, else up to the last "}". Empty when nothing follows "title=".
std::string_view parse_title_attribute(std::string_view text);

// Scans only the root's direct children; does nothing for another top node.
// A container that is never closed leaves the tree exactly as it was.
void plugin_container(hast::Node& tree, Arena& arena);

}  // namespace vellum
