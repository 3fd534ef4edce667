// Import/export blocks: the check the Markdown parser calls while it collects a
// block, and the parse of a finished block into module items.
#include <limits>

#include "esforge/esforge.h"
#include "esforge/internal.h"

namespace vellum::esforge {

namespace es = vellum::ecmascript;

namespace {

bool is_module_declaration(es::NodeKind kind) {
  switch (kind) {
    case es::NodeKind::ImportDeclaration:
    case es::NodeKind::ExportNamedDeclaration:
    case es::NodeKind::ExportDefaultDeclaration:
    case es::NodeKind::ExportAllDeclaration: return true;
    default: return false;
  }
}

Diagnostic parser_failure(const Diagnostic& error) {
  return Diagnostic{"Could not parse esm with esforge: " + error.message, error.offset, error.length};
}

// Parses the text as a module that holds only import and export declarations.
// A failure is placed within the text.
Result<es::Program*> parse_esm(Arena& arena, std::string_view text, const StackGuard& stack) {
  es::ParseResult parsed = es::parse(text, fragment_parse_options(es::Goal::Module, stack), arena);
  if (!parsed.ok || parsed.node == nullptr) return parser_failure(parsed.error);
  if (!parsed.recoverable_errors.empty()) return parser_failure(parsed.recoverable_errors.front());
  auto* program = es::as<es::Program>(parsed.node);
  for (es::Node* item : program->body) {
    if (!is_module_declaration(item->kind)) {
      return diagnostic_at("Unexpected statement in code: only import/exports are supported",
                           edge_offset(item->span.start), edge_offset(item->span.end));
    }
  }
  return program;
}

}  // namespace

Diagnostic place_in_document(Diagnostic problem, std::span<const markdown::Stop> stops) {
  std::optional<std::uint32_t> start;
  std::optional<std::uint32_t> end;
  if (problem.has_place() && problem.end() <= std::numeric_limits<std::uint32_t>::max()) {
    start = map_through_stops(stops, static_cast<std::uint32_t>(problem.offset));
    end = map_through_stops(stops, static_cast<std::uint32_t>(problem.end()));
  }
  if (!start) return Diagnostic{std::move(problem.message)};
  return diagnostic_at(std::move(problem.message), *start, end ? *end : *start);
}

namespace {

markdown::EsmCheckSignal check_esm_text(std::string_view text, const StackGuard& stack) {
  Arena arena(16 * 1024);
  Result<es::Program*> program = parse_esm(arena, text, stack);
  markdown::EsmCheckSignal signal;
  if (program.ok()) {
    signal.kind = markdown::EsmCheckSignal::Kind::Valid;
    return signal;
  }
  signal.problem = program.take_error();
  if (signal.problem.end() < text.size()) {
    signal.kind = markdown::EsmCheckSignal::Kind::Error;
  } else {
    // The problem reaches the end of the text: more lines may resolve it.
    signal.kind = markdown::EsmCheckSignal::Kind::EndOfInput;
  }
  return signal;
}

}  // namespace

markdown::EsmCheckSignal check_esm(std::string_view text) { return check_esm_text(text, StackGuard()); }

markdown::EsmCheck esm_check_with(const StackGuard& stack) {
  return [&stack](std::string_view text) { return check_esm_text(text, stack); };
}

Result<std::vector<es::Node*>> parse_esm_block(Arena& arena, std::string_view value,
                                               std::span<const markdown::Stop> stops, const StackGuard& stack) {
  // The tree keeps views into the parsed text, so it lives in the arena.
  Result<es::Program*> program = parse_esm(arena, arena.copy(value), stack);
  if (!program.ok()) return place_in_document(program.take_error(), stops);
  std::vector<es::Node*> items;
  items.reserve(program.value()->body.size());
  for (es::Node* item : program.value()->body) {
    map_spans_to_document(item, stops);
    items.push_back(item);
  }
  return items;
}

}  // namespace vellum::esforge
