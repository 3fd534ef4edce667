// Where the driver reports the problems of one compilation. The main module's
// sink prints the lines it always printed; our tools' sink collects records.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "compiler/report.h"
#include "markdown/line_index.h"
#include "utils/diagnostic.h"

namespace vellum {

class DiagnosticSink {
 public:
  // The diagnostic is placed at document offsets, which `lines` turns into
  // points; `url` is a link's target as written (Link only).
  virtual void report(ProblemSource source, const Diagnostic& diagnostic, const markdown::LineIndex& lines,
                      std::string_view url = {}) = 0;

 protected:
  ~DiagnosticSink() = default;
};

// Standard error: "File: <path>\nError: <line>:<column>: <message>\n" for
// parse and expression problems, "Failed to process file: <path>\n" for
// document wrapping; standard output: "Warning: <message>\n" for links. Invalid
// frontmatter prints nothing: it fails the call. Each line is written whole
// while holding the stream's lock, so concurrent compilations never interleave.
class PrintingSink final : public DiagnosticSink {
 public:
  explicit PrintingSink(std::string_view filepath) : filepath_(filepath) {}
  void report(ProblemSource source, const Diagnostic& diagnostic, const markdown::LineIndex& lines,
              std::string_view url) override;

 private:
  std::string_view filepath_;
};

// Keeps every problem, its place turned into points, in the order reported.
class CollectingSink final : public DiagnosticSink {
 public:
  void report(ProblemSource source, const Diagnostic& diagnostic, const markdown::LineIndex& lines,
              std::string_view url) override;
  std::vector<ReportedProblem> take() { return std::move(problems_); }

 private:
  std::vector<ReportedProblem> problems_;
};

}  // namespace vellum
