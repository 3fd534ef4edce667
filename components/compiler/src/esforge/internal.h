// Pieces shared by the fragment parses of this folder.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ecmascript/parser.h"
#include "markdown/mdast.h"
#include "utils/diagnostic.h"

namespace vellum::esforge {

// A problem placed in the fragment's value, placed in the document instead:
// its offsets go through the stops; a start the stops cannot map leaves it
// without a place.
Diagnostic place_in_document(Diagnostic problem, std::span<const markdown::Stop> stops);

// 0-based offset of a span edge counted from 1 (0 stays 0), less a prefix.
inline std::size_t edge_offset(std::uint32_t edge, std::uint32_t prefix = 0) {
  std::uint32_t offset = edge == 0 ? 0 : edge - 1;
  return offset > prefix ? offset - prefix : 0;
}

// Every fragment is parsed with JSX and positions counted from 1.
inline ecmascript::ParseOptions fragment_parse_options(ecmascript::Goal goal, const StackGuard& stack) {
  ecmascript::ParseOptions options;
  options.stack = &stack;
  options.goal = goal;
  options.start_position = 1;
  options.jsx = true;
  // An expression keeps its parentheses so that its span covers them: the
  // text after it is checked from the end of that span.
  options.preserve_parens = goal == ecmascript::Goal::Expression;
  // All import/export blocks of a document form one module: a name one block
  // exports may be declared by another.
  options.report_undefined_exports = false;
  return options;
}

}  // namespace vellum::esforge
