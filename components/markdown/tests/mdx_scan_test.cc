// The MDX scanners on their own: tag tokenizer, brace expressions, flow lines,
// text constructs, import/export blocks and tag pairing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "inline.h"
#include "markdown/line_index.h"
#include "mdx.h"
#include "mdx_jsx_tag.h"

namespace vellum::markdown {
namespace {

// Switches off the constructs that compete with MDX for angle brackets and indentation, and
// switches on the five MDX ones. Fields not named here keep the defaults of Constructs.
Constructs mdx_only() {
  Constructs c;
  c.autolink = false;
  c.code_indented = false;
  c.html_flow = false;
  c.html_text = false;
  c.mdx_esm = c.mdx_expression_flow = c.mdx_expression_text = c.mdx_jsx_flow = c.mdx_jsx_text = true;
  return c;
}

// The order of the members matters: the line index is built from the stored document, not from the
// parameter, which has been moved from by then, and the context comes last because it is made from
// the others. The settings are filled in after the context exists, so the context has to see the
// live object and not a copy. For that reason a harness should stay where it was built and not be
// copied or moved.
struct Harness {
  explicit Harness(std::string text, EsmCheck check = {}) : document(std::move(text)), lines(document) {
    settings.constructs = mdx_only();
    settings.esm_check = std::move(check);
  }
  std::string document;
  Arena arena;
  ParseSettings settings;
  LineIndex lines;
  ParseContext context{settings, arena, document, lines, {}, {}, {}};

  // The failure as the parse reports it, placed: "line:column: message".
  std::string error() const { return context.error ? lines.placed_message(*context.error) : ""; }

  // The scanner gets a bare pointer and a count, so the containers are kept in a member that
  // outlives the call. The next call replaces them. The start is an offset into the document past
  // the prefix of the first line, such as 2 for a line that begins with "> ".
  MdxFlowResult flow(std::vector<MdxContainer> containers = {}, std::size_t start = 0) {
    containers_ = std::move(containers);
    return mdx_scan_flow(context, containers_.data(), containers_.size(), start);
  }

