// The block pass: one walk over the lines of the document that builds the tree
// of container and leaf blocks (CommonMark with the GFM block extensions and
// frontmatter), followed by the inline pass over every leaf once all link and
// footnote definitions are known.
#pragma once

#include "inline.h"
#include "markdown/mdast.h"

namespace vellum::markdown {

// Containers are opened only up to this depth so that leaves and their inline
// content stay within kMaxTreeDepth; a container marker beyond it is paragraph text.
inline constexpr std::uint32_t kMaxContainerDepth = kMaxTreeDepth - 16;

// Returns the root. Fails only when an inline construct set context.error.
Node* parse_blocks(ParseContext& context);

}  // namespace vellum::markdown
