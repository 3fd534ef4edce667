// The JSX tag tokenizer: one opening, closing or self-closing tag (or fragment
// tag) with its name and attributes. Whitespace and line endings may separate
// the tokens of a tag; comments inside tags are not supported.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "markdown/mdast.h"
#include "mdx_input.h"

namespace vellum::markdown {

struct MdxTag {
  enum class Kind : std::uint8_t { Open, Close, SelfClosing };
  Kind kind = Kind::Open;
  std::optional<std::string_view> name;  // absent for a fragment
  ArenaVector<JsxAttribute*> attributes;
  std::size_t start = 0;  // the "<"
  std::size_t end = 0;    // just past the ">"
};

// Scans the tag whose "<" is at start. False when the tag is malformed; the
// failure (with its place) is recorded in the context.
bool mdx_scan_jsx_tag(ParseContext& context, const MdxInput& input, std::size_t start, MdxTag& out);

}  // namespace vellum::markdown
