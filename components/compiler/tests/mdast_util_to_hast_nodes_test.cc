// The node kinds of the Markdown tree other than lists, tables and footnotes.

#include "mdast_util_to_hast_support.h"
#include "utils/testing/run_on_stack.h"

namespace vellum::testing {
namespace {

// The root puts line breaks only between its blocks, while a block quote also has them at both
// ends, and so holds a single "\n" when empty. Front matter, raw HTML and definitions produce no
// node, and must not leave a line break behind either: of the seven children in that case only two
// paragraphs remain, with one "\n" between them.
TEST(MdastUtilToHast, BlocksAndLineBreaksBetweenThem) {
  Md m;
  run_cases(m, {
      {"empty document", m.root({}), "root()"},
      {"one block, no line breaks", m.root({m.p({m.text("a")})}), R"(root(p("a")))"},
      {"two paragraphs", m.root({m.p({m.text("a")}), m.p({m.text("b")})}), R"(root(p("a"), "\n", p("b")))"},
      {"block quote is loose", m.root({m.node(NodeType::Blockquote, {m.p({m.text("q")})})}),
       R"(root(blockquote("\n", p("q"), "\n")))"},
      {"empty block quote", m.root({m.node(NodeType::Blockquote)}), R"(root(blockquote("\n")))"},
      {"headings by depth", m.root({m.heading(1, {m.text("a")}), m.heading(6, {m.text("f")})}),
       R"(root(h1("a"), "\n", h6("f")))"},
      {"thematic break", m.root({m.node(NodeType::ThematicBreak)}), "root(hr)"},
      {"nodes that leave nothing take no line break",
       m.root({m.valued(NodeType::Yaml, "a: 1"), m.valued(NodeType::Html, "<div>"), m.p({m.text("a")}),
               m.definition("x", "/x"), m.valued(NodeType::Toml, "b = 2"), m.p({m.text("b")}),
               m.valued(NodeType::Html, "</div>")}),
       R"(root(p("a"), "\n", p("b")))"},
      {"inline html leaves nothing", m.root({m.p({m.text("a"), m.valued(NodeType::Html, "<b>"), m.text("b")})}),
       R"(root(p("a", "b")))"},
  });
}

// The text is always the value plus one "\n", so an empty block holds "\n" and not nothing. The
// language becomes a class on the inner code element, and meta is kept beside it as written. Math
// blocks take the same shape, with two fixed classes in place of a language.
TEST(MdastUtilToHast, CodeBlocks) {
  Md m;
  run_cases(m, {
      {"language and meta", m.root({m.code("let a;", "js", "title=\"x.js\" {1,3}")}),
       R"(root(pre(code{className=[language-js] meta=[title="x.js" {1,3}]}("let a;\n"))))"},
      {"language only", m.root({m.code("x", "rust")}), R"(root(pre(code{className=[language-rust]}("x\n"))))"},
      {"no info string", m.root({m.code("a\nb")}), R"(root(pre(code("a\nb\n"))))"},
      {"empty value", m.root({m.code("")}), R"(root(pre(code("\n"))))"},
      {"math block", m.root({m.valued(NodeType::Math, "x^2")}),
       R"(root(pre(code{className=[language-math math-display]}("x^2\n"))))"},
  });
}

// In inline code and inline math each line ending turns into one space, with "\r\n" counted as a
// single ending. So "c\r\nd\re\n\nf" becomes "c d e  f", with two spaces for the two line feeds
// before f.
TEST(MdastUtilToHast, PhrasingContent) {
  Md m;
  run_cases(m, {
      {"emphasis, strong, delete",
       m.root({m.p({m.node(NodeType::Emphasis, {m.text("e")}), m.node(NodeType::Strong, {m.text("s")}),
                    m.node(NodeType::Delete, {m.text("d")})})}),
       R"(root(p(em("e"), strong("s"), del("d"))))"},
      {"inline code line endings become spaces",
       m.root({m.p({m.valued(NodeType::InlineCode, "a\nb"), m.valued(NodeType::InlineCode, "c\r\nd\re\n\nf")})}),
       R"(root(p(code("a b"), code("c d e  f"))))"},
      {"inline math", m.root({m.p({m.valued(NodeType::InlineMath, "x\ny")})}),
       R"(root(p(code{className=[language-math math-inline]}("x y"))))"},
      {"hard break is br and a line feed", m.root({m.p({m.text("a"), m.node(NodeType::Break), m.text("b")})}),
       R"(root(p("a", br, "\n", "b")))"},
  });
}

// A missing title and an empty one differ: {} writes no property, "" writes title="". The alt text
// is written even when empty. Encoding leaves an existing escape alone, so "%20" stays as it is
// and does not become "%2520", while a plain space becomes "%20" and "é" becomes "%C3%A9".
TEST(MdastUtilToHast, LinksAndImages) {
  Md m;
  run_cases(m, {
      {"link with title", m.root({m.p({m.link("/a", "T", {m.text("x")})})}), R"(root(p(a{href="/a" title="T"}("x"))))"},
      {"link without title", m.root({m.p({m.link("/a", {}, {m.text("x")})})}), R"(root(p(a{href="/a"}("x"))))"},
      {"empty title is still written", m.root({m.p({m.link("/a", "", {})})}), R"(root(p(a{href="/a" title=""})))"},
      {"destination is percent-encoded, its & kept", m.root({m.p({m.link("/a b?x=1&y=%20é", {}, {m.text("x")})})}),
       R"(root(p(a{href="/a%20b?x=1&y=%20%C3%A9"}("x"))))"},
      {"image", m.root({m.p({m.image("i.png", "alt text", "T")})}),
       R"(root(p(img{src="i.png" alt="alt text" title="T"})))"},
      {"image with empty alt and no title", m.root({m.p({m.image("<x>", "")})}), R"(root(p(img{src="%3Cx%3E" alt=""})))"},
  });
}

// Definitions have to be known before the first reference is converted, since here they all come
// later in the document. The URL and title come from the definition, the link content and alt text
// from the reference. A definition inside a JSX element counts too.
TEST(MdastUtilToHast, ReferencesUseTheFirstDefinitionAtAnyDepth) {
  Md m;
  // The first definition in document order sits inside a block quote inside a
  // list, after the reference; the later top-level one is ignored.
  MdNode* tree = m.root({
      m.p({m.link_reference("x", {m.text("go")}), m.image_reference("x", "pic"), m.link_reference("y", {})}),
      m.list(false, {m.item({m.node(NodeType::Blockquote, {m.definition("x", "/first", "One")})})}),
      m.definition("x", "/second"),
      m.jsx("Box", {m.definition("y", "/in jsx")}),
  });
  std::string text = convert_to_text(m, tree);
  // Searches for just the references' output, so the dump of the list and the JSX element does not
  // matter here.
  EXPECT_NE(text.find(R"(a{href="/first" title="One"}("go"), img{src="/first" alt="pic" title="One"}, )"
                      R"(a{href="/in%20jsx"})"),
            std::string::npos)
      << text;
}

// Both kinds of reference must fail with the same message, and at the reference itself rather than
// at the paragraph around it.
TEST(MdastUtilToHast, ReferenceWithoutDefinitionIsAnError) {
  for (NodeType type : {NodeType::LinkReference, NodeType::ImageReference}) {
    SCOPED_TRACE(markdown::node_type_name(type));
    Md m;
    MdNode* reference = m.node(type);
    markdown::set_identifier(m.arena, *reference, "nope");
    // The third number of each point is the offset, which gives the expected length 45 - 40 = 5.
    reference->position = {{3, 5, 40}, {3, 10, 45}};
    // The unrelated definition means the lookup runs over a tree that does have definitions and
    // still finds no match.
    MdNode* tree = m.root({m.definition("other", "/o"), m.p({reference})});
    Result<hast::Node*> result = mdast_util_to_hast(*tree, m.arena);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().message, "expected reference to have a corresponding definition");
    EXPECT_EQ(result.error().offset, 40u);  // placed at the reference
    EXPECT_EQ(result.error().length, 5u);
  }
}

// A paragraph is replaced by its children if it holds at least one JSX element or expression and
// otherwise only text made of spaces, tabs, line feeds, form feeds and carriage returns. Empty
// text passes too. Whitespace alone does not qualify, nor does an empty paragraph. The whitespace
// texts survive as nodes, so in the last case the root puts line breaks around " " just as it does
// around the element and the expression.
TEST(MdastUtilToHast, ParagraphsHoldingOnlyJsxOrExpressionsAreDropped) {
  Md m;
  auto expression = [&](std::string_view v) { return m.valued(NodeType::MdxTextExpression, v); };
  // Inside a JSX element, whose children are not wrapped in line breaks, the
  // paragraph's fate shows directly.
  auto in_box = [&](MdNode* paragraph) { return m.root({m.jsx("Box", {paragraph})}); };
  run_cases(m, {
      {"only a JSX element", in_box(m.p({m.jsx("X", {}, false)})), "root(<Box>(<X>))"},
      {"JSX, expressions and ASCII whitespace",
       in_box(m.p({m.text(" \t\n\f\r"), m.jsx("X", {}, false), m.text(""), expression("a"), m.text("\n")})),
       "root(<Box>(\" \t\\n\f\r\", <X>, \"\", {a}, \"\\n\"))"},
      {"only an expression", in_box(m.p({expression("1 + 1")})), "root(<Box>({1 + 1}))"},
      {"JSX with text stays a paragraph", in_box(m.p({m.text("a "), m.jsx("X", {}, false)})),
       R"(root(<Box>(p("a ", <X>))))"},
      {"JSX with emphasis stays a paragraph", in_box(m.p({m.jsx("X", {}, false), m.node(NodeType::Emphasis)})),
       "root(<Box>(p(<X>, em)))"},
      {"no-break space is not whitespace here", in_box(m.p({m.text("\xC2\xA0"), m.jsx("X", {}, false)})),
       "root(<Box>(p(\"\xC2\xA0\", <X>)))"},
      {"vertical tab is not whitespace here", in_box(m.p({m.text("\v"), expression("a")})),
       "root(<Box>(p(\"\v\", {a})))"},
      {"whitespace alone stays a paragraph", in_box(m.p({m.text(" ")})), R"(root(<Box>(p(" "))))"},
      {"empty paragraph", in_box(m.p({})), "root(<Box>(p))"},
      {"a dropped paragraph's content takes the line breaks of its parent",
       m.root({m.p({m.text("a")}), m.p({m.jsx("X", {}, false), m.text(" "), expression("e")}), m.p({m.text("b")})}),
       R"(root(p("a"), "\n", <X>, "\n", " ", "\n", {e}, "\n", p("b")))"},
  });
}

TEST(MdastUtilToHast, MdxNodesAreCopied) {
  Md m;
  MdNode* esm = m.valued(NodeType::MdxjsEsm, "import A from 'a'");
  // A stop pairs an offset in the value with an offset in the document; both must come through the
  // conversion unchanged.
  markdown::mutable_stops(m.arena, *esm).push_back(m.arena, {0, 10});
  markdown::mutable_stops(m.arena, *esm).push_back(m.arena, {7, 30});
  MdNode* flow = m.valued(NodeType::MdxFlowExpression, " x ");
  markdown::mutable_stops(m.arena, *flow).push_back(m.arena, {0, 50});
  MdNode* element = m.jsx("Card", {m.p({m.text("in")}), m.p({m.text("side")})});
  JsxAttribute* attribute = m.attribute("title", JsxAttribute::ValueKind::Expression, "t");
  attribute->stops.push_back(m.arena, {0, 70});
  markdown::mutable_attributes(m.arena, *element).push_back(m.arena, attribute);
  // An element without a name is a fragment, dumped as <>.
  MdNode* fragment = m.jsx(std::nullopt);
  MdNode* tree = m.root({esm, flow, element, fragment});

  hast::Node* root = convert(m, tree);
  // JSX children are not wrapped in line breaks.
  EXPECT_EQ(dump(*root), R"(root(esm"import A from 'a'", "\n", { x }, "\n", <Card title={t}>(p("in"), p("side")), "\n", <>))");
  // Four nodes with three line breaks between them, so the nodes sit at the even indexes 0, 2, 4
  // and 6.
  ASSERT_EQ(root->children().size(), 7u);

  const hast::Node& esm_out = *root->children()[0];
  ASSERT_EQ(esm_out.mdx()->stops.size(), 2u);
  EXPECT_EQ(esm_out.mdx()->stops[1].value_offset, 7u);
  EXPECT_EQ(esm_out.mdx()->stops[1].document_offset, 30u);
  // Equal contents in different storage show that the stops were copied and not shared with the
  // Markdown tree.
  EXPECT_NE(esm_out.mdx()->stops.data(), esm->stops().data());
  EXPECT_TRUE(same_position(esm_out.position(), esm));
  EXPECT_EQ(root->children()[2]->mdx()->stops[0].document_offset, 50u);

  const hast::Node& card = *root->children()[4];
  ASSERT_EQ(card.mdx()->attributes.size(), 1u);
  EXPECT_NE(card.mdx()->attributes[0], attribute);  // the mdast stays untouched by later passes
  EXPECT_EQ(card.mdx()->attributes[0]->name, "title");
  EXPECT_EQ(card.mdx()->attributes[0]->value_kind, markdown::JsxAttribute::ValueKind::Expression);
  EXPECT_EQ(card.mdx()->attributes[0]->stops[0].document_offset, 70u);
  EXPECT_TRUE(same_position(card.position(), element));
  // The missing name must stay missing, so that a fragment can still be told from a named element.
  EXPECT_FALSE(root->children()[6]->mdx()->name.has_value());
}

// Nodes that stand for something in the source take over its position. Line breaks between blocks,
// the "\n" after a br and the text inside code elements have no node of their own in the Markdown
// tree, so they carry none.
TEST(MdastUtilToHast, PositionsComeFromTheMdastNodeAndGeneratedNodesHaveNone) {
  Md m;
  MdNode* text = m.text("a");
  MdNode* hard_break = m.node(NodeType::Break);
  MdNode* inline_code = m.valued(NodeType::InlineCode, "c");
  MdNode* paragraph = m.p({text, hard_break, inline_code});
  MdNode* code = m.code("x", "js");
  MdNode* tree = m.root({paragraph, code});

  hast::Node* root = convert(m, tree);
  EXPECT_TRUE(same_position(root->position(), tree));
  ASSERT_EQ(root->children().size(), 3u);
  EXPECT_FALSE(root->children()[1]->position());  // "\n" between blocks
  const hast::Node& p = *root->children()[0];
  EXPECT_TRUE(same_position(p.position(), paragraph));
  // The break yields two nodes, br and "\n", so three Markdown children become four.
  ASSERT_EQ(p.children().size(), 4u);
  EXPECT_TRUE(same_position(p.children()[0]->position(), text));
  EXPECT_TRUE(same_position(p.children()[1]->position(), hard_break));
  EXPECT_FALSE(p.children()[2]->position());  // the "\n" after br
  EXPECT_TRUE(same_position(p.children()[3]->position(), inline_code));
  EXPECT_FALSE(p.children()[3]->children()[0]->position());

  const hast::Node& pre = *root->children()[2];
  EXPECT_TRUE(same_position(pre.position(), code));
  EXPECT_TRUE(same_position(pre.children()[0]->position(), code));  // inner code repeats it
  EXPECT_FALSE(pre.children()[0]->children()[0]->position());
}

// Recursion follows the tree depth; the parser bounds it at kMaxTreeDepth.
// Converting the deepest trees on a small stack shows that each level costs
// little, and a deeper hand-made tree is refused rather than crashing.
// Optimized builds get 1 MiB, a eighth of a usual thread stack; debug and
// sanitizer builds have far larger frames and get more.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr std::size_t kSmallStack = 64u << 20;
#else
constexpr std::size_t kSmallStack = 1u << 20;
#endif

// Carries the input into the callback that runs on the small stack and the outcome back out. Both
// pointers are only borrowed: the Md, whose arena the conversion also uses, has to outlive the
// run.
struct DeepRun {
  Md* md;
  MdNode* tree;
  // The error message if the conversion fails; stays empty if it succeeds.
  std::string text;
  // Starts as false, so a run that never took place does not count as a success.
  bool ok = false;
};

// Runs only the conversion on the small stack; the tree is built beforehand by the caller.
// ASSERT_TRUE needs a function returning void and leaves just this helper, so the caller goes on
// and has to check run itself.
void convert_on_small_stack(DeepRun& run, std::size_t stack_bytes) {
  ASSERT_TRUE(run_on_stack(stack_bytes, [&] {
    Result<hast::Node*> result = mdast_util_to_hast(*run.tree, run.md->arena);
    run.ok = result.ok();
    // Copies the message out, since result ends with the callback.
    if (!result.ok()) run.text = result.error().message;
  }));
}

TEST(MdastUtilToHast, DeepTreesWithinTheParserBoundConvertOnASmallStack) {
  struct Shape {
    const char* name;
    NodeType wrapper;
  } shapes[] = {{"block quotes", NodeType::Blockquote}, {"lists", NodeType::List}, {"emphasis", NodeType::Emphasis},
                {"jsx", NodeType::MdxJsxFlowElement}, {"footnote definitions", NodeType::FootnoteDefinition}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Md m;
    MdNode* innermost = m.p({m.text("x")});
    // The tree is wrapped from the inside out in a loop, so building it needs no deep stack
    // itself.
    MdNode* current = innermost;
    std::uint32_t depth = 1;  // the paragraph
    // Counts the paragraph and its wrappers, but not the text below or the root above. Wrappers of
    // one level stop at kMaxTreeDepth - 1.
    while (depth + 1 < markdown::kMaxTreeDepth) {
      if (shape.wrapper == NodeType::List) {
        current = m.list(false, {m.item({current})});
        // A list adds two levels per round, itself and its item.
        depth += 2;
      } else {
        current = m.node(shape.wrapper, {current});
        ++depth;
      }
    }
    DeepRun run{&m, m.root({current}), {}};
    convert_on_small_stack(run, kSmallStack);
    EXPECT_TRUE(run.ok) << run.text;
  }
}

// Too much depth has to come back as an ordinary error. Without a limit, 100000 nested quotes
// would leave about 10 bytes of a 1 MiB stack for each level, or about 670 bytes with 64 MiB.
TEST(MdastUtilToHast, TreesFarDeeperThanTheParserAllowsAreRefused) {
  Md m;
  MdNode* current = m.text("x");
  for (int i = 0; i < 100000; ++i) current = m.node(NodeType::Blockquote, {current});
  DeepRun run{&m, m.root({current}), {}};
  convert_on_small_stack(run, kSmallStack);
  EXPECT_FALSE(run.ok);
  // Needed besides the check above: ok is also false if the callback never ran, but then the text
  // is empty and this fails.
  EXPECT_NE(run.text.find("nest less deeply"), std::string::npos) << run.text;
}

}  // namespace
}  // namespace vellum::testing
