// The compiler's one entry point: one document in, one complete result out.
#pragma once

#include <string>
#include <vector>

#include "utils/result.h"
#include "utils/toc_item.h"

namespace vellum {

// The seven outputs of one compilation, in the order the binding writes them.
struct CompileResult {
  std::string code;
  std::vector<std::string> links;
  std::string html;
  std::string title;
  std::vector<TocItem> toc;
  std::vector<std::string> languages;
  std::string frontmatter = "{}";
};

// Compiles one document. Problems in the document are written to standard
// error and the result is still complete; the one exception is frontmatter that
// is not valid YAML, which fails the call with "Failed to parse yaml: ...".
// Safe to call from any number of threads at once.
Result<CompileResult> compile_document(const std::string& value, const std::string& filepath, bool development,
                               const std::string& root);

}  // namespace vellum
