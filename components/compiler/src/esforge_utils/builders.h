// Builders of ECMAScript and JSX nodes from texts, and name tests. Every node
// built here has the empty span; every text a node keeps is copied into the
// arena, so callers may pass temporaries.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ecmascript/ast.h"
#include "utils/arena.h"
#include "utils/result.h"

namespace vellum::esforge_utils {

namespace es = vellum::ecmascript;

// An ASCII letter, "$", "_", or a non-ASCII ID_Start character.
bool is_identifier_start(char32_t c);
// An ASCII letter or digit, "_", U+200C, U+200D, or a non-ASCII ID_Continue
// character. "$" only starts a name here.
bool is_identifier_part(char32_t c);
// False for the empty text and for invalid UTF-8.
bool is_identifier_name(std::string_view text);

es::Identifier* make_identifier(Arena& arena, std::string_view name);
// A string literal without raw text (the printer quotes it itself).
es::Literal* make_string_literal(Arena& arena, std::string_view value);
es::Literal* make_boolean_literal(Arena& arena, bool value);
es::Literal* make_null_literal(Arena& arena);

// Left-nested: a, b, c give (a op b) op c. Fails on an empty list.
Result<es::Node*> join_with_operator(Arena& arena, std::span<es::Node* const> expressions, es::BinaryOperator op);
Result<es::Node*> join_with_operator(Arena& arena, std::span<es::Node* const> expressions, es::LogicalOperator op);

// None without a "."; otherwise every piece between dots, empty pieces included.
std::optional<std::vector<std::string_view>> split_dotted_name(std::string_view text);

struct MemberProperty {
  es::Node* property = nullptr;
  bool computed = false;
};
// An identifier for an identifier name or the empty text, else a computed
// string literal.
MemberProperty member_property_from_text(Arena& arena, std::string_view text);
// An object with the property, `computed` taken from it.
es::MemberExpression* make_member(Arena& arena, es::Node* object, MemberProperty property);
// "a.b.c" gives the member expression a.b.c; a text without dots an identifier.
es::Node* member_expression_from_text(Arena& arena, std::string_view text);
// An identifier key for an identifier name or the empty text, else a string literal.
es::Node* property_key_from_text(Arena& arena, std::string_view text);

es::JSXIdentifier* make_jsx_identifier(Arena& arena, std::string_view name);
// Dots give a JSXMemberExpression (first), else ":" a JSXNamespacedName, else a JSXIdentifier.
es::Node* jsx_element_name_from_text(Arena& arena, std::string_view text);
// Refuses a text with "." (no attribute name has one); ":" gives a JSXNamespacedName.
Result<es::Node*> jsx_attribute_name_from_text(Arena& arena, std::string_view text);

// Lowercase first letter, or not an identifier name; false for the empty text.
bool is_intrinsic_jsx_name(std::string_view text);

// a.b.c gives a, b, c. Walked iteratively, so any depth is safe.
std::vector<std::string_view> jsx_member_names(const es::JSXMemberExpression& member);

}  // namespace vellum::esforge_utils
