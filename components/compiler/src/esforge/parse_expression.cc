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

struct Failure {
  std::size_t offset;
  std::string message;
};

// A spread {...x} is parsed as the object literal ({...x}); its single spread
// element's argument is the result.
Result<es::Node*> spread_argument(es::Node* expression, Failure& failure) {
  if (expression->kind == es::NodeKind::ParenthesizedExpression) {
    es::Node* inner = es::as<es::ParenthesizedExpression>(expression)->expression;
    if (inner != nullptr && inner->kind == es::NodeKind::ObjectExpression) {
      auto* object = es::as<es::ObjectExpression>(inner);
      if (object->properties.size() == 1 && object->properties[0]->kind == es::NodeKind::SpreadElement) {
        return es::as<es::SpreadElement>(object->properties[0])->argument;
      }
      if (object->properties.size() >= 2) {
        failure = Failure{edge_offset(object->span.start), std::string(kExtraSpreadContent)};
        return Error{failure.message};
      }
    }
  }
  failure = Failure{edge_offset(expression->span.start), std::string(kNotASpread)};
  return Error{failure.message};
}

Result<es::Node*> parse_fragment(Arena& arena, std::string_view value, FragmentKind kind, Failure& failure) {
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

  es::ParseResult parsed = es::parse(text, fragment_parse_options(es::Goal::Expression), arena);
  if (!parsed.ok || parsed.node == nullptr || !parsed.recoverable_errors.empty()) {
    const bool stopped = !parsed.ok || parsed.node == nullptr;
    const es::SyntaxError& error = stopped ? parsed.error : parsed.recoverable_errors.front();
    failure = Failure{edge_offset(error.span.start, prefix), std::string(kExpressionPrefix) + error.message};
    return Error{failure.message};
  }
  es::Node* expression = parsed.node;

  // The parse stops after one expression; only whitespace and comments may
  // follow it. The end is taken back into the value's own offsets so that a
  // problem is placed on the byte that causes it.
  if (std::optional<TrailingProblem> problem = scan_trailing_text(value, edge_offset(expression->span.end, prefix))) {
    failure = Failure{problem->offset, std::move(problem->message)};
    return Error{failure.message};
  }

  shift_spans(expression, prefix);
  if (kind != FragmentKind::SpreadAttribute) return expression;
  return spread_argument(expression, failure);
}

}  // namespace

Result<es::Node*> parse_expression_fragment(Arena& arena, std::string_view value, FragmentKind kind,
                                            std::span<const markdown::Stop> stops,
                                            const markdown::LineIndex* line_index) {
  Failure failure{0, {}};
  Result<es::Node*> expression = parse_fragment(arena, value, kind, failure);
  if (!expression.ok()) return Error{place_fragment_message(failure.message, failure.offset, stops, line_index)};
  if (expression.value() != nullptr) map_spans_to_document(expression.value(), stops);
  return expression;
}

}  // namespace vellum::esforge
