// ESTree JSON of a tree, in the shape acorn (with acorn-jsx) prints: the same
// node types, field names and null fields, so the two can be compared.
#pragma once

#include <cstdint>
#include <string>

#include "ecmascript/ast.h"

namespace vellum::ecmascript {

// `position_offset` is subtracted from every span edge (pass the parser's
// start position to get 0-based byte offsets). Strings are written as JSON
// text; lone surrogates held as WTF-8 become \uXXXX escapes.
std::string to_estree_json(const Node& node, std::uint32_t position_offset = 0);

}  // namespace vellum::ecmascript
