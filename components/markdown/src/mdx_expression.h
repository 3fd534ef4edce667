// Brace expressions: "{" ... "}" with braces balanced by counting them alone
// (strings and comments inside are not special, as the ECMAScript parse of the
// value comes later).
#pragma once

#include <cstddef>
#include <string_view>

#include "markdown/mdast.h"
#include "mdx_input.h"

namespace vellum::markdown {

struct MdxBraces {
  std::string_view value;  // the text between the braces
  ArenaVector<Stop> stops;
  std::size_t end = 0;     // just past the closing brace
};

inline constexpr std::string_view kMdxExpressionEof =
    "Unexpected end of file in expression, expected a corresponding closing brace for `{`";
inline constexpr std::string_view kMdxExpressionLazy =
    "Unexpected lazy line in expression in container, expected line to be prefixed with `>` when in a "
    "block quote, whitespace when in a list, etc";
inline constexpr std::string_view kMdxJsxLazy =
    "Unexpected lazy line in jsx in container, expected line to be prefixed with `>` when in a block "
    "quote, whitespace when in a list, etc";

// Scans the expression whose "{" is at open. False when it fails (the failure
// is recorded in the context).
bool mdx_scan_braces(ParseContext& context, const MdxInput& input, std::size_t open, MdxBraces& out);

}  // namespace vellum::markdown
