// Links to other sites open in a new browsing context without access to the
// opener: every element "a" whose href starts with "http://" or "https://"
// gets target="_blank" and rel="noopener noreferrer" appended.
#pragma once

#include "hast/hast.h"
#include "utils/arena.h"

namespace vellum {

// Visits the whole tree, JSX elements' children included; JSX elements named
// "a" themselves are left as the author wrote them.
void plugin_external_link(hast::Node& tree, Arena& arena);

// The same for one element "a", for a walk that visits the links anyway;
// `href` is the element's "href" pair, when the walk has found it (null when
// the element has none).
void mark_external_link(hast::Node& link, Arena& arena);
void mark_external_link(hast::Node& link, const hast::Property* href, Arena& arena);

}  // namespace vellum
