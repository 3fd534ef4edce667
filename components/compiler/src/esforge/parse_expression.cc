// Expressions in braces: in the content, as a spread in a JSX tag, and as a
// JSX attribute value.
#include <cstring>

#include "esforge/esforge.h"
#include "esforge/internal.h"

namespace vellum::esforge {

namespace es = vellum::ecmascript;

namespace {

constexpr std::string_view kExpressionPrefix = "Could not parse expression with esforge: ";
constexpr std::string_view kExtraSpreadContent =
    "Unexpected extra content in spread (such as `{...x,y}`): only a single spread is supported (such as "
    "`{...x}`)";
constexpr std::string_view kNotASpread =
    "Unexpected prop in spread (such as `{x}`): only a spread is supported (such as `{...x}`)";

// A spread {...x} is parsed as the object literal ({...x}); its single spread
// element's argument is the result.
Result<es::Node*> spread_argument(es::Node* expression) {
  if (expression->kind == es::NodeKind::ParenthesizedExpression) {
    es::Node* inner = es::as<es::ParenthesizedExpression>(expression)->expression;
    if (inner != nullptr && inner->kind == es::NodeKind::ObjectExpression) {
      auto* object = es::as<es::ObjectExpression>(inner);
      if (object->properties.size() == 1 && object->properties[0]->kind == es::NodeKind::SpreadElement) {
        return es::as<es::SpreadElement>(object->properties[0])->argument;
      }
      if (object->properties.size() >= 2) return Diagnostic{std::string(kExtraSpreadContent), edge_offset(object->span.start)};
    }
  }
  return Diagnostic{std::string(kNotASpread), edge_offset(expression->span.start)};
}

// Failures are placed within the value.
Result<es::Node*> parse_fragment(Arena& arena, std::string_view value, FragmentKind kind, const StackGuard& stack) {
  const std::uint32_t prefix = kind == FragmentKind::SpreadAttribute ? 2 : 0;

  // Only whitespace and comments: there is no expression to parse.
  if (kind == FragmentKind::ContentExpression && !scan_trailing_text(value, 0)) return nullptr;

  // The tree keeps views into the parsed text, so it lives in the arena.
  std::string_view text;
  if (kind != FragmentKind::SpreadAttribute) {
    text = arena.copy(value);
  } else {
    char* spread = static_cast<char*>(arena.allocate(value.size() + 4, 1));
    std::memcpy(spread, "({", 2);
    if (!value.empty()) std::memcpy(spread + 2, value.data(), value.size());
    std::memcpy(spread + 2 + value.size(), "})", 2);
    text = std::string_view(spread, value.size() + 4);
  }

  es::ParseResult parsed = es::parse(text, fragment_parse_options(es::Goal::Expression, stack), arena);
  if (!parsed.ok || parsed.node == nullptr || !parsed.recoverable_errors.empty()) {
    const bool stopped = !parsed.ok || parsed.node == nullptr;
    const Diagnostic& error = stopped ? parsed.error : parsed.recoverable_errors.front();
    std::size_t start = error.offset > prefix ? error.offset - prefix : 0;
    std::size_t end = error.end() > prefix ? error.end() - prefix : 0;
    return diagnostic_at(std::string(kExpressionPrefix) + error.message, start, end);
  }
  es::Node* expression = parsed.node;

  // The parse stops after one expression; only whitespace and comments may
  // follow it. The end is taken back into the value's own offsets so that a
  // problem is placed on the byte that causes it.
  if (std::optional<Diagnostic> problem = scan_trailing_text(value, edge_offset(expression->span.end, prefix))) {
    return std::move(*problem);
  }

  shift_spans(expression, prefix);
  if (kind != FragmentKind::SpreadAttribute) return expression;
  return spread_argument(expression);
}

}  // namespace

Result<es::Node*> parse_expression_fragment(Arena& arena, std::string_view value, FragmentKind kind,
                                            std::span<const markdown::Stop> stops, const StackGuard& stack) {
  Result<es::Node*> expression = parse_fragment(arena, value, kind, stack);
  if (!expression.ok()) return place_in_document(expression.take_error(), stops);
  if (expression.value() != nullptr) map_spans_to_document(expression.value(), stops);
  return expression;
}

}  // namespace vellum::esforge
