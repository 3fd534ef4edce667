/*
 * Checks the conversion of hast trees to an ECMAScript module on trees built by hand, so no
 * Markdown parser takes part. A test builds nodes with a TreeBuilder, whose arena holds the tree,
 * and hands the root to hast_util_to_esforge. It then compares the printed module with exact
 * source text, or walks from the module body through the expression statement to the JSX fragment
 * to look at spans and attributes. Tree, program and printed nodes hang on arenas, so the builder
 * has to stay alive as long as a test reads the results, except where a separate program arena is
 * passed.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "ecmascript/printer.h"
#include "hast_util_to_esforge/hast_util_to_esforge.h"
#include "hast/testing/builder.h"
#include "markdown/line_index.h"

namespace vellum {
namespace {

namespace es = vellum::ecmascript;

using hast::testing::TreeBuilder;

// A failed conversion comes back as text starting with "error: ", so a table row that expects code
// fails with the message in view instead of ending the test. The path is fixed because the callers
// compare the printed module and nothing else.
std::string convert_and_print(const hast::Node& tree, Arena& arena) {
  Result<EsProgram> program = hast_util_to_esforge(arena, tree, "doc.mdx");
  if (!program.ok()) return "error: " + program.error().message;
  return es::print(*program->module);
}

TEST(HastToEsforge, ConvertsMarkdownShapes) {
  TreeBuilder t;
  // This one node is placed several times, in two different trees. That works because the
  // conversion takes the tree as const, so a node has no state that a second visit could find
  // changed.
  hast::Node* nl = t.text("\n");
  hast::Node* props = t.el("div");
  hast::append_property(t.arena, *props, "hidden", hast::PropertyValue::of_boolean(true));
  // A false boolean has to vanish: the expected text of the properties row has hidden but no open.
  // Printing it as a bare name would turn it on.
  hast::append_property(t.arena, *props, "open", hast::PropertyValue::of_boolean(false));
  hast::append_property(t.arena, *props, "className", hast::PropertyValue::of_space_separated(t.arena, {"x", "y"}));
  hast::append_property(t.arena, *props, "accept", hast::PropertyValue::of_comma_separated(t.arena, {"a", "b"}));
  // The data and aria names are mapped to their dashed attribute form, dataFooBar to data-foo-bar
  // and ariaDescribedBy to aria-describedby. The name aria-hidden below is already dashed and has
  // to pass through unchanged.
  hast::append_property(t.arena, *props, "dataFooBar", hast::PropertyValue::of_string("1"));
  hast::append_property(t.arena, *props, "ariaDescribedBy", hast::PropertyValue::of_string("n"));
  hast::append_property(t.arena, *props, "aria-hidden", hast::PropertyValue::of_string("true"));
  hast::append_property(t.arena, *props, "style", hast::PropertyValue::of_string("color: red"));

  // Texts without a place, as the passes make them (one line feed between
  // blocks), viewing one text with two lengths.
  static const char kLines[] = "\n\n";
  // Both views start at the same address and differ in length alone. A conversion that remembered
  // texts by address without the length would print the first one's content for both. The row
  // below meets them in the order two, one, two, one to catch that in either direction.
  hast::Node* two_lines = hast::make_text(t.arena, std::string_view(kLines, 2));
  hast::Node* one_line = hast::make_text(t.arena, std::string_view(kLines, 1));

  struct Case {
    const char* what;
    hast::Node* tree;
    const char* code;
  } cases[] = {
      {"empty document", t.root({}), "<></>;\n"},
      {"texts without a place, met again, keep their own lengths",
       t.root({t.el("p", {two_lines}), t.el("p", {one_line, two_lines}), t.el("p", {one_line})}),
       "<><p>{\"\\n\\n\"}</p><p>{\"\\n\"}{\"\\n\\n\"}</p><p>{\"\\n\"}</p></>;\n"},
      {"heading text is a string in a container", t.root({t.el("h1", {t.text("Hi")})}),
       "<><h1>{\"Hi\"}</h1></>;\n"},
      {"line breaks trimmed at the ends, kept between blocks",
       t.root({nl, t.text(""), t.el("p", {t.text("a")}), nl, t.text(" "), t.el("p", {t.text("b")}), nl}),
       "<><p>{\"a\"}</p>{\"\\n\"}{\" \"}<p>{\"b\"}</p></>;\n"},
      {"element children are not trimmed", t.root({t.el("ul", {nl, t.el("li"), nl})}),
       "<><ul>{\"\\n\"}<li />{\"\\n\"}</ul></>;\n"},
      {"empty paragraph is self-closing", t.root({t.el("p")}), "<><p /></>;\n"},
      {"properties", t.root({props}),
       "<><div hidden className=\"x y\" accept=\"a, b\" data-foo-bar=\"1\" aria-describedby=\"n\" "
       "aria-hidden=\"true\" style=\"color: red\" /></>;\n"},
      {"doctype yields nothing", t.root({t.doctype(), t.el("hr")}), "<><hr /></>;\n"},
      {"comment is an empty container", t.root({t.comment("note")}), "<>{}</>;\n"},
      {"empty content expression", t.root({t.expr(" /* x */ ")}), "<>{}</>;\n"},
      {"content expression", t.root({t.expr("1 + 1")}), "<>{1 + 1}</>;\n"},
      {"a lone text tree is wrapped in a fragment", t.text("a"), "<>{\"a\"}</>;\n"},
      {"a lone element tree stays", t.el("p"), "<p />;\n"},
      {"an empty text tree yields no content", t.text(""), ""},
      {"nameless JSX element is a fragment", t.root({t.jsx(std::nullopt, {}, {t.text("word")})}),
       "<><>{\"word\"}</></>;\n"},
  };
  // The rows share one arena and run in order, so a program made for an earlier row is still in
  // memory when a later one is converted.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(convert_and_print(*c.tree, t.arena), c.code);
  }
}

