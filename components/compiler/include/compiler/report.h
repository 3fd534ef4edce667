// The compiler for our own tools (the command line, the bundler plugins): the
// same compilation as compile_document, with its problems collected as records
// with their places instead of printed, and the facts about the page that
// checking links and wrapping the module need.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "utils/position.h"

namespace vellum {

// Where a problem comes from: the Markdown/MDX parse, an embedded expression
// or import/export block, document wrapping, invalid YAML frontmatter, or a
// link whose target lies above the root.
enum class ProblemSource : std::uint8_t { Parse, Expression, Document, Frontmatter, Link };

struct ReportedProblem {
  ProblemSource source = ProblemSource::Parse;
  std::string message;                // without a place
  std::optional<Point> start;  // none where the problem has no place
  std::optional<Point> end;
  std::string url;  // Link: the target as written
};

struct CompileReport {
  // What compile_document gives; none only when the frontmatter is not valid YAML.
  std::optional<CompileResult> result;
  std::vector<ReportedProblem> problems;  // in the order they arose
  // One per entry of result->links, in that order: the place of its link or
  // image element, none for elements the passes made (heading anchors).
  std::vector<std::optional<Position>> link_positions;
  std::vector<std::string> link_written;    // one per entry of result->links: its href before normalization
  std::vector<std::string> heading_ids;     // the id of every h1 to h6 element, in document order
  std::vector<std::string> element_ids;     // every id of the page's elements and JSX elements, in document order
  std::vector<std::string> exported_names;  // what the document's own import/export blocks export
  // Where the text of result->code comes from, for a source map: flat pairs of
  // a byte offset in the code where a place begins and the byte offset in the
  // document it was written at (kNoPlace where the compiler made that code
  // itself), in increasing order of the code offset. Each place runs to the next.
  static constexpr std::uint32_t kNoPlace = 0xFFFFFFFF;
  std::vector<std::uint32_t> code_places;
};

// Writes nothing to standard output or standard error. Safe to call from any
// number of threads at once.
CompileReport compile_report(std::string_view value, const std::string& filepath, bool development,
                             const std::string& root);

}  // namespace vellum
