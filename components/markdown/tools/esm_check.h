// The ESM check of MDX documents: an import/export block is valid when it
// parses as an ECMAScript module holding nothing but import and export
// declarations. Used by mdparse --mdx; the Markdown library itself knows
// nothing of ECMAScript.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "markdown/parse.h"

namespace vellum::markdown {

// Why a block is not acceptable ESM: offsets are 0-based within the text.
struct EsmProblem {
  bool found = false;
  std::size_t start = 0;
  std::size_t end = 0;
  std::string message;
};

// Parses the text as a module (JSX on) and finds the first problem.
EsmProblem find_esm_problem(std::string_view text);

// The signal for the Markdown parser: an error when the problem ends before
// the end of the text, "end of input" when it reaches the end (more lines may
// still complete it).
EsmCheckSignal check_esm(std::string_view text);

}  // namespace vellum::markdown
