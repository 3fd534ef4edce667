// Operator precedence levels of the printer, lowest first. An expression is
// printed at a level: the level of the context it sits in. A node whose own
// operator binds no tighter than that level is wrapped in parentheses.
#pragma once

#include <cstdint>

#include "ecmascript/ast.h"

namespace vellum::ecmascript::printer_detail {

enum class Level : std::uint8_t {
  Lowest,
  Comma,
  Spread,
  Yield,
  Assign,
  Conditional,
  Nullish,
  LogicalOr,
  LogicalAnd,
  BitwiseOr,
  BitwiseXor,
  BitwiseAnd,
  Equals,
  Compare,
  Shift,
  Add,
  Multiply,
  Exponent,
  Prefix,
  Postfix,
  New,
  Call,
  Member,
};

constexpr Level below(Level level) { return static_cast<Level>(static_cast<std::uint8_t>(level) - 1); }

constexpr Level level_of(BinaryOperator op) {
  switch (op) {
    case BinaryOperator::Equal:
    case BinaryOperator::NotEqual:
    case BinaryOperator::StrictEqual:
    case BinaryOperator::StrictNotEqual: return Level::Equals;
    case BinaryOperator::Less:
    case BinaryOperator::LessEqual:
    case BinaryOperator::Greater:
    case BinaryOperator::GreaterEqual:
    case BinaryOperator::In:
    case BinaryOperator::Instanceof: return Level::Compare;
    case BinaryOperator::ShiftLeft:
    case BinaryOperator::ShiftRight:
    case BinaryOperator::ShiftRightUnsigned: return Level::Shift;
    case BinaryOperator::Add:
    case BinaryOperator::Subtract: return Level::Add;
    case BinaryOperator::Multiply:
    case BinaryOperator::Divide:
    case BinaryOperator::Remainder: return Level::Multiply;
    case BinaryOperator::Exponent: return Level::Exponent;
    case BinaryOperator::BitOr: return Level::BitwiseOr;
    case BinaryOperator::BitXor: return Level::BitwiseXor;
    case BinaryOperator::BitAnd: return Level::BitwiseAnd;
  }
  return Level::Lowest;
}

constexpr Level level_of(LogicalOperator op) {
  switch (op) {
    case LogicalOperator::Or: return Level::LogicalOr;
    case LogicalOperator::And: return Level::LogicalAnd;
    case LogicalOperator::Nullish: return Level::Nullish;
  }
  return Level::Lowest;
}

// Context flags that travel down the left edge of an expression.
enum Flag : unsigned {
  kNoFlags = 0,
  kForbidIn = 1u << 0,    // inside a for-statement head: a bare `in` would end the init
  kForbidCall = 1u << 1,  // inside a `new` callee: a call would take the `new`'s arguments
  kDotObject = 1u << 2,   // object of a `.name` member: an integer literal needs parentheses
};

}  // namespace vellum::ecmascript::printer_detail