// The passes give many elements one property text (a header anchor's
// className and aria-hidden), so attributes are made once per name and text:
// a text that is a prefix of another, an empty text and a boolean stay apart.
TEST(HastToEsforge, ElementsSharingPropertyTextsKeepTheirOwnValues) {
  // The five elements pair title, lang and hidden with views into one two-byte text, so that
  // address, length, name and kind of value each have to count when an attribute is reused.
  TreeBuilder t;
  static const char kText[] = "xy";  // outside the arena, as the passes' own texts are
  std::string_view text(kText, 2);
  // Takes the properties in the order given, and the attributes are expected in that same order in
  // the printed element.
  auto element = [&](std::initializer_list<std::pair<const char*, hast::PropertyValue>> properties) {
    hast::Node* node = t.el("i");
    for (const auto& [name, value] : properties) hast::append_property(t.arena, *node, name, value);
    return node;
  };
  using hast::PropertyValue;
  // With the text xy, substr(0, 1) is x at the same address, substr(0, 0) is empty at that
  // address, and substr(2) is empty at the end of the text. The boolean hidden prints as a bare
  // name while the empty string prints as hidden="", so the two must not be taken for one another
  // although neither has any bytes.
  hast::Node* tree = t.root({
      element({{"title", PropertyValue::of_string(text)}, {"lang", PropertyValue::of_string(text)}}),
      element({{"title", PropertyValue::of_string(text.substr(0, 1))}, {"lang", PropertyValue::of_string(text)}}),
      element({{"title", PropertyValue::of_string(text.substr(0, 0))}, {"hidden", PropertyValue::of_boolean(true)}}),
      element({{"title", PropertyValue::of_string(text)}, {"hidden", PropertyValue::of_string(text.substr(2))}}),
      element({{"hidden", PropertyValue::of_boolean(true)}, {"lang", PropertyValue::of_string(text.substr(0, 1))}}),
  });
  EXPECT_EQ(convert_and_print(*tree, t.arena),
            "<><i title=\"xy\" lang=\"xy\" /><i title=\"x\" lang=\"xy\" /><i title=\"\" hidden />"
            "<i title=\"xy\" hidden=\"\" /><i hidden lang=\"x\" /></>;\n");
}

