// Documents parsed with the compilation's own settings, then converted: the
// seams between the parser's tree and the conversion.
#include "compiler/parse_settings.h"
#include "markdown/parse.h"
#include "mdast_util_to_hast_support.h"

namespace vellum::testing {
namespace {

// Parses with the settings chosen by path, converts and dumps. A failure in either step comes back
// as a prefixed string instead of ending the test, so it shows up in the caller's comparison as
// the actual value. Both trees are built in the arena of the local builder, so the result has to
// be text that owns its characters.
std::string convert_document(std::string_view document, std::string_view path) {
  Md m;
  Result<MdNode*> tree = markdown::parse(document, parse_settings_for(path), m.arena);
  if (!tree.ok()) return "parse error: " + tree.error().message;
  // Given the document, as a compilation gives it: texts may view it.
  Result<hast::Node*> out = mdast_util_to_hast(*tree.value(), m.arena, StackGuard(), nullptr, document);
  if (!out.ok()) return "conversion error: " + out.error().message;
  return dump(*out.value());
}

// The path is only used to choose the parse settings: "a.md" rows are read as Markdown and "a.mdx"
// rows as MDX.
struct Case {
  const char* name;
  const char* path;
  const char* document;
  std::string expected;
};

// Uses EXPECT, so one failing row does not hide the rows after it, and the trace names the row. It
// shares its name with the helper in the support header, but that one takes a builder first.
void run_cases(std::initializer_list<Case> cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convert_document(c.document, c.path), c.expected);
  }
}

// In the dumps, braces after a name hold properties, parentheses hold children, and a bare name
// such as td has neither. The "\n" entries are real text nodes, so they count as children wherever
// a test indexes into a tree.
TEST(MdastUtilToHastParsed, MarkdownDocuments) {
  // In the footnotes row, two references share one definition. The label Note gives the lower-case
  // id fn-note, the second reference gets the suffix -2, and the definition ends with one back
  // link per reference, the second marked with a superscript 2. In the table row, the body has one
  // cell for two columns, so an empty td fills the second.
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
      // A code block's text ends with one line feed whatever ended its last
      // line in the document, or when nothing did.
      {"fenced code", "a.md", "```\na\nb\n```\n", R"(root(pre(code("a\nb\n"))))"},
      {"fenced code, CR LF", "a.md", "```\r\na\r\n```\r\n", R"(root(pre(code("a\n"))))"},
      {"fenced code, CR", "a.md", "```\ra\r```\r", R"(root(pre(code("a\n"))))"},
      {"fenced code never closed", "a.md", "```\na", R"(root(pre(code("a\n"))))"},
      {"fenced code in a block quote", "a.md", "> ```\n> a\n> ```\n", R"(root(blockquote("\n", pre(code("a\n")), "\n")))"},
      {"indented code", "a.md", "    a\n    b\n", R"(root(pre(code("a\nb\n"))))"},
      {"reference link to a later definition", "a.md", "[x][Y]\n\n> [y]: /u%20v \"T\"\n",
       R"(root(p(a{href="/u%20v" title="T"}("x")), "\n", blockquote("\n")))"},
  });
}

// Probes the parser with the smallest block element and checks the type of the first node. A parse
// error, an empty tree or another node type all count as no MDX support, which makes the MDX tests
// skip rather than fail.
bool parser_reads_mdx() {
  Md m;
  Result<MdNode*> tree = markdown::parse("<B/>\n", parse_settings_for("a.mdx"), m.arena);
  // The order matters: the value may only be read after ok(), and the first child only once the
  // list is known not to be empty.
  return tree.ok() && !tree.value()->children().empty() &&
         tree.value()->children()[0]->type == NodeType::MdxJsxFlowElement;
}

