#include "compiler/compile.h"
#include "compiler/report.h"

#include "esforge/esforge.h"
#include "esforge_utils/exported_names.h"
#include "hast/hast.h"
#include "hast_util_to_esforge/hast_util_to_esforge.h"
#include "lib/diagnostics.h"
#include "lib/page_ids.h"
#include "compiler/parse_settings.h"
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
#include "slugger/slug_log.h"
#include <new>
#include <stdexcept>

#include "unicode/unicode.h"
#include "utils/arena.h"
#include "utils/stack_guard.h"

namespace vellum {
namespace {

// The code and its places as CompileReport::code_places: span edges are
// document offsets plus 1, 0 standing for none.
Result<std::string> serialize_with_places(const EsProgram& program, std::vector<std::uint32_t>& out,
                                          const StackGuard& stack) {
  std::vector<ecmascript::PrintedPlace> places;
  Result<std::string> code = esforge::serialize_program_with_places(*program.module, places, stack);
  out.reserve(places.size() * 2);
  for (const ecmascript::PrintedPlace& place : places) {
    out.push_back(static_cast<std::uint32_t>(place.output));
    out.push_back(place.source == 0 ? CompileReport::kNoPlace : place.source - 1);
  }
  return code;
}

// A text expected this long is written into pages of its own: the
// allocator would map fresh ones for it anyway. Only for an ASCII document,
// whose texts are most likely ASCII too and then handed to JavaScript where
// they lie: texts outside ASCII are copied in two bytes a character into a
// block, which takes the pages left to it (see release_unused below).
constexpr std::size_t kMinTextInPages = ArenaBlocks::kMappedBlockSize;

bool ascii_only(std::string_view text) { return unicode::ascii_prefix_length(text.data(), text.size()) == text.size(); }

// Every pass in order. Problems go to the sink; when `facts` is given, it
// also receives what our tools want to know about the page besides the result.
// `handing_over` says the caller takes the blocks' pages for its copy of the
// result once the passes end.
Result<CompileResult> run_passes(std::string_view value, const std::string& filepath, bool development,
                                 const std::string& root, DiagnosticSink& sink, CompileReport* facts,
                                 ArenaBlocks& blocks, bool handing_over) {
  // One arena per tree, each released once the next stage no longer reads it,
  // its memory going to the next through the shared blocks: the peak follows
  // the two trees alive at once, not all three. A later tree copies the texts
  // it takes from an earlier tree's arena and views the document's. Together
  // they take at most kMaxCompilationMemory.
  blocks.set_limit(kMaxCompilationMemory);
  Arena markdown_arena(blocks);
  Arena html_arena(blocks);
  Arena program_arena(blocks);
  // The recursive stages stop at the stack this thread has left, not only at
  // their nesting counts.
  StackGuard stack;

  // Step 1: settings by file kind, with the ESM check for import/export blocks.
  markdown::ParseSettings settings = parse_settings_for(filepath);
  settings.esm_check = esforge::esm_check_with(stack);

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
  Result<markdown::Node*> parsed = markdown::parse(value, settings, markdown_arena, line_index);
  if (!parsed.ok()) {
    sink.report(ProblemSource::Parse, parsed.error(), line_index);
    parsed = markdown::parse("", settings, markdown_arena);
    if (!parsed.ok()) return CompileResult{};  // the empty text always parses; guard against a parser fault
  }
  markdown::Node& tree = *parsed.value();

  CompileResult result;

  // Step 5: title and table of contents.
  // The headings' ids, which the header anchors take where their texts match;
  // the trees and the program view them, so the log lives to the end.
  SlugLog heading_ids;
  TocOutput toc = plugin_toc(tree, &heading_ids);
  result.title = std::move(toc.title);
  result.toc = std::move(toc.toc);

  // Step 6: frontmatter, which also takes the yaml node out of the tree.
  // Invalid YAML is the one document problem that fails the call.
  Result<std::string> frontmatter = plugin_frontmatter(tree);
  if (!frontmatter.ok()) {
    sink.report(ProblemSource::Frontmatter, frontmatter.error(), line_index);
    return frontmatter.take_error();
  }
  result.frontmatter = std::move(frontmatter.value());

  // Step 7: code-block languages.
  result.languages = plugin_code_languages(tree);

  // Step 8: the HTML tree. The conversion cannot fail for trees the parser
  // makes; should it report an internal error, it is shown like a parse
  // failure and the empty root stands in, so the call still completes.
  Result<hast::Node*> converted = mdast_util_to_hast(tree, html_arena, stack, &markdown_arena, value);
  if (!converted.ok()) sink.report(ProblemSource::Parse, converted.error(), line_index);
  hast::Node& hast_tree = converted.ok() ? *converted.value() : *hast::make_root(html_arena);
  markdown_arena.release();

  // Steps 9 to 12, each changing the tree in place.
  plugin_header_anchor(hast_tree, html_arena, &heading_ids);
  plugin_container(hast_tree, html_arena);
  // The link normalization's walk marks the external links too.
  LinkFindings links;
  if (facts != nullptr) links.places = &line_index;
  EveryLink mark_external{[](hast::Node& link, const hast::Property* href, void* arena) {
                            mark_external_link(link, href, *static_cast<Arena*>(arena));
                          },
                          &html_arena};
  result.links = plugin_normalize_link(hast_tree, root, filepath, html_arena, &links, mark_external);
  for (const LinkWarning& warning : links.warnings) {
    sink.report(ProblemSource::Link, warning.diagnostic, line_index, warning.url);
  }
  if (facts != nullptr) {
    facts->link_positions = std::move(links.positions);
    facts->link_written = std::move(links.written);
    collect_page_ids(hast_tree, facts->heading_ids, facts->element_ids);
  }

  // Step 14: the program. An invalid embedded expression is reported and the
  // program of an empty root takes its place; the other fields keep what the
  // full tree gave.
  Result<EsProgram> converted_program =
      hast_util_to_esforge(program_arena, hast_tree, filepath, stack, &html_arena, value);
  if (!converted_program.ok()) {
    sink.report(ProblemSource::Expression, converted_program.error(), line_index);
    converted_program = hast_util_to_esforge(program_arena, *hast::make_root(program_arena), filepath, stack);
    if (!converted_program.ok()) return result;  // an empty root always converts; guard against a fault
  }
  // Step 13: HTML, showing the effects of steps 9 to 12. Made after the
  // program (which only reads the tree too), so that a long text takes the
  // pages of the blocks the Markdown tree gave back and the program did not
  // need.
  const bool texts_in_pages = handing_over && facts == nullptr && ascii_only(value);
  if (texts_in_pages && expected_html_size(value.size()) >= kMinTextInPages) {
    plugin_html(hast_tree, blocks, result.html_pages);
  } else {
    result.html = plugin_html(hast_tree);
  }
  html_arena.release();
  // What follows allocates little in the arenas but prints the code into a
  // buffer as large as the program's text. For a caller that takes the
  // blocks' pages for its copy of the result, a long document's code takes
  // them as it grows (MappedText); the rest of the blocks the trees no longer
  // use go back to the system first, so the peak stays that of the trees.
  // A caller that writes texts outside ASCII two bytes a character also keeps
  // what its copy of the code and the HTML can take (the code is seldom
  // longer than the HTML), which it would otherwise take as fresh pages.
  const std::string_view html = result.html_text();
  const std::size_t for_copies = handing_over && !ascii_only(html) ? 4 * html.size() : 0;
  const std::size_t for_code = esforge::expected_code_size(value.size());
  const bool code_in_pages = texts_in_pages && for_code >= kMinTextInPages;
  blocks.release_unused(for_copies + (code_in_pages ? for_code : 0));
  EsProgram& program = converted_program.value();
  // Before wrapping, the module holds the document's own import/export blocks.
  if (facts != nullptr) facts->exported_names = esforge_utils::exported_names(*program.module);

  // Step 15: document wrapping; its own message is not shown.
  if (Status wrapped = mdx_plugin_recma_document(program_arena, program, document_options, &line_index);
      !wrapped.ok()) {
    sink.report(ProblemSource::Document, wrapped.error(), line_index);
  }

  // Step 16: the JSX rewrite.
  mdx_plugin_recma_jsx_rewrite(program_arena, program, rewrite_options, &line_index);

  // Step 17: the code, JSX kept (with its places in the document for our tools).
  if (code_in_pages) {
    // A page of headings prints to seventeen times its length: room for far
    // more than the expected, as address space only.
    MappedText code(blocks, for_code, 8 * for_code);
    Status printed = esforge::serialize_program(*program.module, code, result.code, stack);
    if (printed.ok()) result.code_pages = std::move(code);
    else sink.report(ProblemSource::Expression, printed.error(), line_index);
    blocks.release_unused(for_copies);
    return result;
  }
  Result<std::string> code = facts != nullptr ? serialize_with_places(program, facts->code_places, stack)
                                              : esforge::serialize_program(*program.module, program.comments, stack);
  if (code.ok()) result.code = std::move(code.value());
  else sink.report(ProblemSource::Expression, code.error(), line_index);
  return result;
}

}  // namespace

// Runs the passes; memory running out anywhere in them (the arena's bound, or
// the system's) ends the call with an error instead of an exception, which
// would take the host process down.
template <class Passes>
Result<CompileResult> without_exceptions(Passes&& passes) {
  try {
    return passes();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return Error{kOutOfMemoryMessage};
}

Result<CompileResult> compile_document(const std::string& value, const std::string& filepath, bool development,
                                       const std::string& root) {
  PrintingSink sink(filepath);
  ArenaBlocks blocks;
  return without_exceptions(
      [&] { return run_passes(value, filepath, development, root, sink, nullptr, blocks, false); });
}

Result<CompileResult> compile_document(std::string_view value, const std::string& filepath, bool development,
                                       const std::string& root, ArenaBlocks& memory) {
  PrintingSink sink(filepath);
  return without_exceptions(
      [&] { return run_passes(value, filepath, development, root, sink, nullptr, memory, true); });
}

CompileReport compile_report(std::string_view value, const std::string& filepath, bool development,
                             const std::string& root) {
  CompileReport report;
  CollectingSink sink;
  ArenaBlocks blocks;
  Result<CompileResult> result =
      without_exceptions([&] { return run_passes(value, filepath, development, root, sink, &report, blocks, false); });
  // Invalid frontmatter stops the passes before any fact of the page is known;
  // running out of memory drops what was found.
  if (result.ok()) {
    report.result = std::move(result.value());
  } else if (result.error().message == kOutOfMemoryMessage) {
    report = CompileReport{};
    sink.report(ProblemSource::Parse, Diagnostic{kOutOfMemoryMessage}, markdown::LineIndex(""), {});
  }
  report.problems = sink.take();
  return report;
}

}  // namespace vellum
