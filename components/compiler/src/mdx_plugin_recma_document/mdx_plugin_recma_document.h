// Turns the converted program into a module whose default export is the page
// component: MDXContent wraps _createMdxContent in the layout, and every
// default export of the document becomes the layout MDXLayout.
#pragma once

#include <optional>
#include <string>

#include "hast_util_to_esforge/hast_util_to_esforge.h"
#include "markdown/line_index.h"
#include "utils/arena.h"
#include "utils/result.h"

namespace vellum {

enum class JsxRuntime : std::uint8_t { Automatic, Classic };

struct DocumentOptions {
  std::optional<std::string> pragma;                // "React.createElement" when absent
  std::optional<std::string> pragma_fragment;       // "React.Fragment" when absent
  std::optional<std::string> pragma_import_source;  // "react" when absent
  std::optional<std::string> jsx_import_source;     // "react" when absent
  std::optional<JsxRuntime> jsx_runtime;            // absent: no pragma comment, no import
};

// Changes the program in place. On an error (two layouts) the module body is
// left empty and the message carries the place of the second layout.
Status mdx_plugin_recma_document(Arena& arena, EsProgram& program, const DocumentOptions& options,
                                 const markdown::LineIndex* line_index);

}  // namespace vellum
