// Import/export blocks: the check the Markdown parser calls while it collects a
// block, and the parse of a finished block into module items.
#include <limits>

#include "esforge/esforge.h"
#include "esforge/internal.h"
#include "esforge_utils/messages.h"

namespace vellum::esforge {

namespace es = vellum::ecmascript;

namespace {

struct EsmFailure {
  std::size_t start = 0;  // 0-based, within the text
  std::size_t end = 0;
  std::string message;
};

bool is_module_declaration(es::NodeKind kind) {
  switch (kind) {
    case es::NodeKind::ImportDeclaration:
    case es::NodeKind::ExportNamedDeclaration:
    case es::NodeKind::ExportDefaultDeclaration:
    case es::NodeKind::ExportAllDeclaration: return true;
    default: return false;
  }
}

EsmFailure parser_failure(const es::SyntaxError& error) {
  return EsmFailure{edge_offset(error.span.start), edge_offset(error.span.end),
                    "Could not parse esm with esforge: " + error.message};
}

// Parses the text as a module that holds only import and export declarations.
Result<es::Program*> parse_esm(Arena& arena, std::string_view text, EsmFailure& failure) {
  es::ParseResult parsed = es::parse(text, fragment_parse_options(es::Goal::Module), arena);
  if (!parsed.ok || parsed.node == nullptr) {
    failure = parser_failure(parsed.error);
    return Error{failure.message};
  }
  if (!parsed.recoverable_errors.empty()) {
    failure = parser_failure(parsed.recoverable_errors.front());
    return Error{failure.message};
  }
  auto* program = es::as<es::Program>(parsed.node);
  for (es::Node* item : program->body) {
    if (!is_module_declaration(item->kind)) {
      failure = EsmFailure{edge_offset(item->span.start), edge_offset(item->span.end),
                           "Unexpected statement in code: only import/exports are supported"};
      return Error{failure.message};
    }
  }
  return program;
}

}  // namespace

std::string place_fragment_message(std::string_view message, std::size_t offset,
                                   std::span<const markdown::Stop> stops, const markdown::LineIndex* line_index) {
  std::optional<markdown::Point> point;
  if (offset <= std::numeric_limits<std::uint32_t>::max()) {
    std::optional<std::uint32_t> document_offset = map_through_stops(stops, static_cast<std::uint32_t>(offset));
    if (document_offset && line_index != nullptr) point = line_index->point(*document_offset);
  }
  return place_message(message, point);
}

markdown::EsmCheckSignal check_esm(std::string_view text) {
  Arena arena(16 * 1024);
  EsmFailure failure;
  Result<es::Program*> program = parse_esm(arena, text, failure);
  markdown::EsmCheckSignal signal;
  if (program.ok()) {
    signal.kind = markdown::EsmCheckSignal::Kind::Valid;
    return signal;
  }
  signal.message = std::move(failure.message);
  if (failure.end < text.size()) {
    signal.kind = markdown::EsmCheckSignal::Kind::Error;
    signal.offset = failure.start;
  } else {
    // The problem reaches the end of the text: more lines may resolve it.
    signal.kind = markdown::EsmCheckSignal::Kind::EndOfInput;
  }
  return signal;
}

Result<std::vector<es::Node*>> parse_esm_block(Arena& arena, std::string_view value,
                                               std::span<const markdown::Stop> stops,
                                               const markdown::LineIndex* line_index) {
  EsmFailure failure;
  // The tree keeps views into the parsed text, so it lives in the arena.
  Result<es::Program*> program = parse_esm(arena, arena.copy(value), failure);
  if (!program.ok()) return Error{place_fragment_message(failure.message, failure.start, stops, line_index)};
  std::vector<es::Node*> items;
  items.reserve(program.value()->body.size());
  for (es::Node* item : program.value()->body) {
    map_spans_to_document(item, stops);
    items.push_back(item);
  }
  return items;
}

}  // namespace vellum::esforge
