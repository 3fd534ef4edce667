// Makes the components of a page replaceable at run time: Markdown tags render
// through `_components` (defaults, the provider, props.components), components
// the page uses without defining them are taken from there too, and each such
// reference gets a check that throws a descriptive error when nothing supplied it.
#pragma once

#include <optional>
#include <string>

#include "hast_util_to_esforge/hast_util_to_esforge.h"
#include "markdown/line_index.h"
#include "utils/arena.h"

namespace vellum {

struct RewriteOptions {
  // Where useMDXComponents comes from; absent: no provider.
  std::optional<std::string> provider_import_source;
  // Adds the place of each reference to its missing-reference error.
  bool development = false;
};

// Changes the program in place; it cannot fail.
void mdx_plugin_recma_jsx_rewrite(Arena& arena, EsProgram& program, const RewriteOptions& options,
                                  const markdown::LineIndex* line_index);

}  // namespace vellum
