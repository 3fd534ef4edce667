#include "compiler/compile.h"

#include "esforge/esforge.h"
#include "hast/hast.h"
#include "hast_util_to_esforge/hast_util_to_esforge.h"
#include "lib/diagnostics.h"
#include "lib/parse_settings.h"
#include "markdown/line_index.h"
#include "markdown/parse.h"
#include "mdast_util_to_hast/mdast_util_to_hast.h"
#include "mdx_plugin_recma_document/mdx_plugin_recma_document.h"
#include "mdx_plugin_recma_jsx_rewrite/mdx_plugin_recma_jsx_rewrite.h"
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
  // Every node and string of this call lives in this arena and goes with it.
  Arena arena;

  // Step 1: settings by file kind, with the ESM check for import/export blocks.
  markdown::ParseSettings settings = parse_settings_for(filepath);
  settings.esm_check = esforge::check_esm;

  // Step 2: the fixed options of the two program passes.
  DocumentOptions document_options;
  document_options.pragma = "React.createElement";
  document_options.pragma_fragment = "React.Fragment";
  document_options.pragma_import_source = "react";
  document_options.jsx_import_source = "react";
  document_options.jsx_runtime = JsxRuntime::Automatic;
  RewriteOptions rewrite_options;
  rewrite_options.provider_import_source = "@mdx-js/react";
  rewrite_options.development = development;

  // Step 3: the line index, for places in messages and development-mode code.
  markdown::LineIndex line_index(value);

  // Step 4: parse; a failure is reported and the empty document takes its place.
  Result<markdown::Node*> parsed = markdown::parse(value, settings, arena);
  if (!parsed.ok()) {
    report_file_error(filepath, line_index.placed_message(parsed.error()));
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
  if (!converted.ok()) report_file_error(filepath, line_index.placed_message(converted.error()));
  hast::Node& hast_tree = converted.ok() ? *converted.value() : *hast::make_root(arena);

  // Steps 9 to 12, each changing the tree in place.
  plugin_header_anchor(hast_tree, arena);
  plugin_container(hast_tree, arena);
  plugin_external_link(hast_tree, arena);
  result.links = plugin_normalize_link(hast_tree, root, filepath, arena);

  // Step 13: HTML, showing the effects of steps 9 to 12.
  result.html = plugin_html(hast_tree);

  // Step 14: the program. An invalid embedded expression is reported and the
  // program of an empty root takes its place; the other fields keep what the
  // full tree gave.
  Result<EsProgram> converted_program = hast_util_to_esforge(arena, hast_tree, filepath);
  if (!converted_program.ok()) {
    report_file_error(filepath, line_index.placed_message(converted_program.error()));
    converted_program = hast_util_to_esforge(arena, *hast::make_root(arena), filepath);
    if (!converted_program.ok()) return result;  // an empty root always converts; guard against a fault
  }
  EsProgram& program = converted_program.value();

  // Step 15: document wrapping; its own message is not shown.
  if (!mdx_plugin_recma_document(arena, program, document_options, &line_index).ok()) {
    report_failed_file(filepath);
  }

  // Step 16: the JSX rewrite.
  mdx_plugin_recma_jsx_rewrite(arena, program, rewrite_options, &line_index);

  // Step 17: the code, JSX kept.
  Result<std::string> code = esforge::serialize_program(*program.module, program.comments);
  if (code.ok()) result.code = std::move(code.value());
  else report_file_error(filepath, line_index.placed_message(code.error()));
  return result;
}

}  // namespace vellum
