// The compiler's one entry point: one document in, one complete result out.
#pragma once

#include <string>
#include <vector>

#include "plugin_toc/plugin_toc.h"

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

// Compiles one document. Never fails towards its caller: problems in the
// document are written to standard error and the result is still complete.
// Safe to call from any number of threads at once.
CompileResult compile_document(const std::string& value, const std::string& filepath, bool development,
                               const std::string& root);

}  // namespace vellum
