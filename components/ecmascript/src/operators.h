// Every operator once: its text and the level it binds at. The parser reads an
// operator's level from here and the printer decides parentheses from the same
// levels, so the two cannot disagree; operator_text reads the texts.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "ecmascript/ast.h"

namespace vellum::ecmascript {

// Binding levels, lowest first. An operator binds tighter the higher its
// level. The printer prints an expression at the level of the context it sits
// in, and wraps a node whose own level is no higher in parentheses.
enum class Level : std::uint8_t {
  // Zero, and the level of no operator in the tables below. The expression parser relies on that:
  // it uses Lowest both as the mark for "not a binary operator" and as the starting minimum that
  // every real operator exceeds.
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

// One step down lets a node of the given level itself stand without parentheses: below(Level::Add)
// is Shift, and an Add node is higher than Shift. The argument must be above Lowest, since there
// is no enumerator under zero.
constexpr Level below(Level level) { return static_cast<Level>(static_cast<std::uint8_t>(level) - 1); }

// One table row. The text views a string literal, which lives as long as the program, so rows and
// references to them can be passed around freely.
template <class Op>
struct OperatorInfo {
  Op op;
  std::string_view text;
  Level level;
};

// In the order of the enumerations of ast.h (checked below).
inline constexpr OperatorInfo<BinaryOperator> kBinaryOperators[] = {
    {BinaryOperator::Equal, "==", Level::Equals},
    {BinaryOperator::NotEqual, "!=", Level::Equals},
    {BinaryOperator::StrictEqual, "===", Level::Equals},
    {BinaryOperator::StrictNotEqual, "!==", Level::Equals},
    {BinaryOperator::Less, "<", Level::Compare},
    {BinaryOperator::LessEqual, "<=", Level::Compare},
    {BinaryOperator::Greater, ">", Level::Compare},
    {BinaryOperator::GreaterEqual, ">=", Level::Compare},
    {BinaryOperator::ShiftLeft, "<<", Level::Shift},
    {BinaryOperator::ShiftRight, ">>", Level::Shift},
    {BinaryOperator::ShiftRightUnsigned, ">>>", Level::Shift},
    {BinaryOperator::Add, "+", Level::Add},
    {BinaryOperator::Subtract, "-", Level::Add},
    {BinaryOperator::Multiply, "*", Level::Multiply},
    {BinaryOperator::Divide, "/", Level::Multiply},
    {BinaryOperator::Remainder, "%", Level::Multiply},
    {BinaryOperator::Exponent, "**", Level::Exponent},
    {BinaryOperator::BitOr, "|", Level::BitwiseOr},
    {BinaryOperator::BitXor, "^", Level::BitwiseXor},
    {BinaryOperator::BitAnd, "&", Level::BitwiseAnd},
    {BinaryOperator::In, "in", Level::Compare},
    {BinaryOperator::Instanceof, "instanceof", Level::Compare},
};

inline constexpr OperatorInfo<LogicalOperator> kLogicalOperators[] = {
    {LogicalOperator::Or, "||", Level::LogicalOr},
    {LogicalOperator::And, "&&", Level::LogicalAnd},
    {LogicalOperator::Nullish, "??", Level::Nullish},
};

// All rows share one level because assignments group by right recursion in the parser, not by
// comparing levels. The backslash in the last row keeps the three characters from being read as
// the trigraph for a number sign; the string itself holds no backslash.
inline constexpr OperatorInfo<AssignmentOperator> kAssignmentOperators[] = {
    {AssignmentOperator::Assign, "=", Level::Assign},
    {AssignmentOperator::AddAssign, "+=", Level::Assign},
    {AssignmentOperator::SubtractAssign, "-=", Level::Assign},
    {AssignmentOperator::MultiplyAssign, "*=", Level::Assign},
    {AssignmentOperator::DivideAssign, "/=", Level::Assign},
    {AssignmentOperator::RemainderAssign, "%=", Level::Assign},
    {AssignmentOperator::ExponentAssign, "**=", Level::Assign},
    {AssignmentOperator::ShiftLeftAssign, "<<=", Level::Assign},
    {AssignmentOperator::ShiftRightAssign, ">>=", Level::Assign},
    {AssignmentOperator::ShiftRightUnsignedAssign, ">>>=", Level::Assign},
    {AssignmentOperator::BitOrAssign, "|=", Level::Assign},
    {AssignmentOperator::BitXorAssign, "^=", Level::Assign},
    {AssignmentOperator::BitAndAssign, "&=", Level::Assign},
    {AssignmentOperator::OrAssign, "||=", Level::Assign},
    {AssignmentOperator::AndAssign, "&&=", Level::Assign},
    {AssignmentOperator::NullishAssign, "?\?=", Level::Assign},
};

inline constexpr OperatorInfo<UnaryOperator> kUnaryOperators[] = {
    {UnaryOperator::Minus, "-", Level::Prefix},
    {UnaryOperator::Plus, "+", Level::Prefix},
    {UnaryOperator::Not, "!", Level::Prefix},
    {UnaryOperator::BitNot, "~", Level::Prefix},
    {UnaryOperator::Typeof, "typeof", Level::Prefix},
    {UnaryOperator::Void, "void", Level::Prefix},
    {UnaryOperator::Delete, "delete", Level::Prefix},
};

// Prefix updates bind at Level::Prefix, postfix ones at Level::Postfix.
inline constexpr OperatorInfo<UpdateOperator> kUpdateOperators[] = {
    {UpdateOperator::Increment, "++", Level::Prefix},
    {UpdateOperator::Decrement, "--", Level::Prefix},
};

namespace operators_detail {
// Lookup uses the enumerator's value as the array index, so row i must hold the enumerator with
// value i. Taking the array by reference lets N be deduced and the whole check run at compile
// time. Swapping the first two logical rows would put value 1 at index 0 and fail the build.
template <class Op, std::size_t N>
constexpr bool in_enum_order(const OperatorInfo<Op> (&table)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    if (static_cast<std::size_t>(table[i].op) != i) return false;
  }
  return true;
}
}  // namespace operators_detail

// Order alone would also accept a table cut short, so the size is tied to the last enumerator:
// Instanceof is 21 and the table has 22 rows. An enumerator appended after it must be named here
// too, or the check still compares against the old end.
static_assert(operators_detail::in_enum_order(kBinaryOperators) &&
              std::size(kBinaryOperators) == std::size_t(BinaryOperator::Instanceof) + 1);
static_assert(operators_detail::in_enum_order(kLogicalOperators) &&
              std::size(kLogicalOperators) == std::size_t(LogicalOperator::Nullish) + 1);
static_assert(operators_detail::in_enum_order(kAssignmentOperators) &&
              std::size(kAssignmentOperators) == std::size_t(AssignmentOperator::NullishAssign) + 1);
static_assert(operators_detail::in_enum_order(kUnaryOperators) &&
              std::size(kUnaryOperators) == std::size_t(UnaryOperator::Delete) + 1);
static_assert(operators_detail::in_enum_order(kUpdateOperators) &&
              std::size(kUpdateOperators) == std::size_t(UpdateOperator::Decrement) + 1);

// Picks the table from the static type of the operator, so just one return is compiled for each
// instantiation and the return type may differ between them. A type matching none of the tests
// falls to the update table. The index is not range checked, so op must be a real enumerator.
template <class Op>
constexpr const auto& operator_info(Op op) {
  if constexpr (std::is_same_v<Op, BinaryOperator>) return kBinaryOperators[static_cast<std::size_t>(op)];
  else if constexpr (std::is_same_v<Op, LogicalOperator>) return kLogicalOperators[static_cast<std::size_t>(op)];
  else if constexpr (std::is_same_v<Op, AssignmentOperator>) return kAssignmentOperators[static_cast<std::size_t>(op)];
  else if constexpr (std::is_same_v<Op, UnaryOperator>) return kUnaryOperators[static_cast<std::size_t>(op)];
  else return kUpdateOperators[static_cast<std::size_t>(op)];
}

// Short form for the two operator kinds that take part in precedence climbing; other kinds go
// through operator_info.
constexpr Level level_of(BinaryOperator op) { return operator_info(op).level; }
constexpr Level level_of(LogicalOperator op) { return operator_info(op).level; }

}  // namespace vellum::ecmascript
