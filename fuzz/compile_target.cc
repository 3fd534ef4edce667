#include "compiler/compile.h"
#include "compiler/report.h"
#include "ecmascript/parser.h"
#include "targets.h"

namespace vellum::fuzz {
namespace {

std::string_view take_line(std::string_view& rest) {
  std::size_t end = rest.find('\n');
  std::string_view line = rest.substr(0, end);
  rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  return line;
}

}  // namespace

std::optional<std::string> compile_input(std::string_view input) {
  if (input.empty()) return std::nullopt;
  unsigned flags = static_cast<unsigned char>(input[0]);
  std::string_view rest = input.substr(1);
  std::string filepath(take_line(rest));
  std::string root(take_line(rest));
  std::string document(rest);
  if (flags & 2) filepath += ".mdx";
  bool development = flags & 1;

  // Invalid YAML frontmatter is the one problem that fails a call (and
  // running out of memory, which inputs of the fuzzers' size never do).
  Result<CompileResult> compiled = compile_document(document, filepath, development, root);
  if (!compiled.ok()) {
    if (compiled.error().message.starts_with("Failed to parse yaml: ")) return std::nullopt;
    return "the call failed: " + compiled.error().message;
  }
  const CompileResult& result = compiled.value();

  // Our tools' report runs the same passes (and prints the code noting its
  // places): it must give the same result.
  if (flags & 4) {
    CompileReport report = compile_report(document, filepath, development, root);
    if (!report.result) return "the report has no result where compile_document has one";
    const CompileResult& other = *report.result;
    if (other.code != result.code) return "the report's code differs:\n" + other.code + "\n---\n" + result.code;
    if (other.html != result.html || other.links != result.links || other.title != result.title ||
        other.frontmatter != result.frontmatter || other.toc.size() != result.toc.size()) {
      return "the report's result differs from compile_document's";
    }
  }

  // Raw HTML never reaches the html text, and text is escaped: no script or
  // style element can appear in it.
  for (std::string_view tag : {"<script", "<style"}) {
    if (result.html.find(tag) != std::string::npos) return "the html holds " + std::string(tag) + ":\n" + result.html;
  }
  Arena arena;
  ecmascript::ParseOptions options;
  options.goal = ecmascript::Goal::Module;
  ecmascript::ParseResult parsed = ecmascript::parse(result.code, options, arena);
  // The module wraps the page in a function, a return and a fragment, so a
  // document that nests as deep as the Markdown or ECMAScript parser allows
  // gives code that nests deeper than our parser reads back (bundlers read it).
  if (!parsed.ok && !parsed.error.message.starts_with("Nesting too deep")) {
    return "the code does not parse (" + parsed.error.message + " at " + std::to_string(parsed.error.offset) + "):\n" +
           result.code;
  }
  // JSON text is an ECMAScript expression.
  options.goal = ecmascript::Goal::Expression;
  options.jsx = false;
  options.preserve_parens = true;  // so that the expression's span is the whole text
  std::string frontmatter = "(" + result.frontmatter + ")";
  ecmascript::ParseResult json = ecmascript::parse(frontmatter, options, arena);
  if (!json.ok || json.node->span.end != frontmatter.size()) return "the frontmatter is not JSON: " + result.frontmatter;
  for (const TocItem& item : result.toc) {
    if (item.depth < 2 || item.depth > 4) return "a table-of-contents entry of depth " + std::to_string(item.depth);
  }
  return std::nullopt;
}

}  // namespace vellum::fuzz