// Links to one page share their normalized href, one text of the tree's
// arena: the program makes one attribute for them, with its own copy of the
// value, which outlives the tree. Another text with the same bytes gets its
// own attribute.
TEST(HastToEsforge, ElementsSharingATextOfTheTreesArenaShareOneAttributeThatOutlivesIt) {
  // Declared outside the inner block so that the program's nodes are still alive when the pointers
  // in hrefs are compared after the tree builder is gone.
  Arena program_arena;
  std::string printed;
  std::array<const es::Node*, 3> hrefs{};
  {
    TreeBuilder t;
    // Two copies of the same bytes give two addresses in the tree's arena. The first is used for
    // two links and the second for one, which separates sharing by address from sharing by
    // content.
    std::string_view shared = t.arena.copy("/guide");
    std::string_view same_bytes = t.arena.copy("/guide");
    auto link = [&](std::string_view href) {
      hast::Node* a = t.el("a", {t.text("l")});
      hast::append_property(t.arena, *a, "href", hast::PropertyValue::of_string(href));
      return a;
    };
    hast::Node* tree = t.root({link(shared), link(shared), link(same_bytes)});
    // The last argument names the arena that owns the tree's texts. The other tests leave it out,
    // since there tree and program live in the same arena and end together.
    Result<EsProgram> program = hast_util_to_esforge(program_arena, *tree, "doc.md", StackGuard(), &t.arena);
    ASSERT_TRUE(program.ok());
    const auto* statement = es::as<es::ExpressionStatement>(program->module->body[0]);
    const auto* fragment = es::as<es::JSXFragment>(statement->expression);
    ASSERT_EQ(fragment->children.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
      // Keeps the attribute node itself, not its value, because the claim is about identity: the
      // first two links must point to one node.
      hrefs[i] = es::as<es::JSXElement>(fragment->children[i])->opening.attributes[0];
    }
    // The tree's bytes change, as they do once its arena is released and
    // reused: the program must not view them.
    std::memset(const_cast<char*>(shared.data()), 'x', shared.size());
    // Both texts are overwritten before printing. If the program still viewed either of them, its
    // href would print as xxxxxx instead of /guide.
    std::memset(const_cast<char*>(same_bytes.data()), 'x', same_bytes.size());
    printed = es::print(*program->module);
  }
  // Pointer comparison: equal for the two links with the shared text, different for the third
  // although its bytes are the same.
  EXPECT_EQ(hrefs[0], hrefs[1]);
  EXPECT_NE(hrefs[0], hrefs[2]);
  EXPECT_EQ(printed, "<><a href=\"/guide\">{\"l\"}</a><a href=\"/guide\">{\"l\"}</a><a href=\"/guide\">{\"l\"}</a></>;\n");
}

// The expected text shows how each kind of attribute is written. The value a"b contains a double
// quote, so it is printed in single quotes, and xlink:href and svg:rect keep their namespace
// colon.
TEST(HastToEsforge, ConvertsJsxElementsWithTheirAttributes) {
  TreeBuilder t;
  hast::Node* element = t.jsx("Foo.Bar");
  hast::mdx_parts(t.arena, *element).attributes.push_back(t.arena, t.literal("x", "a\"b"));
  hast::mdx_parts(t.arena, *element).attributes.push_back(t.arena, t.spread("...y"));
  hast::mdx_parts(t.arena, *element).attributes.push_back(t.arena, t.expression("z", "2"));
  hast::mdx_parts(t.arena, *element).attributes.push_back(t.arena, t.bare("w"));
  hast::mdx_parts(t.arena, *element).attributes.push_back(t.arena, t.bare("xlink:href"));
  // On an element made from Markdown the name dataFoo would become data-foo, but a name written in
  // JSX is the author's own and stays as it is.
  hast::mdx_parts(t.arena, *element).attributes.push_back(t.arena, t.bare("dataFoo"));  // no mapping for JSX
  // Offsets count from 0 and spans from 1, so offsets 0 to 39 become the span 1 to 40 checked
  // below. The second element gets no position, and its span start stays 0.
  element->set_position(hast::Position{{1, 1, 0}, {1, 40, 39}});
  hast::Node* tree = t.root({element, t.jsx("svg:rect", {}, {t.text("t")})});

  Result<EsProgram> program = hast_util_to_esforge(t.arena, *tree, std::nullopt);
  ASSERT_TRUE(program.ok()) << program.error().message;
  EXPECT_EQ(es::print(*program->module),
            "<><Foo.Bar x='a\"b' {...y} z={2} w xlink:href dataFoo /><svg:rect>{\"t\"}</svg:rect></>;\n");
  // No path was passed in, so the program must not carry one either.
  EXPECT_FALSE(program->path);

  auto* statement = es::as<es::ExpressionStatement>(program->module->body.back());
  auto* fragment = es::as<es::JSXFragment>(statement->expression);
  const es::Span& span = fragment->children[0]->span;
  EXPECT_EQ(span.start, 1u);
  EXPECT_EQ(span.end, 40u);
  // The context marks an element as written in JSX. It does not depend on a position, which is why
  // the second child is checked for it as well.
  EXPECT_EQ(span.context, kExplicitJsxContext);
  EXPECT_EQ(fragment->children[1]->span.context, kExplicitJsxContext);  // no position, still marked
  EXPECT_EQ(fragment->children[1]->span.start, 0u);
}

