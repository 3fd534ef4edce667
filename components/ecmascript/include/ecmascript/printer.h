// Prints an ECMAScript tree (JSX included) as source text: one statement per
// line, blocks indented by four spaces, "\n" line ends, every statement-ending
// semicolon, non-ASCII characters as they are.
#pragma once

#include <string>

#include "ecmascript/ast.h"

namespace vellum::ecmascript {

// Prints a Program, or any single node (an expression, a statement) on its own.
std::string print(const Node& node);

}  // namespace vellum::ecmascript