 private:
  std::vector<MdxContainer> containers_;
};

// Writes a pair of value offset and document offset per stop, so "(0,1)(2,3)" says that value
// offset 0 came from document offset 1 and value offset 2 from 3.
std::string stops_text(const ArenaVector<Stop>& stops) {
  std::string out;
  for (const Stop& s : stops) out += "(" + std::to_string(s.value_offset) + "," + std::to_string(s.document_offset) + ")";
  return out;
}

// ---------------------------------------------------------------- failures

struct FailureCase {
  const char* document;
  const char* message;
};

TEST(MdxTagTokenizer, EveryUnexpectedCharacterStateHasItsExactMessage) {
  // These strings are the expected halves of the messages, shared by the states that accept the
  // same characters. Some states share a text that one may not expect: before a member name the
  // message is the one used after a name.
  const std::string name_start = "a character that can start a name, such as a letter, `$`, or `_`";
  const std::string in_name =
      "a name character such as letters, digits, `$`, or `_`; whitespace before attributes; or the end of the tag";
  const std::string after_name =
      "a character that can start an attribute name, such as a letter, `$`, or `_`; whitespace before attributes; "
      "or the end of the tag";
  const std::string in_attribute =
      "an attribute name character such as letters, digits, `$`, or `_`; `=` to initialize a value; whitespace "
      "before attributes; or the end of the tag";
  const std::string after_attribute =
      "a character that can start an attribute name, such as a letter, `$`, or `_`; `=` to initialize a value; or "
      "the end of the tag";
  const std::string link = " (note: to create a link in MDX, use `[text](url)`)";
  const std::string js_comment = " (note: JS comments in JSX tags are not supported in MDX)";
  struct Case {
    std::string document;
    std::string message;
  };
  // The column is that of the offending character, or one past the last character when the text
  // ends too early. The notes depend on the character as well as the state: after a colon a digit
  // or a slash brings the hint about links, as in an address with a port or a scheme, but an
  // asterisk does not. Characters outside printable ASCII are shown by code point alone, and a
  // byte that is not valid UTF-8 counts as U+FFFD.
  const std::vector<Case> cases = {
      {"<!-- c -->", "1:2: Unexpected character `!` (U+0021) before name, expected " + name_start +
                         " (note: to create a comment in MDX, use `{/* text */}`)"},
      {"<1>", "1:2: Unexpected character `1` (U+0031) before name, expected " + name_start},
      {"<//a>", "1:3: Unexpected character `/` (U+002F) before name, expected " + name_start + js_comment},
      {"<a@b.c>", "1:3: Unexpected character `@` (U+0040) in name, expected " + in_name + link},
      {"<a *>", "1:4: Unexpected character `*` (U+002A) after name, expected " + after_name},
      {"<a.*>", "1:4: Unexpected character `*` (U+002A) before member name, expected " + after_name},
      {"<a.b@c>", "1:5: Unexpected character `@` (U+0040) in member name, expected " + in_name + link},
      {"<a.b *>", "1:6: Unexpected character `*` (U+002A) after member name, expected " + after_name},
      {"<https://example.com>", "1:8: Unexpected character `/` (U+002F) before local name, expected " + name_start + link},
      {"<a:1>", "1:4: Unexpected character `1` (U+0031) before local name, expected " + name_start + link},
      {"<a:*>", "1:4: Unexpected character `*` (U+002A) before local name, expected " + name_start},
      {"<a:b@>", "1:5: Unexpected character `@` (U+0040) in local name, expected " + in_name},
      {"<a:b *>", "1:6: Unexpected character `*` (U+002A) after local name, expected " + after_name},
      {"<a b=\"c\" *>", "1:10: Unexpected character `*` (U+002A) before attribute name, expected " + after_name},
      {"<a b*>", "1:5: Unexpected character `*` (U+002A) in attribute name, expected " + in_attribute},
      {"<a b *>", "1:6: Unexpected character `*` (U+002A) after attribute name, expected " + after_attribute},
      {"<a b:*>", "1:6: Unexpected character `*` (U+002A) before local attribute name, expected " + after_attribute},
      {"<a b:c*>", "1:7: Unexpected character `*` (U+002A) in local attribute name, expected " + in_attribute},
      {"<a b:c *>", "1:8: Unexpected character `*` (U+002A) after local attribute name, expected " + after_attribute},
      {"<a b=<c/>>",
       "1:6: Unexpected character `<` (U+003C) before attribute value, expected a character that can start an "
       "attribute value, such as `\"`, `'`, or `{` (note: to use an element or fragment as a prop value in MDX, use "
       "`{<element />}`)"},
      {"<a b=c>",
       "1:6: Unexpected character `c` (U+0063) before attribute value, expected a character that can start an "
       "attribute value, such as `\"`, `'`, or `{`"},
      {"<a b=\"c",
       "1:8: Unexpected end of file in attribute value, expected a corresponding closing quote `\"` (U+0022)"},
      {"<a b='c\n",
       "2:1: Unexpected end of file in attribute value, expected a corresponding closing quote `'` (U+0027)"},
      {"<a /x>", "1:5: Unexpected character `x` (U+0078) after self-closing slash, expected `>` to end the tag"},
      {"<a // c>",
       "1:5: Unexpected character `/` (U+002F) after self-closing slash, expected `>` to end the tag" + js_comment},
      {"<a `>", "1:4: Unexpected character `` ` `` (U+0060) after name, expected " + after_name},
      {"<a \xe2\x86\x92>", "1:4: Unexpected character U+2192 after name, expected " + after_name},
      {"<a\x01>", "1:3: Unexpected character U+0001 in name, expected " + in_name},
      {"<a \xff>", "1:4: Unexpected character U+FFFD after name, expected " + after_name},
      {"<a", "1:3: Unexpected end of file in name, expected " + in_name},
      {"<a\n", "2:1: Unexpected end of file after name, expected " + after_name},
      {"<", "1:2: Unexpected end of file before name, expected " + name_start},
      {"</a b>", "1:5: Unexpected attribute in closing tag, expected the end of the tag (mdx-jsx:unexpected-attribute)"},
      {"</a {...b}>",
       "1:5: Unexpected attribute in closing tag, expected the end of the tag (mdx-jsx:unexpected-attribute)"},
      {"</a/>",
       "1:4: Unexpected self-closing slash `/` in closing tag, expected the end of the tag "
       "(mdx-jsx:unexpected-self-closing-slash)"},
      {"{a", "1:3: Unexpected end of file in expression, expected a corresponding closing brace for `{`"},
      {"<a b={c>", "1:9: Unexpected end of file in expression, expected a corresponding closing brace for `{`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    Harness h(c.document);
    // A failure shows in two places, the kind of the result and the error left in the context, and
    // the tests look at both.
    MdxFlowResult result = h.flow();
    EXPECT_EQ(result.kind, MdxFlowResult::Kind::Failed);
    EXPECT_EQ(h.error(), c.message);
  }
}

TEST(MdxTagTokenizer, ContinuationLinesInContainersNeedTheirPrefix) {
  const std::string jsx =
      "Unexpected lazy line in jsx in container, expected line to be prefixed with `>` when in a block quote, "
      "whitespace when in a list, etc";
  const std::string expression =
      "Unexpected lazy line in expression in container, expected line to be prefixed with `>` when in a block "
      "quote, whitespace when in a list, etc";
  struct Case {
    std::string document;
    MdxContainer::Kind container;
    std::uint32_t indent;
    std::size_t start;
    std::string message;  // empty: the line is flow
  };
  // A block quote needs its marker on every further line, though the space after it may be
  // missing, and a bare blank line fails too. A list item with indent 2 needs two columns of
  // whitespace: one space fails, a tab is enough, and a blank line needs nothing. Which message
  // appears depends on the innermost construct, so a lazy line inside the braces of an attribute
  // is reported as an expression and not as jsx.
  const std::vector<Case> cases = {
      {"> <a\nb>", MdxContainer::Kind::BlockQuote, 0, 2, "2:1: " + jsx},
      {"> <a b=\"c\nd\">", MdxContainer::Kind::BlockQuote, 0, 2, "2:1: " + jsx},
      {"> {a\nb}", MdxContainer::Kind::BlockQuote, 0, 2, "2:1: " + expression},
      {"> <a b={c\nd}>", MdxContainer::Kind::BlockQuote, 0, 2, "2:1: " + expression},
      {"> {a\n\n> b}", MdxContainer::Kind::BlockQuote, 0, 2, "2:1: " + expression},
      {"- {a\nb}", MdxContainer::Kind::ListItem, 2, 2, "2:1: " + expression},
      {"- {a\n b}", MdxContainer::Kind::ListItem, 2, 2, "2:1: " + expression},
      {"> <a\n> b>", MdxContainer::Kind::BlockQuote, 0, 2, ""},
      {"> {a\n>b}", MdxContainer::Kind::BlockQuote, 0, 2, ""},
      {"- {a\n\n  b}", MdxContainer::Kind::ListItem, 2, 2, ""},
      {"- <a\n\tb/>", MdxContainer::Kind::ListItem, 2, 2, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    Harness h(c.document);
    // The offset 2 skips the "> " or "- " of the first line. The scanner checks prefixes on the
    // lines that follow.
    MdxFlowResult result = h.flow({{c.container, c.indent}}, c.start);
    if (c.message.empty()) {
      EXPECT_EQ(result.kind, MdxFlowResult::Kind::Flow) << h.error();
    } else {
      EXPECT_EQ(result.kind, MdxFlowResult::Kind::Failed);
      EXPECT_EQ(h.error(), c.message);
    }
  }
}

// ---------------------------------------------------------------- values and stops

TEST(MdxExpression, ValueDropsContainerPrefixesAndStopsSayWherePiecesCameFrom) {
  struct Case {
    std::string document;
    std::vector<MdxContainer> containers;
    std::size_t start;
    std::string value;
    std::string stops;
  };
  // A new stop begins with each line of the value. In the last row the lines start at value
  // offsets 0, 2 and 3. The third line has three spaces in the document at 6 to 8, two of them are
  // the indent of the item, and the kept one gives the stop (3,8). A carriage return with a line
  // feed is one line ending but two characters, hence (3,4) in the fourth row.
  const std::vector<Case> cases = {
      {"{a + b}", {}, 0, "a + b", "(0,1)"},
      {"{}", {}, 0, "", "(0,1)"},
      {"{a\nb}", {}, 0, "a\nb", "(0,1)(2,3)"},
      {"{a\r\nb}", {}, 0, "a\r\nb", "(0,1)(3,4)"},
      {"{{a}{b}}", {}, 0, "{a}{b}", "(0,1)"},
      {"{'{'}}", {}, 0, "'{'}", "(0,1)"},  // braces are counted, strings are not special
      {"> {a\n> b}", {{MdxContainer::Kind::BlockQuote, 0}}, 2, "a\nb", "(0,3)(2,7)"},
      {"> > {a\n> >   b}", {{MdxContainer::Kind::BlockQuote, 0}, {MdxContainer::Kind::BlockQuote, 0}}, 4, "a\n  b",
       "(0,5)(2,11)"},
      {"- {a\n\n   b}", {{MdxContainer::Kind::ListItem, 2}}, 2, "a\n\n b", "(0,3)(2,5)(3,8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    Harness h(c.document);
    MdxFlowResult result = h.flow(c.containers, c.start);
    ASSERT_EQ(result.kind, MdxFlowResult::Kind::Flow) << h.error();
    ASSERT_EQ(result.nodes.size(), 1u);
    const Node* node = result.nodes[0];
    EXPECT_EQ(node->type, NodeType::MdxFlowExpression);
    EXPECT_EQ(node->value(), c.value);
    EXPECT_EQ(stops_text(node->stops()), c.stops);
    // The node starts at the brace, although the first stop points one further, at the value. It
    // ends with the document because the closing brace is the last character of each row.
    EXPECT_EQ(node->position.start.offset, c.document.find('{'));
    EXPECT_EQ(node->position.end.offset, c.document.size());
  }
}

TEST(MdxTagTokenizer, NamesAttributesAndTheirValues) {
  Harness h(
      "<a.b.c\n"
      "  x y:z=\"1 &amp; &#x41; &bogus;\"\n"
      "  w='q'  v={1 +\n"
      "2} {...rest} />");
  // One tag spread over four lines covers the attribute forms together: a bare name, a prefixed
  // name with a literal, single quotes, an expression and a spread.
  MdxFlowResult result = h.flow();
  ASSERT_EQ(result.kind, MdxFlowResult::Kind::Flow) << h.error();
  ASSERT_EQ(result.nodes.size(), 1u);
  const Node* tag = result.nodes[0];
  EXPECT_EQ(tag->type, NodeType::MdxJsxFlowElement);
  EXPECT_EQ(mdx_tag_mark(tag), MdxTagMark::Element);  // self-closing
  ASSERT_TRUE(tag->name().has_value());
  EXPECT_EQ(*tag->name(), "a.b.c");
  ASSERT_EQ(tag->attributes().size(), 5u);
  const JsxAttribute* x = tag->attributes()[0];
  EXPECT_EQ(x->name, "x");
  EXPECT_EQ(x->value_kind, JsxAttribute::ValueKind::None);
  EXPECT_EQ(x->position.start.line, 2u);
  // Attribute positions are counted in document lines. The x follows two spaces on the second
  // line, so it runs from column 3 up to, but not including, column 4.
  EXPECT_EQ(x->position.start.column, 3u);
  EXPECT_EQ(x->position.end.column, 4u);
  const JsxAttribute* yz = tag->attributes()[1];
  EXPECT_EQ(yz->name, "y:z");
  EXPECT_EQ(yz->value_kind, JsxAttribute::ValueKind::Literal);
  // Character references in literals are decoded, while an unknown one stays as it was written.
  // Expression values are taken over as they stand.
  EXPECT_EQ(yz->value, "1 & A &bogus;");
  EXPECT_EQ(tag->attributes()[2]->name, "w");
  EXPECT_EQ(tag->attributes()[2]->value, "q");
  const JsxAttribute* v = tag->attributes()[3];
  EXPECT_EQ(v->value_kind, JsxAttribute::ValueKind::Expression);
  EXPECT_EQ(v->value, "1 +\n2");
  // The first line of the value and its line break take four characters, so the second stop has
  // value offset 4. Searching the document for both pieces keeps the test free of counted offsets.
  EXPECT_EQ(stops_text(v->stops), "(0," + std::to_string(h.document.find("1 +")) + ")(4," +
                                      std::to_string(h.document.find("2}")) + ")");
  const JsxAttribute* rest = tag->attributes()[4];
  EXPECT_EQ(rest->kind, JsxAttribute::Kind::ExpressionAttribute);
  EXPECT_EQ(rest->value, "...rest");
  EXPECT_EQ(stops_text(rest->stops), "(0," + std::to_string(h.document.find("...")) + ")");
  EXPECT_EQ(tag->position.end.offset, h.document.size());
}

TEST(MdxTagTokenizer, TagForms) {
  struct Case {
    const char* document;
    MdxTagMark mark;
    const char* name;  // nullptr: fragment
    std::size_t attributes;
  };
  // Whitespace is allowed around the slash and the dots and does not become part of the name, so
  // "< a . b >" is named a.b. Attributes need no space between them when a brace or a quote
  // already separates them, as in <a{...b}c/> with its two attributes.
  const Case cases[] = {
      {"<>", MdxTagMark::Opening, nullptr, 0},
      {"</>", MdxTagMark::Closing, nullptr, 0},
      {"< / >", MdxTagMark::Closing, nullptr, 0},
      {"<a:b c:d>", MdxTagMark::Opening, "a:b", 1},
      {"< a . b >", MdxTagMark::Opening, "a.b", 0},
      {"</ x-y >", MdxTagMark::Closing, "x-y", 0},
      {"<$_\xc3\xa9\xe2\x80\x8c/>", MdxTagMark::Element, "$_\xc3\xa9\xe2\x80\x8c", 0},
      {"<a{...b}c/>", MdxTagMark::Element, "a", 2},
      {"<a b=\"1\"c='2'>", MdxTagMark::Opening, "a", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    Harness h(c.document);
    MdxFlowResult result = h.flow();
    ASSERT_EQ(result.kind, MdxFlowResult::Kind::Flow) << h.error();
    ASSERT_EQ(result.nodes.size(), 1u);
    const Node* tag = result.nodes[0];
    EXPECT_EQ(mdx_tag_mark(tag), c.mark);
    if (c.name == nullptr) {
      EXPECT_FALSE(tag->name().has_value());
    } else {
      ASSERT_TRUE(tag->name().has_value());
      EXPECT_EQ(*tag->name(), c.name);
    }
    EXPECT_EQ(tag->attributes().size(), c.attributes);
  }
}

// ---------------------------------------------------------------- flow lines

TEST(MdxFlow, ALineOfTagsAndExpressionsAloneIsFlowAnythingElseIsText) {
  struct Case {
    const char* document;
    bool flow;
    std::size_t nodes;
    std::size_t resume;
  };
  // The resume offset is the start of the next line, past trailing whitespace and the line ending.
  // In the third row the closing tag ends at 18, the tab at 19 and the two-character line ending
  // at 21. A blank line inside a tag does not end it, as the last row shows.
  const Case cases[] = {
      {"<a>", true, 1, 3},
      {"<a>  \nnext", true, 1, 6},
      {"   <a><b/>{c} </a>\t\r\nnext", true, 4, 21},
      {"{a}\n", true, 1, 4},
      {"<a>b</a>", false, 0, 0},
      {"{a} b", false, 0, 0},
      {"<a> *b*", false, 0, 0},
      {"a <b>", false, 0, 0},
      {"<a\n\nb=\"c\">\n", true, 1, 11},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    Harness h(c.document);
    MdxFlowResult result = h.flow();
    // A line that turns out not to be flow must leave no error and no nodes behind, even when tags
    // were read before the stray text, because the same characters are then read again as
    // paragraph content.
    EXPECT_TRUE(h.error().empty()) << h.error();
    EXPECT_EQ(result.kind, c.flow ? MdxFlowResult::Kind::Flow : MdxFlowResult::Kind::NotFlow);
    EXPECT_EQ(result.nodes.size(), c.nodes);
    if (c.flow) EXPECT_EQ(result.resume, c.resume);
  }
}

TEST(MdxFlow, SwitchedOffConstructsAreNotFlow) {
  Harness h("<a>");
  // Takes effect although the context was already built, since the scanner reads the settings when
  // it runs.
  h.settings.constructs.mdx_jsx_flow = false;
  EXPECT_EQ(h.flow().kind, MdxFlowResult::Kind::NotFlow);
  Harness e("{a}");
  e.settings.constructs.mdx_expression_flow = false;
  EXPECT_EQ(e.flow().kind, MdxFlowResult::Kind::NotFlow);
}

// ---------------------------------------------------------------- text

TEST(MdxText, ConstructsInLeafContentMapBackThroughTheLeafStops) {
  // The paragraph "> a {b\n> c} <d e='f\n> g'/>" as the block parser hands it over.
  Harness h("> a {b\n> c} <d e='f\n> g'/>");
  // The content is the paragraph with the quote prefixes removed. Each stop pairs the start of a
  // line in it with the document: c is at 5 here and at 9 there, g at 16 and at 22.
  std::string content = "a {b\nc} <d e='f\ng'/>";
  Stop stops[] = {{0, 2}, {5, 9}, {16, 22}};
  InlineSource source{content, stops, 3};

  // The start and the returned end are offsets into the content, but node positions and stops are
  // offsets into the document. The brace at content offset 2 is therefore at 2 + (2 - 0) = 4 in
  // the document, while the end is 7, one past the closing brace. A null pointer stands for a leaf
  // without lazy lines.
  MdxTextResult expression = mdx_scan_text(h.context, source, 2, nullptr);
  ASSERT_EQ(expression.kind, MdxTextResult::Kind::Node) << h.error();
  EXPECT_EQ(expression.node->type, NodeType::MdxTextExpression);
  EXPECT_EQ(expression.node->value(), "b\nc");
  EXPECT_EQ(stops_text(expression.node->stops()), "(0,5)(2,9)");
  EXPECT_EQ(expression.end, 7u);
  EXPECT_EQ(expression.node->position.start.offset, 4u);
  EXPECT_EQ(h.lines.point(expression.node->position.end.offset)->line, 2u);
  EXPECT_EQ(h.lines.point(expression.node->position.end.offset)->column, 5u);

  MdxTextResult tag = mdx_scan_text(h.context, source, 8, nullptr);
  ASSERT_EQ(tag.kind, MdxTextResult::Kind::Node) << h.error();
  EXPECT_EQ(tag.node->type, NodeType::MdxJsxTextElement);
  ASSERT_EQ(tag.node->attributes().size(), 1u);
  EXPECT_EQ(tag.node->attributes()[0]->value, "f\ng");
  EXPECT_EQ(tag.end, content.size());
  EXPECT_EQ(tag.node->position.end.offset, h.document.size());

  // A character that begins no MDX construct yields neither a node nor a failure, so the caller
  // can go on with ordinary text.
  EXPECT_EQ(mdx_scan_text(h.context, source, 0, nullptr).kind, MdxTextResult::Kind::None);
}

TEST(MdxText, LazyLinesAndTheEndOfTheLeaf) {
  // "> a {b\nc}": the second line continues the paragraph lazily.
  Harness h("> a {b\nc}");
  std::string content = "a {b\nc}";
  Stop stops[] = {{0, 2}, {5, 7}};
  InlineSource source{content, stops, 2};
  // Lazy lines are listed by the document offset at which they start. The c is at 7 in the
  // document but at 5 in the content, and the error at 2:1 is placed by the former.
  std::vector<std::uint32_t> lazy = {7};
  MdxTextResult result = mdx_scan_text(h.context, source, 2, &lazy);
  EXPECT_EQ(result.kind, MdxTextResult::Kind::Failed);
  EXPECT_EQ(h.error(),
            "2:1: Unexpected lazy line in expression in container, expected line to be prefixed with `>` when in a "
            "block quote, whitespace when in a list, etc");

  Harness end("a <b c");
  std::string text = "a <b c";
  Stop one[] = {{0, 0}};
  // The end of the leaf counts as the end of the file for a text construct. The tag is open after
  // its attribute name, so the error is placed one past the last of the six characters.
  MdxTextResult open = mdx_scan_text(end.context, InlineSource{text, one, 1}, 2, nullptr);
  EXPECT_EQ(open.kind, MdxTextResult::Kind::Failed);
  EXPECT_EQ(end.error(),
            "1:7: Unexpected end of file in attribute name, expected an attribute name character such as letters, "
            "digits, `$`, or `_`; `=` to initialize a value; whitespace before attributes; or the end of the tag");
}

// ---------------------------------------------------------------- ESM

TEST(MdxEsm, BlockStartsWithImportOrExportAndAWordBreak) {
  struct Case {
    const char* document;
    std::size_t line_start;
    bool starts;
  };
  // The word has to sit exactly at the given line start, in lower case, and be followed by
  // something that does not continue it. The end of the text qualifies, so a lone "export" starts
  // a block, and "exports" does not. What comes before the line is not considered: whether a
  // paragraph is still open is for the caller to decide.
  const Case cases[] = {
      {"import a from 'b'", 0, true}, {"export const a = 1", 0, true}, {"export", 0, true},
      {"import\n", 0, true},          {"export\tdefault 1", 0, true},  {"importa", 0, false},
      {"exports.a = 1", 0, false},    {" import a", 0, false},         {"x\nimport a", 2, true},
      {"Import a", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    EXPECT_EQ(mdx_starts_esm(c.document, c.line_start), c.starts);
  }
}

TEST(MdxEsm, BlockRunsToABlankLineAndCarriesAStopPerLine) {
  Harness h("import a from 'a'\nexport const b = 1\n  \nText");
  // Without a check the first blank line ends the block, and a line of spaces counts as blank. The
  // first line is 17 characters long, so the second starts at 18 and ends at 36, which is column
  // 19. The line break at 36 is not part of the value, and scanning resumes after it at 37.
  MdxEsmResult result = mdx_scan_esm(h.context, 0);
  ASSERT_NE(result.node, nullptr) << h.error();
  EXPECT_EQ(result.node->type, NodeType::MdxjsEsm);
  EXPECT_EQ(result.node->value(), "import a from 'a'\nexport const b = 1");
  EXPECT_EQ(stops_text(result.node->stops()), "(0,0)(18,18)");
  EXPECT_EQ(result.resume, 37u);  // the blank line
  EXPECT_EQ(h.lines.point(result.node->position.end.offset)->line, 2u);
  EXPECT_EQ(h.lines.point(result.node->position.end.offset)->column, 19u);
}

TEST(MdxEsm, TheCheckDecidesWhereTheBlockEndsAndWhetherItFails) {
  // A check that wants balanced braces, standing in for the ECMAScript parse.
  std::vector<std::string> seen;
  // Records the text of each call, so that the tests can tell how often the check was asked and
  // with what. A positive depth means more lines may still help, and a negative one can't be
  // repaired by adding text.
  auto check = [&seen](std::string_view text) {
    seen.emplace_back(text);
    EsmCheckSignal signal;
    int depth = 0;
    for (char c : text) depth += c == '{' ? 1 : c == '}' ? -1 : 0;
    if (depth > 0) {
      signal.kind = EsmCheckSignal::Kind::EndOfInput;
      signal.problem.message = "Could not parse esm with esforge: Unexpected end of input";
    } else if (depth < 0) {
      signal.kind = EsmCheckSignal::Kind::Error;
      signal.problem = Diagnostic{"Could not parse esm with esforge: Unexpected token", text.rfind('}')};
    }
    return signal;
  };

  Harness across("export const a = {\n\nb: 1}\n\nText", check);
  MdxEsmResult result = mdx_scan_esm(across.context, 0);
  ASSERT_NE(result.node, nullptr) << across.error();
  EXPECT_EQ(result.node->value(), "export const a = {\n\nb: 1}");
  EXPECT_EQ(stops_text(result.node->stops()), "(0,0)(19,19)(20,20)");
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], "export const a = {");

  // The same unbalanced text fails once the document has no more lines to add. The error goes to
  // the end of the document, 6:1, and not to the start of the block.
  Harness unfinished("text\n\nexport const a = {\n\nb: 1\n", check);
  EXPECT_EQ(mdx_scan_esm(unfinished.context, 6).node, nullptr);
  EXPECT_EQ(unfinished.error(), "6:1: Could not parse esm with esforge: Unexpected end of input");

  Harness invalid("x\n\nexport const a = 1}\n", check);
  EXPECT_EQ(mdx_scan_esm(invalid.context, 3).node, nullptr);
  EXPECT_EQ(invalid.error(), "3:19: Could not parse esm with esforge: Unexpected token");

  // With no check nothing asks for more text, so the open brace does not carry the block over the
  // blank line, and the rest is left to be parsed as Markdown.
  Harness unchecked("export const a = {\n\nb}");
  MdxEsmResult as_is = mdx_scan_esm(unchecked.context, 0);
  ASSERT_NE(as_is.node, nullptr);
  EXPECT_EQ(as_is.node->value(), "export const a = {");
}

TEST(MdxEsm, ABlockLeftOpenOverALongDocumentCostsLinearWork) {
  std::string document = "export const a = {\n";
  // Builds about 1.1 million bytes with 100000 blank lines, each a place where the block could
  // end. Checking the whole block again at every one of them would hand out roughly 55 billion
  // bytes. The bound of 100 times the document, about 110 million, leaves room for repeated checks
  // but not for that.
  for (int i = 0; i < 100000; ++i) document += "\nparagraph\n";
  std::size_t checked_bytes = 0;
  auto check = [&checked_bytes](std::string_view text) {
    checked_bytes += text.size();
    EsmCheckSignal signal;
    signal.kind = EsmCheckSignal::Kind::EndOfInput;
    signal.problem.message = "open";
    return signal;
  };
  Harness h(document, check);
  EXPECT_EQ(mdx_scan_esm(h.context, 0).node, nullptr);
  // Cuts off the line and column and compares just the message.
  EXPECT_EQ(h.error().substr(h.error().find(": ")), ": open");
  EXPECT_LT(checked_bytes, 100 * document.size());
}

// ---------------------------------------------------------------- pairing

// A root whose children are the nodes of the given flow lines, one per line;
// lines that are not flow become empty paragraphs holding the text nodes.
struct Tree {
  // Collects the tags as siblings under the root, still unpaired, so that the tests can run
  // mdx_pair_tags on a tree of their own making. The end of the root is set because a tag that is
  // still open there is reported at that position. Each round continues at the resume offset of
  // the line before. A line that is not flow stops the loop with ok set to false, so tests check
  // ok before they touch the tree.
  explicit Tree(std::string text) : h(std::move(text)) {
    root = h.arena.make<Node>();
    root->type = NodeType::Root;
    root->position.end = Offset{static_cast<std::uint32_t>(h.document.size())};
    std::size_t pos = 0;
    while (pos < h.document.size()) {
      MdxFlowResult line = h.flow({}, pos);
      if (line.kind != MdxFlowResult::Kind::Flow) {
        ok = false;
        return;
      }
      for (Node* n : line.nodes) root->mutable_children().push_back(h.arena, n);
      pos = line.resume;
    }
  }
  Harness h;
  Node* root = nullptr;
  bool ok = true;
};

TEST(MdxPairing, MatchingTagsBecomeElementsHoldingWhatLiesBetween) {
  Tree t("<a>\n<b/>\n{x}\n<c.d>\n</c.d>\n</a>\n<>\n</>");
  ASSERT_TRUE(t.ok) << t.h.error();
  // Pairing works in place: an opening tag turns into the element, takes the nodes up to its
  // closing tag as children, and has its end moved to the end of that tag. The closing tags vanish
  // from the tree, so eight lines leave two children under the root.
  ASSERT_TRUE(mdx_pair_tags(t.h.context, t.root)) << t.h.error();
  ASSERT_EQ(t.root->children().size(), 2u);
  const Node* a = t.root->children()[0];
  EXPECT_EQ(*a->name(), "a");
  EXPECT_EQ(mdx_tag_mark(a), MdxTagMark::Element);
  EXPECT_EQ(t.h.lines.point(a->position.start.offset)->line, 1u);
  EXPECT_EQ(t.h.lines.point(a->position.end.offset)->line, 6u);
  EXPECT_EQ(t.h.lines.point(a->position.end.offset)->column, 5u);
  ASSERT_EQ(a->children().size(), 3u);
  EXPECT_EQ(*a->children()[0]->name(), "b");
  EXPECT_EQ(a->children()[1]->type, NodeType::MdxFlowExpression);
  EXPECT_EQ(*a->children()[2]->name(), "c.d");
  EXPECT_TRUE(a->children()[2]->children().empty());
  EXPECT_FALSE(t.root->children()[1]->name().has_value());
}

TEST(MdxPairing, Mismatches) {
  struct Case {
    const char* document;
    const char* message;
  };
  // The place in parentheses is that of the opening tag. A fragment has no name, so its message
  // shows an empty pair of backticks. In the last row b pairs correctly and a is what remains, so
  // the error is placed at the end of the root, 3:5.
  const Case cases[] = {
      {"<a>\n</b>", "2:1: Unexpected closing tag `b`, expected corresponding closing tag for `a` (1:1) "
                    "(mdx-jsx:end-tag-mismatch)"},
      {"<>\n</a>", "2:1: Unexpected closing tag `a`, expected corresponding closing tag for `` (1:1) "
                   "(mdx-jsx:end-tag-mismatch)"},
      {"</a>", "1:1: Unexpected closing slash `/` in tag, expected an open tag first "
               "(mdx-jsx:unexpected-closing-slash)"},
      {"<a>\n<b>\n</b>", "3:5: Expected a closing tag for `a` (1:1) (mdx-jsx:end-tag-mismatch)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    Tree t(c.document);
    // The scan has to succeed first, so that the failure below can be put down to pairing.
    ASSERT_TRUE(t.ok) << t.h.error();
    EXPECT_FALSE(mdx_pair_tags(t.h.context, t.root));
    EXPECT_EQ(t.h.error(), c.message);
  }
}

TEST(MdxPairing, TagsDoNotPairAcrossTheEdgeOfAnotherConstruct) {
  // <a> at the top, then an emphasis-like node holding </a>, and the reverse.
  Tree t("<a>\n</a>\n<b>\n<c>\n</c>");
  ASSERT_TRUE(t.ok);
  Node* root = t.root;
  Node* emphasis = t.h.arena.make<Node>();
  emphasis->type = NodeType::Emphasis;
  // The numbers are line, column and offset. The message quotes the start of this node, 1:4, and
  // the closing tag itself is at 2:1.
  emphasis->position = Position{{1, 4, 3}, {2, 5, 8}};
  emphasis->mutable_children().push_back(t.h.arena, root->children()[1]);
  // The new list is filled before it replaces the children of the root, since it is made from
  // them. The three tags after the first two are dropped here and play no part in the result.
  ArenaVector<Node*> children;
  children.push_back(t.h.arena, root->children()[0]);
  children.push_back(t.h.arena, emphasis);
  root->mutable_children().assign(t.h.arena, {children.data(), children.size()});
  EXPECT_FALSE(mdx_pair_tags(t.h.context, root));
  EXPECT_EQ(t.h.error(),
            "2:1: Expected the closing tag `a` either before the start of `emphasis` (1:4), or another opening tag "
            "after that start (mdx-jsx:end-tag-mismatch)");

  // The reverse case: the opening tag sits inside the quote and the quote ends before a closing
  // tag is seen. The error is placed at the end of the quote, 1:4. The second tag is dropped from
  // the tree, so it can't cause a mismatch of its own.
  Tree u("<a>\n</b>");
  Node* quote = u.h.arena.make<Node>();
  quote->type = NodeType::Blockquote;
  quote->position = Position{{1, 1, 0}, {1, 4, 3}};
  quote->mutable_children().push_back(u.h.arena, u.root->children()[0]);
  ArenaVector<Node*> only;
  only.push_back(u.h.arena, quote);
  u.root->mutable_children().assign(u.h.arena, {only.data(), only.size()});
  EXPECT_FALSE(mdx_pair_tags(u.h.context, u.root));
  EXPECT_EQ(u.h.error(),
            "1:4: Expected a closing tag for `a` (1:1) before the end of `blockquote` (mdx-jsx:end-tag-mismatch)");
}

// ---------------------------------------------------------------- hostile input

TEST(MdxHostile, DeepNestingHugeValuesAndOpenTagsStayLinearAndBounded) {
  {
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<a>";
    for (int i = 0; i < 100000; ++i) deep += "</a>";
    Tree t(deep);
    ASSERT_TRUE(t.ok) << t.h.error();
    EXPECT_FALSE(mdx_pair_tags(t.h.context, t.root));
    // The tags share one line and are three characters long, so the first one past the limit
    // starts at offset 1000 * 3 = 3000, which is column 3001. Scanning accepts the line, and the
    // limit is enforced when the tags are paired.
    EXPECT_EQ(t.h.error().rfind("1:3001: Unexpected nesting deeper than 1000 levels", 0), 0u) << t.h.error();
  }
  {
    std::string braces = std::string(100000, '{') + std::string(100000, '}');
    Harness h(braces);
    MdxFlowResult result = h.flow();
    ASSERT_EQ(result.kind, MdxFlowResult::Kind::Flow);
    // The outer pair of braces is not part of the value, which leaves 200000 - 2 characters.
    EXPECT_EQ(result.nodes[0]->value().size(), 199998u);
  }
  {
    std::string big = "<a b=\"" + std::string(10 * 1024 * 1024, 'x') + "\" c={" + std::string(1024 * 1024, 'y') + "} />";
    Harness h(big);
    MdxFlowResult result = h.flow();
    ASSERT_EQ(result.kind, MdxFlowResult::Kind::Flow);
    EXPECT_EQ(result.nodes[0]->attributes()[0]->value.size(), 10u * 1024 * 1024);
  }
  {
    std::string open = std::string(10 * 1024 * 1024, '\n') + "<a b";
    Harness h(open);
    // The scan starts at the last four characters, yet the error has to be placed on a line after
    // more than ten million others, which exercises the line index too.
    MdxFlowResult result = h.flow({}, open.size() - 4);
    EXPECT_EQ(result.kind, MdxFlowResult::Kind::Failed);
    EXPECT_NE(h.error().find("end of file"), std::string::npos);
  }
}

}  // namespace
}  // namespace vellum::markdown
