// Link normalization, the link list and image imports, in one walk over the
// HTML tree: document-relative Markdown links become site paths without the
// ".md"/".mdx" extension, every link target is listed in document order, and
// local images become JSX <img src={image_N}> with `import image_N from "...";`
// statements at the front of the root.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "hast/hast.h"
#include "utils/arena.h"

namespace vellum {

// The normalized form of one link or image URL; `root` and `filepath` are
// file-system paths with "/" as separator. A "../" that climbs above the root
// writes one "Warning: The link is invalid: ..." line to standard output.
std::string normalize_url(std::string_view url, std::string_view root, std::string_view filepath);

// Changes the tree in place and returns the normalized href of every link
// element outside JSX components, in document order, duplicates kept. The
// image imports are inserted only when the top node is a root.
std::vector<std::string> plugin_normalize_link(hast::Node& tree, std::string_view root, std::string_view filepath,
                                               Arena& arena);

}  // namespace vellum
