// ECMAScript 2022 parser with JSX: scripts, modules, and one expression.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ecmascript/ast.h"
#include "utils/arena.h"
#include "utils/diagnostic.h"
#include "utils/stack_guard.h"

namespace vellum::ecmascript {

enum class Goal : std::uint8_t {
  Script,
  Module,
  // One expression (commas included) from the start of the text; parsing stops
  // at the first token that cannot continue it and leaves the rest to the caller.
  Expression,
};

struct ParseOptions {
  Goal goal = Goal::Module;
  // Added to every byte offset in spans: with 1, the byte at offset o has position o + 1.
  std::uint32_t start_position = 0;
  bool jsx = true;
  // Keep parentheses as ParenthesizedExpression nodes instead of dropping them.
  bool preserve_parens = false;
  // Report `export {x}` of a name the text never declares. A text that is one
  // piece of a larger module (an MDX import/export block, whose names may be
  // declared by another block) turns this off.
  bool report_undefined_exports = true;
  // The compilation's stack guard; without one the parse reads the stack
  // bounds itself. Running out of stack stops the parse like kMaxNestingDepth.
  const StackGuard* stack = nullptr;
};

// Problems are diagnostics placed at byte offsets of `source` itself (the
// start position is not added to them, unlike spans); each message is a
// description a person can act on.
struct ParseResult {
  Node* node = nullptr;  // Program for Script and Module, the expression for Expression
  bool ok = false;       // false: `error` holds why parsing stopped and node is null
  Diagnostic error;
  // Problems that did not stop the parse (early errors such as a duplicate
  // export); callers that need a valid program treat a non-empty list as failure.
  std::vector<Diagnostic> recoverable_errors;
};

// Parses `source` (UTF-8; invalid bytes are reported, never read past) into
// nodes allocated in `arena`. Never throws; every problem is in the result.
ParseResult parse(std::string_view source, const ParseOptions& options, Arena& arena);

// Nested constructs deeper than this stop the parse with an error instead of
// exhausting the stack. A level is one bracket, block, function, JSX element,
// prefix operator or right-nested operand; chains that build left-nested trees
// (a.b.c..., a + b + c...) count one level per link, so every tree the parser
// returns can be walked recursively by its consumers.
inline constexpr std::uint32_t kMaxNestingDepth = 1000;

}  // namespace vellum::ecmascript
