// Heading ids and self-links: every heading among the root's direct children
// gets an `id` (a custom id, or the slug of its text) and a trailing
// <a class="header-anchor" aria-hidden="true" href="#id">#</a>.
#pragma once

#include "hast/hast.h"
#include "slugger/slug_log.h"
#include "utils/arena.h"

namespace vellum {

// Changes the tree in place; does nothing unless the top node is a root with
// children. Headings nested below the root's children are not touched. With
// the table of contents' log, a heading whose text matches the one logged at
// its place takes the logged id instead of being slugged again; the ids are
// the same either way. Such an id and its link view the log's text, so the
// log must outlive the tree and whatever is made from it.
void plugin_header_anchor(hast::Node& tree, Arena& arena, const SlugLog* log = nullptr);

}  // namespace vellum
