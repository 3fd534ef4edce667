// Prints an ECMAScript tree (JSX included) as source text: one statement per
// line, blocks indented by four spaces, "\n" line ends, every statement-ending
// semicolon, non-ASCII characters as they are. Comments are not printed.
//
// Literals with raw text are written as that text; without it, strings are
// double-quoted with the escapes they need, numbers take their shortest form
// that reads back as the same value (Infinity as `1e999`, NaN as `0 / 0`).
// JSX text is written from its raw text, so JSX whitespace round-trips exactly.
// Parentheses are added wherever the tree's shape needs them; the printed text
// parses back to the same tree.
#pragma once

#include <string>

#include "ecmascript/ast.h"
#include "utils/result.h"

namespace vellum::ecmascript {

// Prints a Program, or any single node (an expression, a statement) on its own.
// Trees nested deeper than the printer follows (far deeper than the parser
// builds) have their too-deep parts left out; print_checked reports that.
std::string print(const Node& node);

// Like print, but fails with "Nesting too deep to print" instead of leaving
// parts out.
Result<std::string> print_checked(const Node& node);

}  // namespace vellum::ecmascript
