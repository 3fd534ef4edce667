/*
 * Validates one MDX import/export block by running the ECMAScript parser over it and turning the
 * outcome into a signal for the Markdown parser. find_esm_problem looks first for a fatal error,
 * then for recoverable ones, then for a statement that is no import or export. check_esm then
 * decides from where that problem ends whether it is final.
 */
#include "esm_check.h"

#include "ecmascript/ast.h"
#include "ecmascript/parser.h"
#include "utils/arena.h"

namespace vellum::markdown {

namespace {

// Spans count from position 1; 0 would mean no position.
std::size_t offset_of(std::uint32_t position) { return position > 0 ? position - 1 : 0; }

bool is_module_declaration(ecmascript::NodeKind kind) {
  switch (kind) {
    case ecmascript::NodeKind::ImportDeclaration:
    case ecmascript::NodeKind::ExportNamedDeclaration:
    case ecmascript::NodeKind::ExportDefaultDeclaration:
    case ecmascript::NodeKind::ExportAllDeclaration:
      return true;
    default:
      return false;
  }
}

EsmProblem problem_at(const ecmascript::Span& span, std::string message) {
  EsmProblem problem;
  problem.found = true;
  problem.start = offset_of(span.start);
  problem.end = offset_of(span.end);
  problem.message = std::move(message);
  return problem;
}

}  // namespace

EsmProblem find_esm_problem(std::string_view text) {
  Arena arena;
  ecmascript::ParseOptions options;
  options.goal = ecmascript::Goal::Module;
  // Must stay 1 to match offset_of, which subtracts one: position 5 becomes offset 4.
  options.start_position = 1;
  options.jsx = true;
  // The blocks of a document form one module: a name one block exports may be
  // declared by another.
  options.report_undefined_exports = false;
  ecmascript::ParseResult parsed = ecmascript::parse(text, options, arena);
  if (!parsed.ok) return problem_at(parsed.error.span, "Could not parse esm with esforge: " + parsed.error.message);
  // A parse can succeed and still have recorded errors; the first of them rejects the block.
  if (!parsed.recoverable_errors.empty()) {
    const ecmascript::SyntaxError& first = parsed.recoverable_errors.front();
    return problem_at(first.span, "Could not parse esm with esforge: " + first.message);
  }
  const auto* program = static_cast<const ecmascript::Program*>(parsed.node);
  if (program != nullptr) {
    for (const ecmascript::Node* item : program->body) {
      if (!is_module_declaration(item->kind)) {
        return problem_at(item->span, "Unexpected statement in code: only import/exports are supported");
      }
    }
  }
  return {};
}

EsmCheckSignal check_esm(std::string_view text) {
  EsmProblem problem = find_esm_problem(text);
  EsmCheckSignal signal;
  if (!problem.found) return signal;
  signal.message = std::move(problem.message);
  // For a 10-byte text, a problem ending at 9 is an error at its start offset, while one ending at
  // 10 asks for more input and leaves the offset unset.
  if (problem.end < text.size()) {
    signal.kind = EsmCheckSignal::Kind::Error;
    signal.offset = problem.start;
  } else {
    signal.kind = EsmCheckSignal::Kind::EndOfInput;
  }
  return signal;
}

}  // namespace vellum::markdown
