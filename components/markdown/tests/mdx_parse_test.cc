// MDX through the whole parser: which constructs the settings produce, the
// trees and stops they give, and the failures with their exact messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "markdown/line_index.h"
#include "markdown/parse.h"

namespace vellum::markdown {
namespace {

// Both modes go through gfm_settings and differ in the construct set they start from, so a
// difference between two trees of the same text comes from the constructs. The default check is
// empty, which leaves import and export blocks without a syntax check.
ParseSettings settings_for(bool mdx, EsmCheck check = {}) {
  ParseSettings settings = gfm_settings(mdx ? mdx_constructs() : commonmark_constructs());
  settings.esm_check = std::move(check);
  return settings;
}

// The tree as one line per node: type, name of elements, value, children.
void outline(const Node* node, std::string& out) {
  // A text node shows as its quoted value without a type name, so <a>b</a> inside a paragraph
  // prints as mdxJsxTextElement<a>('b'). A fragment has no name and gets no angle brackets. Values
  // are copied unescaped, which is why an expected string can hold quotes inside quotes.
  if (node->type != NodeType::Text) out += node_type_name(node->type);
  if (node->name()) out += "<" + std::string(*node->name()) + ">";
  if (!node->value().empty() && node->type != NodeType::Text) out += "=" + std::string(node->value());
  if (node->type == NodeType::Text) out += "'" + std::string(node->value()) + "'";
  // A node without children gets no parentheses, so an empty element a ends at its name.
  // Attributes, stops and positions are left out, and a test that cares about them has to look at
  // the node itself. The walk recurses once per level of the tree.
  if (!node->children().empty()) {
    out += "(";
    for (std::size_t i = 0; i < node->children().size(); ++i) {
      if (i) out += " ";
      outline(node->children()[i], out);
    }
    out += ")";
  }
}

// The nodes live in the arena and hold views of the document, so these members have to stay
// together for as long as the tree is read. The result starts as an error, so outline_text gives
// an empty string until parse has filled it in, and also after a failed parse.
struct Parsed {
  std::string document;  // the tree's views point into it
  Arena arena;
  Result<Node*> result = Error{""};
  std::string outline_text() const {
    std::string out;
    if (result.ok()) outline(result.value(), out);
    return out;
  }
};

// The result is built on the heap and handed out by pointer because its address must not change: a
// short std::string keeps its characters inside the object, and moving it would leave the views in
// the tree dangling. For the same reason parse reads the stored copy and not the parameter, which
// may be a temporary of the caller.
std::unique_ptr<Parsed> parse_text(const std::string& document, bool mdx = true, EsmCheck check = {}) {
  auto parsed = std::make_unique<Parsed>();
  parsed->document = document;
  ParseSettings settings = settings_for(mdx, std::move(check));
  parsed->result = parse(parsed->document, settings, parsed->arena);
  return parsed;
}

// Counts the root as 0, so root(paragraph('a')) has depth 2. The work list replaces recursion, so
// the depth of the tree costs heap and not call stack. The order of the visits does not matter,
// since just the maximum is kept.
std::uint32_t tree_depth(const Node* root) {
  std::uint32_t deepest = 0;
  std::vector<std::pair<const Node*, std::uint32_t>> work = {{root, 0}};
  while (!work.empty()) {
    auto [node, depth] = work.back();
    work.pop_back();
    deepest = std::max(deepest, depth);
    for (const Node* child : node->children()) work.push_back({child, depth + 1});
  }
  return deepest;
}

// The index is built over the caller's string and not the parsed copy. Both hold the same bytes,
// so the offset in the error gives the same line and column. A parse that succeeds yields a fixed
// phrase, which makes an unexpected success readable in the output of a failed comparison.
std::string error_of(const std::string& document, EsmCheck check = {}) {
  auto parsed = parse_text(document, true, std::move(check));
  return parsed->result.ok() ? "(no error)" : LineIndex(document).placed_message(parsed->result.error());
}

TEST(MdxSettings, MarkdownAndMdxReadTheSameTextDifferently) {
  struct Case {
    std::string document;
    std::string markdown;
    std::string mdx;
  };
  // Rows with two different trees show what the construct set changes: four leading spaces are
  // code in Markdown but plain indentation in MDX, and <div> is an HTML block in one and an
  // element around the paragraph in the other. Rows with equal trees pin what both share, such as
  // single tildes and dollar signs staying text.
  const std::vector<Case> cases = {
      {"<div>\n\n*a*\n\n</div>", "root(html=<div> paragraph(emphasis('a')) html=</div>)",
       "root(mdxJsxFlowElement<div>(paragraph(emphasis('a'))))"},
      {"a {1 + 1} b", "root(paragraph('a {1 + 1} b'))", "root(paragraph('a ' mdxTextExpression=1 + 1 ' b'))"},
      {"    indented", "root(code=indented)", "root(paragraph('indented'))"},
      {"import a from 'b'\n\n# T", "root(paragraph('import a from 'b'') heading('T'))",
       "root(mdxjsEsm=import a from 'b' heading('T'))"},
      {"{x}", "root(paragraph('{x}'))", "root(mdxFlowExpression=x)"},
      {"a <b>c</b> d", "root(paragraph('a ' html=<b> 'c' html=</b> ' d'))",
       "root(paragraph('a ' mdxJsxTextElement<b>('c') ' d'))"},
      {"~a~ ~~b~~ $c$", "root(paragraph('~a~ ' delete('b') ' $c$'))", "root(paragraph('~a~ ' delete('b') ' $c$'))"},
      {"see www.example.com", "root(paragraph('see ' link('www.example.com')))",
       "root(paragraph('see ' link('www.example.com')))"},
      {"---\na: 1\n---\n- [x] b[^1]\n\n[^1]: c\n\n| d |\n| - |",
       "root(yaml=a: 1 list(listItem(paragraph('b' footnoteReference))) footnoteDefinition(paragraph('c')) "
       "table(tableRow(tableCell('d'))))",
       "root(yaml=a: 1 list(listItem(paragraph('b' footnoteReference))) footnoteDefinition(paragraph('c')) "
       "table(tableRow(tableCell('d'))))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    auto markdown = parse_text(c.document, false);
    ASSERT_TRUE(markdown->result.ok()) << markdown->result.error().message;
    EXPECT_EQ(markdown->outline_text(), c.markdown);
    auto mdx = parse_text(c.document, true);
    ASSERT_TRUE(mdx->result.ok()) << mdx->result.error().message;
    EXPECT_EQ(mdx->outline_text(), c.mdx);
  }
}

TEST(MdxTrees, FlowAndTextElementsHoldTheirContent) {
  struct Case {
    std::string document;
    std::string tree;
  };
  // A line is flow when tags and expressions are all it holds, so <a><b/>{c}</a> becomes a flow
  // element, while the b in <a>b</a> makes the whole line a paragraph. An import line becomes an
  // ESM block at the top level after a blank line or at the start. It stays paragraph text inside
  // a block quote, or when it continues a paragraph, even lazily out of a list item.
  const std::vector<Case> cases = {
      // Tags on lines of their own are flow; a closing tag may interrupt a paragraph.
      {"<Note>\nnpm install\n</Note>", "root(mdxJsxFlowElement<Note>(paragraph('npm install')))"},
      {"<a><b/>{c}</a>", "root(mdxJsxFlowElement<a>(mdxJsxFlowElement<b> mdxFlowExpression=c))"},
      {"<a>b</a>", "root(paragraph(mdxJsxTextElement<a>('b')))"},
      {"<>\n# x\n</>", "root(mdxJsxFlowElement(heading('x')))"},
      {"> <A>\n> - b\n> </A>", "root(blockquote(mdxJsxFlowElement<A>(list(listItem(paragraph('b'))))))"},
      {"- <A>\n  b\n  </A>", "root(list(listItem(mdxJsxFlowElement<A>(paragraph('b')))))"},
      {"## Title {/*title*/}", "root(heading('Title ' mdxTextExpression=/*title*/))"},
      {"*<a>b</a>* `<c>`", "root(paragraph(emphasis(mdxJsxTextElement<a>('b')) ' ' inlineCode=<c>))"},
      {"\\<a> \\{b}", "root(paragraph('<a> {b}'))"},
      {"a\n<b/> c", "root(paragraph('a\\n' mdxJsxTextElement<b> ' c'))"},
      {"import a from 'a'\nexport {a}\n\nText", "root(mdxjsEsm=import a from 'a'\nexport {a} paragraph('Text'))"},
      {"text\nimport a from 'a'", "root(paragraph('text\\nimport a from 'a''))"},
      {"> import a from 'a'", "root(blockquote(paragraph('import a from 'a'')))"},
      {"- a\nimport b from 'b'", "root(list(listItem(paragraph('a\\nimport b from 'b''))))"},
      {"- a\n\nimport b from 'b'", "root(list(listItem(paragraph('a'))) mdxjsEsm=import b from 'b')"},
      {"<a\n  b=\"1\"\n  c={2}\n/>", "root(mdxJsxFlowElement<a>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    auto parsed = parse_text(c.document);
    ASSERT_TRUE(parsed->result.ok()) << parsed->result.error().message;
    std::string tree = parsed->outline_text();
    // Line breaks inside text values show as \n.
    std::string shown;
    // The replacement is skipped for the whole tree as soon as an ESM node occurs in it. A row
    // with such a node therefore needs real line breaks in its expected string, and the other rows
    // need a backslash followed by n.
    for (char ch : tree) shown += ch == '\n' && tree.find("mdxjsEsm") == std::string::npos ? std::string("\\n") : std::string(1, ch);
    EXPECT_EQ(shown, c.tree);
  }
}

// The quote prefix is cut from embedded code, and the stops tell where the remaining pieces came
// from. In the first expression "a +" and its line break fill value offsets 0 to 3, so the second
// line starts at value offset 4. In the document that line begins at 7 with its two prefix
// characters, which puts the piece at 9. The b at value offset 6 then maps back to 9 + (6 - 4) =
// 11.
TEST(MdxTrees, EmbeddedCodeKeepsItsTextWithoutPrefixesAndStopsMapItBack) {
  std::string document = "> {a +\n>   b}\n>\n> <X y={1 +\n>  2} {...z} w=\"p\n> q\" />\n";
  auto parsed = parse_text(document);
  ASSERT_TRUE(parsed->result.ok()) << parsed->result.error().message;
  const Node* quote = parsed->result.value()->children()[0];
  ASSERT_EQ(quote->children().size(), 2u);
  const Node* expression = quote->children()[0];
  EXPECT_EQ(expression->type, NodeType::MdxFlowExpression);
  EXPECT_EQ(expression->value(), "a +\n  b");
  ASSERT_EQ(expression->stops().size(), 2u);
  EXPECT_EQ(expression->stops()[0].value_offset, 0u);
  EXPECT_EQ(expression->stops()[0].document_offset, 3u);
  EXPECT_EQ(expression->stops()[1].value_offset, 4u);
  EXPECT_EQ(expression->stops()[1].document_offset, 9u);
  // The position covers the braces while the value does not: the node starts at the opening brace
  // at 2, one before its first stop at 3, and ends one past the closing brace at 12.
  EXPECT_EQ(expression->position.start.offset, 2u);  // line 1, column 3
  EXPECT_EQ(expression->position.end.offset, 13u);   // line 2, column 7

  const Node* element = quote->children()[1];
  EXPECT_EQ(element->type, NodeType::MdxJsxFlowElement);
  ASSERT_EQ(element->attributes().size(), 3u);
  const JsxAttribute* y = element->attributes()[0];
  EXPECT_EQ(y->value, "1 +\n 2");
  ASSERT_EQ(y->stops.size(), 2u);
  EXPECT_EQ(document.substr(y->stops[1].document_offset, 2), " 2");
  EXPECT_EQ(element->attributes()[1]->value, "...z");
  // The braces of a spread attribute are not part of its value, so its stop points at the first
  // dot.
  EXPECT_EQ(document.substr(element->attributes()[1]->stops[0].document_offset, 4), "...z");
  EXPECT_EQ(element->attributes()[2]->value, "p\nq");
}

TEST(MdxTrees, TextExpressionInAParagraphOfAListMapsEachLine) {
  std::string document = "- a {b\n  c} d";
  auto parsed = parse_text(document);
  ASSERT_TRUE(parsed->result.ok()) << parsed->result.error().message;
  // The path goes from the root through the list and its item to the paragraph.
  const Node* paragraph = parsed->result.value()->children()[0]->children()[0]->children()[0];
  ASSERT_EQ(paragraph->children().size(), 3u);
  const Node* expression = paragraph->children()[1];
  EXPECT_EQ(expression->type, NodeType::MdxTextExpression);
  EXPECT_EQ(expression->value(), "b\nc");
  // More than two stops would be accepted, so the checks below look at the first and the last one.
  // The two spaces before c belong to the list item and are gone from the value: c sits at value
  // offset 2 and document offset 9.
  ASSERT_GE(expression->stops().size(), 2u);
  EXPECT_EQ(expression->stops().front().document_offset, 5u);
  EXPECT_EQ(expression->stops().back().value_offset, 2u);
  EXPECT_EQ(expression->stops().back().document_offset, 9u);
}

TEST(MdxFailures, EveryFailureRowThroughTheParser) {
  const std::string lazy_jsx =
      "Unexpected lazy line in jsx in container, expected line to be prefixed with `>` when in a block quote, "
      "whitespace when in a list, etc";
  const std::string lazy_expression =
      "Unexpected lazy line in expression in container, expected line to be prefixed with `>` when in a block "
      "quote, whitespace when in a list, etc";
  struct Case {
    std::string document;
    std::string message;
  };
  // How far an unclosed construct reaches decides where its error lands. A flow tag reads across
  // blank lines to the end of the document, so the unclosed quote is reported at 3:2. An
  // expression inside a paragraph ends with that paragraph, so "a {b" followed by a blank line
  // fails at 1:5 although a brace follows later. Pairing errors name the place of the opening tag
  // in parentheses, and lazy lines are reported at their first column.
  const std::vector<Case> cases = {
      {"<!-- note -->",
       "1:2: Unexpected character `!` (U+0021) before name, expected a character that can start a name, such as a "
       "letter, `$`, or `_` (note: to create a comment in MDX, use `{/* text */}`)"},
      {"See <https://example.com>.",
       "1:12: Unexpected character `/` (U+002F) before local name, expected a character that can start a name, such "
       "as a letter, `$`, or `_` (note: to create a link in MDX, use `[text](url)`)"},
      {"<a b=\"c\n\nd",
       "3:2: Unexpected end of file in attribute value, expected a corresponding closing quote `\"` (U+0022)"},
      {"a <b c='d", "1:10: Unexpected end of file in attribute value, expected a corresponding closing quote `'` (U+0027)"},
      {"Price 5 <3 ok",
       "1:10: Unexpected character `3` (U+0033) before name, expected a character that can start a name, such as a "
       "letter, `$`, or `_`"},
      {"> <a\nb>", "2:1: " + lazy_jsx},
      {"> a <b\nc>", "2:1: " + lazy_jsx},
      {"> {a\nb}", "2:1: " + lazy_expression},
      {"> a {b\nc}", "2:1: " + lazy_expression},
      {"- {a\nb}", "2:1: " + lazy_expression},
      {"{a", "1:3: Unexpected end of file in expression, expected a corresponding closing brace for `{`"},
      {"a {b\n\nc}", "1:5: Unexpected end of file in expression, expected a corresponding closing brace for `{`"},
      {"</a>", "1:1: Unexpected closing slash `/` in tag, expected an open tag first (mdx-jsx:unexpected-closing-slash)"},
      {"a </b> c",
       "1:3: Unexpected closing slash `/` in tag, expected an open tag first (mdx-jsx:unexpected-closing-slash)"},
      {"<a>\n</a b>", "2:5: Unexpected attribute in closing tag, expected the end of the tag (mdx-jsx:unexpected-attribute)"},
      {"<a>\n</a/>",
       "2:4: Unexpected self-closing slash `/` in closing tag, expected the end of the tag "
       "(mdx-jsx:unexpected-self-closing-slash)"},
      {"<a>\n\n</b>",
       "3:1: Unexpected closing tag `b`, expected corresponding closing tag for `a` (1:1) (mdx-jsx:end-tag-mismatch)"},
      {"x <a>y</b>",
       "1:7: Unexpected closing tag `b`, expected corresponding closing tag for `a` (1:3) (mdx-jsx:end-tag-mismatch)"},
      {"<a>\n\ntext", "3:5: Expected a closing tag for `a` (1:1) (mdx-jsx:end-tag-mismatch)"},
      {"x <a> y", "1:8: Expected a closing tag for `a` (1:3) before the end of `paragraph` (mdx-jsx:end-tag-mismatch)"},
      {"> <a>\n\n</a>",
       "1:6: Expected a closing tag for `a` (1:3) before the end of `blockquote` (mdx-jsx:end-tag-mismatch)"},
      {"<a>*b</a>*",
       "1:6: Expected the closing tag `a` either before the start of `emphasis` (1:4), or another opening tag after "
       "that start (mdx-jsx:end-tag-mismatch)"},
      {"*<a>*</a>",
       "1:6: Expected a closing tag for `a` (1:2) before the end of `emphasis` (mdx-jsx:end-tag-mismatch)"},
      {"<a>\nb</a>",
       "2:2: Expected the closing tag `a` either before the start of `paragraph` (2:1), or another opening tag after "
       "that start (mdx-jsx:end-tag-mismatch)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(error_of(c.document), c.message);
  }
}

TEST(MdxFailures, EsmCheckAnswersBecomePlacedFailures) {
  auto check = [](std::string_view text) {
    EsmCheckSignal signal;
    std::size_t bad = text.find("oops");
    if (bad != std::string_view::npos) {
      signal.kind = EsmCheckSignal::Kind::Error;
      signal.problem = Diagnostic{"Could not parse esm with esforge: Unexpected token", bad};
    } else if (text.find('{') != std::string_view::npos && text.find('}') == std::string_view::npos) {
      signal.kind = EsmCheckSignal::Kind::EndOfInput;
      signal.problem.message = "Could not parse esm with esforge: Unexpected end of input";
    }
    return signal;
  };
  EXPECT_EQ(error_of("# T\n\nexport const a = oops\n", check),
            "3:18: Could not parse esm with esforge: Unexpected token");
  // When the check still wants more at the end of the document, the failure is placed at that end.
  // The text closes with a line break after its third line, so this is 4:1.
  EXPECT_EQ(error_of("export const a = {\n\nb: 1\n", check),
            "4:1: Could not parse esm with esforge: Unexpected end of input");
  // The blank line inside the braces does not end the block, because the check asks for more
  // there. The blank line after the closing brace does, and the heading is parsed as Markdown
  // again.
  auto parsed = parse_text("export const a = {\n\nb: 1}\n\n# After", true, check);
  ASSERT_TRUE(parsed->result.ok()) << parsed->result.error().message;
  EXPECT_EQ(parsed->outline_text(), "root(mdxjsEsm=export const a = {\n\nb: 1} heading('After'))");
  // The empty document never fails.
  EXPECT_TRUE(parse_text("", true, check)->result.ok());
}

TEST(MdxHostile, DeepNestingEndsWithAPlacedErrorAndHugeInputStaysLinear) {
  {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>\n";
    for (int i = 0; i < 100000; ++i) deep += "</a>\n";
    std::string message = error_of(deep);
    EXPECT_EQ(message.rfind("1001:1: Unexpected nesting deeper than 1000 levels", 0), 0u) << message;
  }
  {
    // The leading x turns the tags into paragraph content, so the limit is tested for text
    // elements as well.
    std::string deep = "x ";
    for (int i = 0; i < 100000; ++i) deep += "<b>";
    for (int i = 0; i < 100000; ++i) deep += "</b>";
    std::string message = error_of(deep);
    EXPECT_NE(message.find("Unexpected nesting deeper than 1000 levels"), std::string::npos) << message;
  }
  {
    std::string deep;
    // Block quotes past the container limit are text; the tree stays within bounds.
    for (int i = 0; i < 2000; ++i) deep += "> ";
    deep += "<a>{b}</a>\n";
    auto parsed = parse_text(deep);
    ASSERT_TRUE(parsed->result.ok()) << parsed->result.error().message;
    EXPECT_LE(tree_depth(parsed->result.value()), kMaxTreeDepth);
  }
  {
    // The braces are balanced, so the whole run is one expression, and its nesting must not count
    // against the depth limit or use call stack.
    std::string braces = "a " + std::string(100000, '{') + std::string(100000, '}');
    auto parsed = parse_text(braces);
    ASSERT_TRUE(parsed->result.ok());
  }
  {
    std::string value = "<a b=\"" + std::string(10 * 1024 * 1024, 'v') + "\" />";
    auto parsed = parse_text(value);
    ASSERT_TRUE(parsed->result.ok());
    EXPECT_EQ(parsed->result.value()->children()[0]->attributes()[0]->value.size(), 10u * 1024 * 1024);
  }
  {
    std::string open;
    while (open.size() < 10 * 1024 * 1024) open += "Some text with a {brace} and <b>bold</b>.\n\n";
    // The sole broken construct comes at the very end, so the failure is reached after 10 MiB of
    // well-formed paragraphs have been handled.
    open += "<a b";
    std::string message = error_of(open);
    EXPECT_NE(message.find("Unexpected end of file in attribute name"), std::string::npos) << message;
  }
  {
    // Paragraph lines that each start an expression reaching far ahead.
    std::string lines;
    // The first brace closes at the last closing line, and the x behind it keeps the construct
    // from being flow. Scanning afresh from each opening line would read about 20000 * 20000 = 400
    // million lines. No time is measured here, so such a cost would show up just as a very slow
    // run.
    for (int i = 0; i < 20000; ++i) lines += "{\n";
    for (int i = 0; i < 20000; ++i) lines += "} x\n";
    auto parsed = parse_text(lines);
    EXPECT_TRUE(parsed->result.ok()) << parsed->result.error().message;
  }
}

}  // namespace
}  // namespace vellum::markdown
