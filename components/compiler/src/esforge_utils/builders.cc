/*
 * Turns plain names and values into arena-allocated ECMAScript and JSX nodes, and reads JSX member
 * names back into text. The central decision is whether a piece of text can stand as an
 * identifier: is_identifier_name answers it, and the member and key builders fall back to a string
 * literal when it says no. Dotted text becomes a left-nested chain of member nodes, in an
 * ECMAScript and a JSX form. Names and strings are copied into the arena, so the nodes do not
 * depend on the caller's text staying alive.
 */
#include "esforge_utils/builders.h"

#include <algorithm>

#include "unicode/unicode.h"

namespace vellum::esforge_utils {

namespace {

template <class Op, class Make>
Result<es::Node*> join(std::span<es::Node* const> expressions, Make make) {
  // There is no neutral value to return for an empty list, so it is an error. Otherwise the fold
  // nests to the left: a, b, c becomes (a op b) op c, and a single expression comes back as it is,
  // with no node around it.
  if (expressions.empty()) return Error{"expected one or more expressions"};
  es::Node* result = expressions[0];
  for (std::size_t i = 1; i < expressions.size(); ++i) result = make(result, expressions[i]);
  return result;
}

}  // namespace

bool is_identifier_start(char32_t c) { return unicode::is_identifier_start(c); }

// Refusing "$" here makes a name such as a$b fail is_identifier_name, so as a member it is written
// a["a$b"], which names the same property. A leading "$" goes through is_identifier_start instead.
bool is_identifier_part(char32_t c) { return c != '$' && unicode::is_identifier_part(c); }

namespace {

// The classes below for an ASCII byte, which most names are made of: letters
// and "_" anywhere, "$" only first, digits after the first.
bool is_ascii_identifier_byte(unsigned char c, bool first) {
  // Setting bit 0x20 folds upper case onto lower case: A (0x41) becomes a (0x61). The neighbours
  // of the letters stay outside the range: @ (0x40) becomes 0x60 and [ (0x5B) becomes 0x7B.
  const unsigned char lower = c | 0x20;
  if ((lower >= 'a' && lower <= 'z') || c == '_') return true;
  if (c == '$') return first;
  return !first && c >= '0' && c <= '9';
}

}  // namespace

// Checks characters only, not reserved words: class passes, which suits a property name but does
// not make the text usable as a variable name.
bool is_identifier_name(std::string_view text) {
  if (text.empty()) return false;
  std::size_t index = 0;
  bool first = true;
  while (index < text.size()) {
    const auto byte = static_cast<unsigned char>(text[index]);
    if (byte < 0x80) {
      if (!is_ascii_identifier_byte(byte, first)) return false;
      first = false;
      ++index;
      continue;
    }
    std::size_t length = 1;
    char32_t c = unicode::decode_utf8(text, index, &length);
    // Invalid bytes decode as U+FFFD, which is neither ID_Start nor ID_Continue.
    if (first ? !is_identifier_start(c) : !is_identifier_part(c)) return false;
    first = false;
    index += length;
  }
  return true;
}

es::Identifier* make_identifier(Arena& arena, std::string_view name) {
  auto* id = es::make<es::Identifier>(arena);
  id->name = arena.copy(name);
  return id;
}

es::Literal* make_string_literal(Arena& arena, std::string_view value) {
  auto* literal = es::make<es::Literal>(arena);
  literal->set_literal_kind(es::LiteralKind::String);
  literal->set_string_value(arena.copy(value));
  return literal;
}

es::Literal* make_boolean_literal(Arena& arena, bool value) {
  auto* literal = es::make<es::Literal>(arena);
  literal->set_literal_kind(es::LiteralKind::Boolean);
  literal->set_boolean_value(value);
  return literal;
}

es::Literal* make_null_literal(Arena& arena) {
  auto* literal = es::make<es::Literal>(arena);
  literal->set_literal_kind(es::LiteralKind::Null);
  return literal;
}

Result<es::Node*> join_with_operator(Arena& arena, std::span<es::Node* const> expressions, es::BinaryOperator op) {
  return join<es::BinaryOperator>(expressions, [&](es::Node* left, es::Node* right) -> es::Node* {
    auto* node = es::make<es::BinaryExpression>(arena);
    node->op = op;
    node->left = left;
    node->right = right;
    return node;
  });
}

Result<es::Node*> join_with_operator(Arena& arena, std::span<es::Node* const> expressions, es::LogicalOperator op) {
  return join<es::LogicalOperator>(expressions, [&](es::Node* left, es::Node* right) -> es::Node* {
    auto* node = es::make<es::LogicalExpression>(arena);
    node->op = op;
    node->left = left;
    node->right = right;
    return node;
  });
}

// Returns nullopt when there is no dot, so a result has at least two pieces. Empty pieces are
// kept: a..b gives a, an empty piece and b. The pieces are views into text and must not outlive
// it.
std::optional<std::vector<std::string_view>> split_dotted_name(std::string_view text) {
  if (text.find('.') == std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> pieces;
  std::size_t begin = 0;
  while (true) {
    std::size_t dot = text.find('.', begin);
    if (dot == std::string_view::npos) {
      pieces.push_back(text.substr(begin));
      break;
    }
    pieces.push_back(text.substr(begin, dot - begin));
    begin = dot + 1;
  }
  return pieces;
}

// The flag travels with the node because the two must agree: foo gives .foo with computed false,
// while a-b gives ["a-b"] with computed true.
MemberProperty member_property_from_text(Arena& arena, std::string_view text) {
  if (text.empty() || is_identifier_name(text)) return {make_identifier(arena, text), false};
  return {make_string_literal(arena, text), true};
}

es::MemberExpression* make_member(Arena& arena, es::Node* object, MemberProperty property) {
  auto* member = es::make<es::MemberExpression>(arena);
  member->object = object;
  member->property = property.property;
  member->computed = property.computed;
  return member;
}

// The pieces split_dotted_name gives, taken in place (the rewrite makes one
// or more of these for each function that uses components).
es::Node* member_expression_from_text(Arena& arena, std::string_view text) {
  // For a.b-c.d the result is a["b-c"].d. The first piece becomes an identifier without a check,
  // since a string literal there would be a value and not a reference.
  std::size_t dot = text.find('.');
  if (dot == std::string_view::npos) return make_identifier(arena, text);
  es::Node* result = make_identifier(arena, text.substr(0, dot));
  while (dot != std::string_view::npos) {
    const std::size_t begin = dot + 1;
    // From here dot marks the end of the current piece; npos means this piece is the last, and the
    // loop stops after adding it.
    dot = text.find('.', begin);
    const std::string_view piece = dot == std::string_view::npos ? text.substr(begin) : text.substr(begin, dot - begin);
    result = make_member(arena, result, member_property_from_text(arena, piece));
  }
  return result;
}

// Needs no computed flag, unlike member_property_from_text: an object literal accepts a string as
// a key without brackets.
es::Node* property_key_from_text(Arena& arena, std::string_view text) {
  if (text.empty() || is_identifier_name(text)) return make_identifier(arena, text);
  return make_string_literal(arena, text);
}

es::JSXIdentifier* make_jsx_identifier(Arena& arena, std::string_view name) {
  auto* id = es::make<es::JSXIdentifier>(arena);
  id->name = arena.copy(name);
  return id;
}

namespace {

// Expects colon to be the index of a colon in text. Callers pass the first one, so any later colon
// stays in the local name: a:b:c splits into a and b:c.
es::JSXNamespacedName* namespaced_name(Arena& arena, std::string_view text, std::size_t colon) {
  auto* name = es::make<es::JSXNamespacedName>(arena);
  name->namespace_ = make_jsx_identifier(arena, text.substr(0, colon));
  name->name = make_jsx_identifier(arena, text.substr(colon + 1));
  return name;
}

}  // namespace

// Dots are tried before the colon, so in a.b:c the last property is named b:c and no namespaced
// name is made. For a.b.c the member a.b becomes the object of c.
es::Node* jsx_element_name_from_text(Arena& arena, std::string_view text) {
  if (std::optional<std::vector<std::string_view>> pieces = split_dotted_name(text)) {
    es::Node* object = make_jsx_identifier(arena, (*pieces)[0]);
    for (std::size_t i = 1; i < pieces->size(); ++i) {
      auto* member = es::make<es::JSXMemberExpression>(arena);
      member->object = object;
      member->property = make_jsx_identifier(arena, (*pieces)[i]);
      object = member;
    }
    return object;
  }
  std::size_t colon = text.find(':');
  if (colon != std::string_view::npos) return namespaced_name(arena, text, colon);
  return make_jsx_identifier(arena, text);
}

Result<es::Node*> jsx_attribute_name_from_text(Arena& arena, std::string_view text) {
  // JSX has no member form for attribute names, so a dot cannot be expressed and is reported to
  // the caller.
  if (text.find('.') != std::string_view::npos) {
    return Error{"Cannot turn `" + std::string(text) + "` into a JSX attribute name: it contains a dot"};
  }
  std::size_t colon = text.find(':');
  if (colon != std::string_view::npos) return static_cast<es::Node*>(namespaced_name(arena, text, colon));
  return static_cast<es::Node*>(make_jsx_identifier(arena, text));
}

// An ASCII lower-case first letter is enough; other text counts as intrinsic only if it is no
// identifier name. So div and X-y are intrinsic, Foo and _x are not.
bool is_intrinsic_jsx_name(std::string_view text) {
  if (text.empty()) return false;
  if (text[0] >= 'a' && text[0] <= 'z') return true;
  return !is_identifier_name(text);
}

// The outermost node holds the last name, so a.b.c is collected as c, b, a and then reversed. The
// views point at the names held by the nodes.
std::vector<std::string_view> jsx_member_names(const es::JSXMemberExpression& member) {
  std::vector<std::string_view> names;
  const es::Node* node = &member;
  while (node != nullptr && node->kind == es::NodeKind::JSXMemberExpression) {
    const auto* m = es::as<es::JSXMemberExpression>(node);
    // A missing property still adds an empty name, which keeps the other names at their positions.
    names.push_back(m->property ? m->property->name : std::string_view{});
    node = m->object;
  }
  if (node != nullptr && node->kind == es::NodeKind::JSXIdentifier) {
    names.push_back(es::as<es::JSXIdentifier>(node)->name);
  }
  std::reverse(names.begin(), names.end());
  return names;
}

}  // namespace vellum::esforge_utils
