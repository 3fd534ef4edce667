// Heading ids and self-links: every heading among the root's direct children
// gets an `id` (a custom id, or the slug of its text) and a trailing
// <a class="header-anchor" aria-hidden="true" href="#id">#</a>.
#pragma once

#include "hast/hast.h"
#include "utils/arena.h"

namespace vellum {

// Changes the tree in place; does nothing unless the top node is a root with
// children. Headings nested below the root's children are not touched.
void plugin_header_anchor(hast::Node& tree, Arena& arena);

}  // namespace vellum
