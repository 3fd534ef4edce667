// An attribute of a JSX element written in an MDX document. The Markdown tree
// makes them and the HTML tree holds the same records.
#pragma once

#include <cstdint>
#include <string_view>

#include "utils/arena.h"
#include "utils/position.h"

namespace vellum {

struct JsxAttribute {
  enum class Kind : std::uint8_t {
    Attribute,            // mdxJsxAttribute: name with an optional value
    ExpressionAttribute,  // mdxJsxExpressionAttribute: a spread such as {...x}; value holds the text between the braces
  };
  enum class ValueKind : std::uint8_t {
    None,        // name only
    Literal,     // quoted text, character references decoded
    Expression,  // mdxJsxAttributeValueExpression: text between the braces
  };
  Kind kind = Kind::Attribute;
  ValueKind value_kind = ValueKind::None;
  std::string_view name;
  std::string_view value;
  ArenaVector<Stop> stops;  // for the two expression forms
  Position position;
};

// Its size on 64-bit targets: growing it is a decision seen in review.
#if UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(JsxAttribute) == 80);
#endif

}  // namespace vellum
