// The printer's context: the level an expression is printed at (operators.h)
// and the flags that travel down the left edge of an expression.
#pragma once

#include "operators.h"

namespace vellum::ecmascript::printer_detail {

// Context flags that travel down the left edge of an expression.
enum Flag : unsigned {
  kNoFlags = 0,
  kForbidIn = 1u << 0,    // inside a for-statement head: a bare `in` would end the init
  kForbidCall = 1u << 1,  // inside a `new` callee: a call would take the `new`'s arguments
  kDotObject = 1u << 2,   // object of a `.name` member: an integer literal needs parentheses
};

}  // namespace vellum::ecmascript::printer_detail
