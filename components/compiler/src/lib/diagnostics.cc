/*
 * Turns the problems of the passes into console text at once, or into records kept until the
 * caller takes them. Both sinks resolve offsets during the call, since the line index lives only
 * as long as the passes.
 */
#include "lib/diagnostics.h"

#include <cstdio>
#include <string>

namespace vellum {
namespace {

// Holding the stream's lock through write and flush keeps reports from different threads from
// mixing.
void write_locked(std::FILE* stream, const std::string& text) {
  flockfile(stream);
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fflush(stream);
  funlockfile(stream);
}

}  // namespace

void PrintingSink::report(ProblemSource source, const Diagnostic& diagnostic, const markdown::LineIndex& lines,
                          std::string_view) {
  std::string text;
  switch (source) {
    case ProblemSource::Parse:
    case ProblemSource::Expression:
      text.append("File: ").append(filepath_).append("\n");
      text.append("Error: ").append(lines.placed_message(diagnostic)).append("\n");
      write_locked(stderr, text);
      break;
    case ProblemSource::Document:
      // The pass's own message is not shown.
      text.append("Failed to process file: ").append(filepath_).append("\n");
      write_locked(stderr, text);
      break;
    case ProblemSource::Link:
      text.append("Warning: ").append(diagnostic.message).append("\n");
      write_locked(stdout, text);
      break;
    // Prints nothing, because run_passes returns this error to its caller as the failed result.
    case ProblemSource::Frontmatter: break;
  }
}

void CollectingSink::report(ProblemSource source, const Diagnostic& diagnostic, const markdown::LineIndex& lines,
                            std::string_view url) {
  ReportedProblem problem;
  problem.source = source;
  problem.message = diagnostic.message;
  problem.start = lines.point(diagnostic);
  // Without a start the end stays unset, so no problem has an end alone.
  if (problem.start) problem.end = lines.point(diagnostic.end());
  problem.url = std::string(url);
  problems_.push_back(std::move(problem));
}

}  // namespace vellum