// The second ESM block sits inside a blockquote and still ends up ahead of the content, leaving
// the blockquote empty and self-closing. The line feed after the first block is trimmed as leading
// space, while the one between the paragraph and the blockquote is kept.
TEST(HastToEsforge, CollectsEsmAheadOfTheContentAndCommentsInOrder) {
  TreeBuilder t;
  hast::Node* first = t.esm("import a from 'a'");
  hast::Node* second = t.esm("export const b = 1\nexport {b as c}");
  hast::Node* comment = t.comment("one");
  comment->set_position(hast::Position{{1, 1, 3}, {1, 5, 7}});
  hast::Node* tree =
      t.root({first, t.text("\n"), t.el("p", {t.comment("two")}), t.text("\n"),
              t.el("blockquote", {second}), comment});
  Result<EsProgram> program = hast_util_to_esforge(t.arena, *tree, "a.mdx");
  ASSERT_TRUE(program.ok()) << program.error().message;
  EXPECT_EQ(es::print(*program->module),
            "import a from 'a';\n"
            "export const b = 1;\n"
            "export { b as c };\n"
            "<><p>{}</p>{\"\\n\"}<blockquote />{}</>;\n");
  EXPECT_EQ(program->path, "a.mdx");
  // Comments are listed in tree order: two is nested in the paragraph and comes before one, which
  // is the last child of the root.
  ASSERT_EQ(program->comments.size(), 2u);
  EXPECT_EQ(program->comments[0].text, "two");
  EXPECT_EQ(program->comments[1].text, "one");
  // The comment starts at offset 3, so its span starts at 4.
  EXPECT_EQ(program->comments[1].span.start, 4u);
  EXPECT_EQ(program->comments[1].kind, es::Comment::Kind::Block);
}

// Each position here is turned into a span by adding 1 to its offsets: the root at 0 to 5 gives 1
// to 6, and the empty expression at 2 to 4 gives 3 to 5. Nodes that match nothing in the tree,
// such as the statement and the opening tag, keep 0.
TEST(HastToEsforge, SpansFollowTreePositions) {
  TreeBuilder t;
  hast::Node* text = t.text("a");
  text->set_position(hast::Position{{1, 1, 0}, {1, 2, 1}});
  hast::Node* expression = t.expr("");
  expression->set_position(hast::Position{{1, 3, 2}, {1, 5, 4}});
  hast::Node* paragraph = t.el("p", {text, expression});
  paragraph->set_position(hast::Position{{1, 1, 0}, {1, 5, 4}});
  hast::Node* tree = t.root({paragraph});
  tree->set_position(hast::Position{{1, 1, 0}, {2, 1, 5}});

  Result<EsProgram> program = hast_util_to_esforge(t.arena, *tree, std::nullopt);
  ASSERT_TRUE(program.ok());
  EXPECT_EQ(program->module->span.start, 1u);
  EXPECT_EQ(program->module->span.end, 6u);
  auto* statement = es::as<es::ExpressionStatement>(program->module->body[0]);
  EXPECT_EQ(statement->span.start, 0u);  // built by the conversion: no position
  auto* fragment = es::as<es::JSXFragment>(statement->expression);
  // The fragment takes the root's position, as the module does.
  EXPECT_EQ(fragment->span.end, 6u);
  auto* p = es::as<es::JSXElement>(fragment->children[0]);
  EXPECT_EQ(p->span.start, 1u);
  EXPECT_EQ(p->span.context, 0u);  // made from Markdown
  EXPECT_EQ(p->opening.span.start, 0u);
  // A text is its string literal, standing for the container in braces.
  auto* text_literal = es::as<es::Literal>(p->children[0]);
  EXPECT_EQ(text_literal->span.start, 1u);
  EXPECT_EQ(text_literal->span.end, 2u);
  EXPECT_EQ(text_literal->string_value(), "a");
  // Without raw text the printer has to write the literal from its value.
  EXPECT_FALSE(text_literal->raw());
  auto* empty = es::as<es::JSXExpressionContainer>(p->children[1]);
  EXPECT_EQ(empty->expression->kind, es::NodeKind::JSXEmptyExpression);
  EXPECT_EQ(empty->span.start, 3u);
  // The empty expression inside the braces has the same end as its container.
  EXPECT_EQ(empty->expression->span.end, 5u);
}