TEST(MdastUtilToHastParsed, MdxDocuments) {
  if (!parser_reads_mdx()) GTEST_SKIP() << "the Markdown parser does not produce MDX nodes yet";
  // A paragraph holding only JSX, expressions and white space is dissolved into its parent. For
  // "<B>x</B> {1}" its three children, the element, the space and the expression, move up to the
  // root, which puts a line feed between each pair and ends with five. Any other text, as in "a
  // <B>x</B>", keeps the paragraph.
  run_cases({
      {"block JSX in MDX is not wrapped", "a.mdx", "<Note>\n\nHi\n\n</Note>\n", R"(root(<Note>(p("Hi"))))"},
      {"inline JSX and an expression alone in a paragraph", "a.mdx", "<B>x</B> {1}\n",
       R"(root(<B>("x"), "\n", " ", "\n", {1}))"},  // the root's line breaks go between them
      {"inline JSX with text stays in a paragraph", "a.mdx", "a <B>x</B>\n", R"(root(p("a ", <B>("x"))))"},
      {"JSX around a list", "a.mdx", "<Note title=\"a\" n={1}>\n\n- item\n\n</Note>\n",
       R"(root(<Note title="a" n={1}>(ul("\n", li("item"), "\n"))))"},
      {"fragment", "a.mdx", "<>\n\nx\n\n</>\n", R"(root(<>(p("x"))))"},
      {"flow expression", "a.mdx", "{/* note */}\n", "root({/* note */})"},
      {"text expression with text", "a.mdx", "Hi {name}!\n", R"(root(p("Hi ", {name}, "!")))"},
      {"ESM", "a.mdx", "import A from 'a'\n\n# Hi\n", R"(root(esm"import A from 'a'", "\n", h1("Hi")))"},
      {"JSX alone in tight items, task items too", "a.mdx", "- <B>x</B> {1}\n- [x] {2}\n- a\n  {3}\n- [ ] b\n  <C />\n",
       R"(root(ul{className=[contains-task-list]}("\n", li("\n", <B>("x"), "\n", " ", "\n", {1}, "\n"), "\n", )"
       R"(li{className=[task-list-item]}(input{type="checkbox" checked=true disabled=true}, "\n", {2}, "\n"), "\n", )"
       R"(li("a", "\n", {3}, "\n"), "\n", )"
       R"(li{className=[task-list-item]}(input{type="checkbox" checked=false disabled=true}, " ", "b", "\n", <C>, "\n"), "\n")))"},
  });
}

// Compares the converted nodes with the parsed ones field by field, because the dump shows neither
// stops nor positions.
TEST(MdastUtilToHastParsed, MdxStopsAndAttributesComeFromTheParsedTree) {
  if (!parser_reads_mdx()) GTEST_SKIP() << "the Markdown parser does not produce MDX nodes yet";
  Md m;
  // The quote markers inside the expression make its offsets uneven. Counting from just after the
  // opening brace, the line feed is at 0 and document offset 3, "a" at 1 and 6, "b" at 5 and 12.
  // No single shift fits all three, so several stops are needed.
  const char* document = "> {\n> a +\n> b}\n\n<X y={1 +\n  2} {...z} w=\"v\" />\n";
  Result<MdNode*> tree = markdown::parse(document, parse_settings_for("a.mdx"), m.arena);
  ASSERT_TRUE(tree.ok()) << tree.error().message;
  Result<hast::Node*> out = mdast_util_to_hast(*tree.value(), m.arena);
  ASSERT_TRUE(out.ok()) << out.error().message;
  const MdNode& quote = *tree.value()->children()[0];
  const hast::Node& quote_out = *out.value()->children()[0];
  // The blockquote holds a line feed, the expression and a line feed, hence the expression at
  // index 1. The sizes are asserted before indexing, here and below, so a wrong tree fails instead
  // of reading out of range.
  ASSERT_EQ(quote_out.children().size(), 3u);
  const MdNode& expression = *quote.children()[0];
  const hast::Node& expression_out = *quote_out.children()[1];
  ASSERT_EQ(expression_out.kind, hast::NodeKind::MdxExpression);
  EXPECT_EQ(expression_out.value(), expression.value());
  ASSERT_EQ(expression_out.mdx()->stops.size(), expression.stops().size());
  ASSERT_GT(expression.stops().size(), 1u);  // the text spans lines with "> " removed
  for (std::size_t i = 0; i < expression.stops().size(); ++i) {
    EXPECT_EQ(expression_out.mdx()->stops[i].value_offset, expression.stops()[i].value_offset);
    EXPECT_EQ(expression_out.mdx()->stops[i].document_offset, expression.stops()[i].document_offset);
  }
  EXPECT_TRUE(same_position(expression_out.position(), &expression));

  const MdNode& element = *tree.value()->children()[1];
  // Index 2, not 1: the root has a line feed between the blockquote and the element.
  const hast::Node& element_out = *out.value()->children()[2];
  ASSERT_EQ(element_out.kind, hast::NodeKind::MdxJsxElement);
  ASSERT_EQ(element_out.mdx()->attributes.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const markdown::JsxAttribute& a = *element.attributes()[i];
    const markdown::JsxAttribute& b = *element_out.mdx()->attributes[i];
    EXPECT_EQ(b.kind, a.kind);
    EXPECT_EQ(b.value_kind, a.value_kind);
    EXPECT_EQ(b.name, a.name);
    EXPECT_EQ(b.value, a.value);
    ASSERT_EQ(b.stops.size(), a.stops.size());
    for (std::size_t k = 0; k < a.stops.size(); ++k) EXPECT_EQ(b.stops[k].document_offset, a.stops[k].document_offset);
  }
  // The braces are dropped, but the line feed and the two spaces of indentation stay in the value.
  EXPECT_EQ(element_out.mdx()->attributes[0]->value, "1 +\n  2");
  EXPECT_EQ(element_out.mdx()->attributes[1]->kind, markdown::JsxAttribute::Kind::ExpressionAttribute);
  EXPECT_EQ(element_out.mdx()->attributes[2]->value, "v");
}

}  // namespace
}  // namespace vellum::testing
