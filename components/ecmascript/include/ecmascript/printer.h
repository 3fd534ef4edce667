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

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ecmascript/ast.h"
#include "utils/mapped_text.h"
#include "utils/result.h"
#include "utils/stack_guard.h"

namespace vellum::ecmascript {

// Prints a Program, or any single node (an expression, a statement) on its own.
// Trees nested deeper than the printer follows (far deeper than the parser
// builds, or deeper than the stack left by the guard allows) have their
// too-deep parts left out; print_checked reports that.
std::string print(const Node& node, const StackGuard& stack = StackGuard());

// Like print, but fails with "Nesting too deep to print" instead of leaving
// parts out. size_hint, when given, is room reserved for the text at once
// (a close guess spares the copies of growing the buffer step by step).
Result<std::string> print_checked(const Node& node, const StackGuard& stack = StackGuard(),
                                  std::size_t size_hint = 0);

// The same into `out`, a MappedText made for it: a long text then takes the
// pages its compilation has already written.
Status print_checked(const Node& node, MappedText& out, const StackGuard& stack = StackGuard());

// Where a node's text begins in the output, and the node's span start there
// (0 for a node without one): the stuff of a source map. One place is noted
// per statement, expression, JSX attribute and JSX text, in output order;
// consecutive nodes without a span give one place.
struct PrintedPlace {
  std::size_t output = 0;
  std::uint32_t source = 0;
};

// print_checked, also noting the places of the printed nodes.
Result<std::string> print_checked(const Node& node, std::vector<PrintedPlace>& places,
                                  const StackGuard& stack = StackGuard());

}  // namespace vellum::ecmascript
