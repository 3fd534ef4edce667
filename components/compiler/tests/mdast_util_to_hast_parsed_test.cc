// Documents parsed with the compilation's own settings, then converted: the
// seams between the parser's tree and the conversion.
#include "lib/parse_settings.h"
#include "markdown/parse.h"
#include "mdast_util_to_hast_builder.h"

namespace vellum::testing {
namespace {

std::string convert_document(std::string_view document, std::string_view path) {
  Md m;
  Result<MdNode*> tree = markdown::parse(document, parse_settings_for(path), m.arena);
  if (!tree.ok()) return "parse error: " + tree.error().message;
  Result<hast::Node*> out = mdast_util_to_hast(*tree.value(), m.arena);
  if (!out.ok()) return "conversion error: " + out.error().message;
  return dump(*out.value());
}

struct Case {
  const char* name;
  const char* path;
  const char* document;
  std::string expected;
};

void run_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convert_document(c.document, c.path), c.expected);
  }
}

TEST(MdastUtilToHastParsed, MarkdownDocuments) {
  run_cases({
      {"footnotes", "a.md", "Text[^Note] and[^Note].\n\n[^Note]: Said.\n",
       R"(root(p("Text", sup(a{href="#fn-note" id="fnref-note" dataFootnoteRef=true ariaDescribedBy="footnote-label"}("1")), )"
       R"(" and", sup(a{href="#fn-note" id="fnref-note-2" dataFootnoteRef=true ariaDescribedBy="footnote-label"}("1")), "."), "\n", )"
       R"(section{dataFootnotes=true className=[footnotes]}(h2{id="footnote-label" className=[sr-only]}("Footnotes"), "\n", )"
       R"(ol("\n", li{id="fn-note"}("\n", p("Said. ", a{href="#fnref-note" dataFootnoteBackref=true ariaLabel="Back to content" )"
       R"(className=[data-footnote-backref]}("↩"), " ", a{href="#fnref-note-2" dataFootnoteBackref=true ariaLabel="Back to content" )"
       R"(className=[data-footnote-backref]}("↩", sup("2"))), "\n"), "\n"), "\n"), "\n"))"},
      {"raw HTML and braces in Markdown", "a.md", "<div>\n\n{1 + 1}\n\n</div>\n", R"(root(p("{1 + 1}")))"},
      {"frontmatter leaves nothing", "a.md", "---\ntitle: x\n---\n\ntext\n", R"(root(p("text")))"},
      {"table", "a.md", "| a | b |\n|:-:|--|\n| 1 |\n",
       R"(root(table("\n", thead("\n", tr("\n", th{align="center"}("a"), "\n", th("b"), "\n"), "\n"), "\n", )"
       R"(tbody("\n", tr("\n", td{align="center"}("1"), "\n", td, "\n"), "\n"), "\n")))"},
      {"task list", "a.md", "- [x] done\n- open\n",
       R"(root(ul{className=[contains-task-list]}("\n", li{className=[task-list-item]}(input{type="checkbox" checked=true disabled=true}, )"
       R"(" ", "done"), "\n", li("open"), "\n")))"},
      {"reference link to a later definition", "a.md", "[x][Y]\n\n> [y]: /u%20v \"T\"\n",
       R"(root(p(a{href="/u%20v" title="T"}("x")), "\n", blockquote("\n")))"},
  });
}

bool parser_reads_mdx() {
  Md m;
  Result<MdNode*> tree = markdown::parse("<B/>\n", parse_settings_for("a.mdx"), m.arena);
  return tree.ok() && !tree.value()->children.empty() &&
         tree.value()->children[0]->type == NodeType::MdxJsxFlowElement;
}

TEST(MdastUtilToHastParsed, MdxDocuments) {
  if (!parser_reads_mdx()) GTEST_SKIP() << "the Markdown parser does not produce MDX nodes yet";
  run_cases({
      {"block JSX in MDX is not wrapped", "a.mdx", "<Note>\n\nHi\n\n</Note>\n", R"(root(<Note>(p("Hi"))))"},
      {"inline JSX and an expression alone in a paragraph", "a.mdx", "<B>x</B> {1}\n",
       R"(root(<B>("x"), " ", {1}))"},
      {"inline JSX with text stays in a paragraph", "a.mdx", "a <B>x</B>\n", R"(root(p("a ", <B>("x"))))"},
      {"ESM", "a.mdx", "import A from 'a'\n\n# Hi\n", R"(root(esm"import A from 'a'", "\n", h1("Hi")))"},
  });
}

}  // namespace
}  // namespace vellum::testing
