/*
 * Turns an ECMAScript syntax tree back into source text. The public functions set up a Printer
 * over a string or mapped output, hand it the root through any(), and read the depth flag before
 * the printer is destroyed, because its end is what finishes the text. any() routes a node by kind
 * to the statement, class member, JSX or expression printers, which share the leaf printers here
 * for literals and property keys. needs_parens decides on parentheses from the level the
 * surroundings demand, a set of flags and the current output offset, so text has to be appended
 * strictly in order.
 */
#include "ecmascript/printer.h"

#include <algorithm>
#include <cmath>

#include "printer_impl.h"
#include "printer_literals.h"

namespace vellum::ecmascript {

using printer_detail::Printer;

namespace {

// too_deep must point at a bool, since it is written unconditionally, while places may stay null.
// size_hint only affects the reservation: 0 still reserves 16384 bytes and 100000 reserves 100000.
std::string print_into_buffer(const Node& node, const StackGuard& stack, bool* too_deep,
                              std::vector<PrintedPlace>* places = nullptr, std::size_t size_hint = 0) {
  std::string out;
  out.reserve(std::max<std::size_t>(size_hint, 16 * 1024));
  {
    Printer printer(out, stack, places);  // the text has its length once the printer ends
    printer.any(&node);
    *too_deep = printer.too_deep();
  }
  return out;
}

}  // namespace

// The depth flag is dropped here, so a caller that has to know whether the whole tree was printed
// needs print_checked.
std::string print(const Node& node, const StackGuard& stack) {
  bool too_deep = false;
  return print_into_buffer(node, stack, &too_deep);
}

Result<std::string> print_checked(const Node& node, const StackGuard& stack, std::size_t size_hint) {
  bool too_deep = false;
  std::string out = print_into_buffer(node, stack, &too_deep, nullptr, size_hint);
  // The partial string is discarded on this path, so a caller gets either an Error or the text of
  // a tree that stayed within the depth limit.
  if (too_deep) return Error{"Nesting too deep to print"};
  return out;
}

Status print_checked(const Node& node, MappedText& out, const StackGuard& stack) {
  bool too_deep = false;
  {
    Printer printer(out, stack);  // the text is finished once the printer ends
    printer.any(&node);
    too_deep = printer.too_deep();
  }
  // Text may already have gone to out by now and nothing here takes it back, so after an Error its
  // content must not be used as a full program.
  if (too_deep) return Error{"Nesting too deep to print"};
  return ok_status();
}

Result<std::string> print_checked(const Node& node, std::vector<PrintedPlace>& places, const StackGuard& stack) {
  bool too_deep = false;
  std::string out = print_into_buffer(node, stack, &too_deep, &places);
  // On an Error, places keeps the entries gathered so far although the text they point into is
  // gone.
  if (too_deep) return Error{"Nesting too deep to print"};
  return out;
}

namespace printer_detail {

// level says how tightly the surroundings bind, and a node is wrapped once level reaches its own.
// The start positions are compared with the current output offset, so this must be called before
// anything of the node, its own parenthesis included, is written.
bool Printer::needs_parens(const Node* node, Level level, unsigned flags) const {
  switch (node->kind) {
    // List items are printed at Level::Comma, so a sequence passed as a single argument comes out
    // as `f((a, b))`.
    case NodeKind::SequenceExpression: return level >= Level::Comma;
    case NodeKind::ArrowFunctionExpression:
    case NodeKind::YieldExpression: return level >= Level::Assign;
    case NodeKind::AssignmentExpression: {
      if (level >= Level::Assign) return true;
      // `{a} = b` where a statement or an arrow body begins would open a block;
      // the pattern itself may not be parenthesized, so the whole assignment is.
      const Node* left = as<AssignmentExpression>(node)->left;
      bool object_left = left->kind == NodeKind::ObjectPattern || left->kind == NodeKind::ObjectExpression;
      // The opening parenthesis moves the output offset, so the left side is no longer at the
      // start and gets no pair of its own: `({ a } = b)`.
      return object_left && (at(statement_start_) || at(arrow_body_start_));
    }
    case NodeKind::ConditionalExpression: return level >= Level::Conditional;
    case NodeKind::BinaryExpression: {
      BinaryOperator op = as<BinaryExpression>(node)->op;
      // In the first part of a for head a bare `in` would be read as a for-in loop, whatever its
      // precedence.
      if (op == BinaryOperator::In && (flags & kForbidIn)) return true;
      return level >= level_of(op);
    }
    case NodeKind::LogicalExpression: return level >= level_of(as<LogicalExpression>(node)->op);
    case NodeKind::UnaryExpression:
    case NodeKind::AwaitExpression: return level >= Level::Prefix;
    case NodeKind::UpdateExpression:
      return level >= (as<UpdateExpression>(node)->prefix ? Level::Prefix : Level::Postfix);
    // Without the parentheses `(a?.b).c` would turn into `a?.b.c`, which skips `.c` too when a is
    // null.
    case NodeKind::ChainExpression: return level >= Level::Postfix || (flags & kForbidCall);
    case NodeKind::CallExpression:
    case NodeKind::ImportExpression: return level >= Level::New || (flags & kForbidCall);
    // The test is on the offset, not on the parent, so it also catches an object at the far left
    // of a larger expression: the statement `({}).x` keeps its parentheses.
    case NodeKind::ObjectExpression: return at(statement_start_) || at(arrow_body_start_);
    case NodeKind::FunctionExpression:
    case NodeKind::ClassExpression: return at(statement_start_) || at(export_default_start_);
    case NodeKind::Identifier: {
      std::string_view name = as<Identifier>(node)->name;
      // `let [` cannot begin a statement or a for head, and `let`/`async` may
      // not begin the left side of for-of.
      if (name == "let") return at(statement_start_) || at(for_head_start_) || at(for_of_left_start_);
      if (name == "async") return at(for_of_left_start_);
      return false;
    }
    case NodeKind::Literal: {
      const auto* literal = as<Literal>(node);
      if (literal->literal_kind() != LiteralKind::Number) return false;
      if (literal->raw()) return (flags & kDotObject) && number_text_needs_parens_before_dot(*literal->raw());
      double value = literal->number_value();
      // NaN is tested first because it can carry a sign bit, and the sign before infinity so that
      // -Infinity counts as a negation.
      if (std::isnan(value)) return level >= Level::Multiply;  // printed as 0 / 0
      if (std::signbit(value)) return level >= Level::Prefix;  // printed as -x
      // No parentheses are needed even before a dot: a number with an exponent cannot take a
      // decimal point, so `1e999.x` is a member access.
      if (std::isinf(value)) return false;                     // printed as 1e999
      if (flags & kDotObject) {
        char buf[32];
        return number_text_needs_parens_before_dot({buf, format_number(value, buf)});
      }
      return false;
    }
    case NodeKind::JSXElement:
    case NodeKind::JSXFragment: return level >= Level::Postfix;
    default: return false;
  }
}

void Printer::note_place(const Node* node) {
  // Entries are ordered by output offset, with at most one per offset, and places_ must not be
  // null here. For `a + b` starting at source 10, the sum adds {0, 10} and the operand `a`, also
  // at output 0, only overwrites the source. A start of 0 counts as having no span.
  std::uint32_t source = node->span.start;
  if (!places_->empty() && places_->back().output == out_.size()) {
    // An inner node that begins where its parent does is the closer place.
    if (source != 0) places_->back().source = source;
    return;
  }
  // A node without a span ends the place before it; after another such node there is nothing to end.
  if (source == 0 && (places_->empty() || places_->back().source == 0)) return;
  // With source 0 this entry closes the previous range, so the text that follows is not attributed
  // to the earlier node.
  places_->push_back({out_.size(), source});
}

void Printer::sign_operator(std::string_view op) {
  // Two equal signs in a row would fuse into another operator: negating `-a` has to give `- -a`,
  // since `--a` is a decrement. Only the first character of op matters, so `+` before `++a` is
  // kept apart as well.
  if (!out_.empty() && out_.back() == op[0]) out_.push_back(' ');
  out_.append(op);
}

void Printer::number(const Literal* node) {
  double value = node->number_value();
  if (std::isnan(value)) {
    out_.append("0 / 0");
    return;
  }
  // signbit also catches negative zero, which a comparison with 0 would miss; it prints as `-0`.
  if (std::signbit(value)) {
    sign_operator("-");
    value = -value;
  }
  if (std::isinf(value)) {
    // The smallest literal that overflows to Infinity; it reads back as a literal.
    out_.append("1e999");
    return;
  }
  char buf[32];
  out_.append(buf, format_number(value, buf));
}

void Printer::literal(const Literal* node) {
  // A non-empty raw is copied as it stands, so a number whose raw is `0x10` keeps that spelling.
  // An empty raw falls through to the value.
  if (OptionalText raw = node->raw(); raw && !raw->empty()) {
    out_.append(*raw);
    return;
  }
  switch (node->literal_kind()) {
    case LiteralKind::String: append_string_literal(out_, node->string_value()); return;
    case LiteralKind::Number: number(node); return;
    case LiteralKind::Boolean: out_.append(node->boolean_value() ? "true" : "false"); return;
    case LiteralKind::Null: out_.append("null"); return;
    case LiteralKind::BigInt:
      out_.append(node->string_value().empty() ? std::string_view("0") : node->string_value());
      out_.push_back('n');
      return;
    case LiteralKind::RegExp:
      out_.push_back('/');
      // An empty pattern would read as a comment.
      out_.append(node->string_value().empty() ? std::string_view("(?:)") : node->string_value());
      out_.push_back('/');
      out_.append(node->flags());
      return;
  }
}

void Printer::property_key(const Node* key, bool computed) {
  if (computed) {
    out_.push_back('[');
    // A computed key takes one assignment expression, so at Level::Comma a sequence becomes `[(a,
    // b)]`.
    expression(key, Level::Comma, kNoFlags);
    out_.push_back(']');
    return;
  }
  switch (key->kind) {
    case NodeKind::Identifier: out_.append(as<Identifier>(key)->name); return;
    case NodeKind::PrivateIdentifier:
      out_.push_back('#');
      out_.append(as<PrivateIdentifier>(key)->name);
      return;
    case NodeKind::Literal: {
      const auto* literal = as<Literal>(key);
      bool plain_key = literal->raw() || literal->literal_kind() != LiteralKind::Number ||
                       (!std::isnan(literal->number_value()) && !std::signbit(literal->number_value()));
      if (!plain_key) {
        // NaN and negative numbers print as expressions, which only a computed key can hold.
        property_key(key, true);
        return;
      }
      this->literal(literal);
      return;
    }
    default: expression(key, Level::Comma, kNoFlags); return;
  }
}

void Printer::program(const Program* node) {
  for (const Node* item : node->body) statement(item);
}

void Printer::any(const Node* node) {
  switch (node->kind) {
    case NodeKind::Program: program(as<Program>(node)); return;
    case NodeKind::ExpressionStatement:
    case NodeKind::BlockStatement:
    case NodeKind::EmptyStatement:
    case NodeKind::DebuggerStatement:
    case NodeKind::WithStatement:
    case NodeKind::ReturnStatement:
    case NodeKind::LabeledStatement:
    case NodeKind::BreakStatement:
    case NodeKind::ContinueStatement:
    case NodeKind::IfStatement:
    case NodeKind::SwitchStatement:
    case NodeKind::ThrowStatement:
    case NodeKind::TryStatement:
    case NodeKind::WhileStatement:
    case NodeKind::DoWhileStatement:
    case NodeKind::ForStatement:
    case NodeKind::ForInStatement:
    case NodeKind::ForOfStatement:
    case NodeKind::FunctionDeclaration:
    case NodeKind::VariableDeclaration:
    case NodeKind::ClassDeclaration:
    case NodeKind::ImportDeclaration:
    case NodeKind::ExportNamedDeclaration:
    case NodeKind::ExportDefaultDeclaration:
    case NodeKind::ExportAllDeclaration: statement(node); return;
    case NodeKind::MethodDefinition:
    case NodeKind::PropertyDefinition:
    case NodeKind::StaticBlock: class_member(node); return;
    case NodeKind::Property: property(as<Property>(node)); return;
    case NodeKind::JSXAttribute:
    case NodeKind::JSXSpreadAttribute: jsx_attribute(node); return;
    case NodeKind::JSXText:
    case NodeKind::JSXExpressionContainer:
    case NodeKind::JSXSpreadChild: jsx_child(node); return;
    case NodeKind::JSXIdentifier:
    case NodeKind::JSXMemberExpression:
    case NodeKind::JSXNamespacedName: jsx_name(node); return;
    case NodeKind::TemplateElement: out_.append(as<TemplateElement>(node)->raw); return;
    case NodeKind::VariableDeclarator: {
      const auto* declarator = as<VariableDeclarator>(node);
      expression(declarator->id, Level::Comma, kNoFlags);
      if (declarator->init) {
        out_.append(" = ");
        expression(declarator->init, Level::Comma, kNoFlags);
      }
      return;
    }
    case NodeKind::ImportSpecifier:
    case NodeKind::ImportDefaultSpecifier:
    case NodeKind::ImportNamespaceSpecifier:
    case NodeKind::ExportSpecifier:
    case NodeKind::SwitchCase:
    case NodeKind::CatchClause:
    case NodeKind::ClassBody:
    case NodeKind::JSXOpeningElement:
    case NodeKind::JSXClosingElement:
    case NodeKind::JSXOpeningFragment:
    case NodeKind::JSXClosingFragment:
    case NodeKind::JSXEmptyExpression:
      // Parts that only mean something inside their parent print nothing alone.
      return;
    // At Level::Lowest the precedence checks add no parentheses around a root expression, so a
    // sequence prints as `a, b`.
    default: expression(node, Level::Lowest, kNoFlags); return;
  }
}

}  // namespace printer_detail
}  // namespace vellum::ecmascript