// The messages are compared with their place in front. A problem in a node that has neither stops
// nor a position is reported at 0:0.
TEST(HastToEsforge, EmbeddedErrorsStopTheConversionWithTheirPlace) {
  TreeBuilder t;
  std::string document = "<X a={1 2} />";
  markdown::LineIndex index(document);
  hast::Node* element = t.jsx("X");
  hast::JsxAttribute* attr = t.expression("a", "1 2");
  attr->stops.push_back(t.arena, markdown::Stop{0, 6});
  hast::mdx_parts(t.arena, *element).attributes.push_back(t.arena, attr);

  struct Case {
    const char* what;
    hast::Node* tree;
    const char* message;
  } cases[] = {
      {"attribute value", t.root({t.el("p"), element}),
       "1:9: Could not parse expression with esforge: Unexpected content after expression"},
      {"spread", t.root({t.jsx("Y")}), ""},
      {"esm", t.root({t.esm("a = 1")}),
       "0:0: Unexpected statement in code: only import/exports are supported"},
      {"content expression", t.root({t.el("p", {t.expr("a b")})}),
       "0:0: Could not parse expression with esforge: Unexpected content after expression"},
  };
  // The row built the element Y in place, so its attribute is added here through the tree: the
  // first child of the root is that element.
  hast::mdx_parts(t.arena, *cases[1].tree->children()[0]).attributes.push_back(t.arena, t.spread("a"));
  cases[1].message = "0:0: Unexpected prop in spread (such as `{x}`): only a spread is supported (such as `{...x}`)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<EsProgram> program = hast_util_to_esforge(t.arena, *c.tree, std::nullopt);
    // Has to stop the test on failure, because the next line reads the error, which a successful
    // result does not have.
    ASSERT_FALSE(program.ok());
    EXPECT_EQ(index.placed_message(program.error()), c.message);
  }
}

// One depth lies a little above the parser's limit and must convert; the other is far beyond it
// and must give an error instead of exhausting the stack.
TEST(HastToEsforge, TreesAsDeepAsTheParserGivesConvertAndDeeperOnesFailCleanly) {
  struct Case {
    int depth;
    bool ok;
  } cases[] = {{static_cast<int>(markdown::kMaxTreeDepth) + 20, true}, {100000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    TreeBuilder t;
    hast::Node* tree = t.root({});
    hast::Node* parent = tree;
    // The chain is built in a loop from the top down, so making 100000 levels needs no recursion
    // in the test itself.
    for (int i = 0; i < c.depth; ++i) {
      hast::Node* child = t.el("div");
      parent->mutable_children().push_back(t.arena, child);
      parent = child;
    }
    Result<EsProgram> program = hast_util_to_esforge(t.arena, *tree, std::nullopt);
    ASSERT_EQ(program.ok(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(program.error().message, "Cannot convert the document: it nests too deeply");
    }
  }
}

}  // namespace
}  // namespace vellum
