#include "compiler/compile.h"

#include "hast/hast.h"
#include "lib/diagnostics.h"
#include "lib/parse_settings.h"
#include "markdown/parse.h"
#include "mdast_util_to_hast/mdast_util_to_hast.h"
#include "plugin_code_languages/plugin_code_languages.h"
#include "plugin_container/plugin_container.h"
#include "plugin_external_link/plugin_external_link.h"
#include "plugin_frontmatter/plugin_frontmatter.h"
#include "plugin_header_anchor/plugin_header_anchor.h"
#include "plugin_html/plugin_html.h"
#include "plugin_normalize_link/plugin_normalize_link.h"
#include "plugin_toc/plugin_toc.h"
#include "utils/arena.h"

namespace vellum {

Result<CompileResult> compile_document(const std::string& value, const std::string& filepath, bool development,
                               const std::string& root) {
  (void)development;  // read by the JSX rewrite, which has not joined the pipeline yet

  // Every node and string of this call lives in this arena and goes with it.
  Arena arena;

  // Step 1: settings by file kind. The ESM check joins them with the embedded
  // ECMAScript bridge; until then import/export blocks are accepted as they stand.
  markdown::ParseSettings settings = parse_settings_for(filepath);

  // Steps 2 and 3 (option records of the program passes, the line index) serve
  // passes that have not joined the pipeline yet.

  // Step 4: parse; a failure is reported and the empty document takes its place.
  Result<markdown::Node*> parsed = markdown::parse(value, settings, arena);
  if (!parsed.ok()) {
    report_file_error(filepath, parsed.error().message);
    parsed = markdown::parse("", settings, arena);
    if (!parsed.ok()) return CompileResult{};  // the empty text always parses; guard against a parser fault
  }
  markdown::Node& tree = *parsed.value();

  CompileResult result;

  // Step 5: title and table of contents.
  TocOutput toc = plugin_toc(tree);
  result.title = std::move(toc.title);
  result.toc = std::move(toc.toc);

  // Step 6: frontmatter, which also takes the yaml node out of the tree.
  // Invalid YAML is the one document problem that fails the call.
  Result<std::string> frontmatter = plugin_frontmatter(tree);
  if (!frontmatter.ok()) return frontmatter.take_error();
  result.frontmatter = std::move(frontmatter.value());

  // Step 7: code-block languages.
  result.languages = plugin_code_languages(tree);

  // Step 8: the HTML tree. The conversion cannot fail for trees the parser
  // makes; should it report an internal error, it is shown like a parse
  // failure and the empty root stands in, so the call still completes.
  Result<hast::Node*> converted = mdast_util_to_hast(tree, arena);
  if (!converted.ok()) report_file_error(filepath, converted.error().message);
  hast::Node& hast_tree = converted.ok() ? *converted.value() : *hast::make_root(arena);

  // Steps 9 to 12, each changing the tree in place.
  plugin_header_anchor(hast_tree, arena);
  plugin_container(hast_tree, arena);
  plugin_external_link(hast_tree, arena);
  result.links = plugin_normalize_link(hast_tree, root, filepath, arena);

  // Step 13: HTML, showing the effects of steps 9 to 12.
  result.html = plugin_html(hast_tree);

  // Steps 14 to 17, the program (JSX conversion, document wrapping, JSX
  // rewrite, printing), have not joined the pipeline yet: code stays "".
  return result;
}

}  // namespace vellum
