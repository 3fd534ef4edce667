#include "compiler/compile.h"

#include "lib/diagnostics.h"
#include "lib/parse_settings.h"
#include "markdown/parse.h"
#include "plugin_code_languages/plugin_code_languages.h"
#include "plugin_frontmatter/plugin_frontmatter.h"
#include "plugin_toc/plugin_toc.h"
#include "utils/arena.h"

namespace vellum {

Result<CompileResult> compile_document(const std::string& value, const std::string& filepath, bool development,
                               const std::string& root) {
  (void)development;  // read by the JSX rewrite, which has not joined the pipeline yet
  (void)root;         // read by link normalization, which has not joined the pipeline yet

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

  // Steps 8 to 17 are the HTML tree and its passes (anchors, containers,
  // external links, link normalization, HTML) and the program (JSX conversion,
  // document wrapping, JSX rewrite, printing). None has joined the pipeline
  // yet, so their fields keep their empty values: "" for code and html, [] for
  // links.
  return result;
}

}  // namespace vellum
