// JSX: names, attributes, children written inline, text from raw or value.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecmascript/printer.h"
#include "ecmascript/testing/builder.h"

namespace vellum::ecmascript {
namespace {

using testing::TreeBuilder;

struct Case {
  const char* what;
  Node* tree;
  const char* expected;
};

TEST(PrinterJsx, ElementsAttributesAndChildren) {
  TreeBuilder t;
  std::vector<Case> cases = {
      {"attributes of every kind",
       t.jsx("a",
             {t.attr("b", t.str_raw("c", "\"c\"")), t.attr("d", t.container(t.id("e"))), t.spread_attr(t.id("f")),
              t.attr("g", nullptr), t.attr("h", t.jsx("i", {}, {}, true))},
             {}, true),
       R"(<a b="c" d={e} {...f} g h=<i /> />)"},
      {"member names", t.jsx(t.jsx_member({"a", "b", "c"}), {}, {}), "<a.b.c></a.b.c>"},
      {"namespaced names", t.jsx(t.jsx_namespaced("svg", "rect"), {}, {}, true), "<svg:rect />"},
      {"fragment keeps raw text exactly",
       t.fragment({t.text("a &\n  b", "a &amp;\n  b"), t.jsx("br", {}, {}, true), t.text(" ", " ")}),
       "<>a &amp;\n  b<br /> </>"},
      {"empty expression and spread child", t.jsx("p", {}, {t.container(nullptr), t.container(t.id("xs"), NodeKind::JSXSpreadChild)}),
       "<p>{}{...xs}</p>"},
      {"string child keeps its exact text", t.jsx("p", {}, {t.container(t.str("a\n\"b\"  "))}),
       R"(<p>{"a\n\"b\"  "}</p>)"},
      {"string literal child is written in braces", t.fragment({t.str("a\n\"b\"  "), t.str_raw("c", "'c'")}),
       R"(<>{"a\n\"b\"  "}{'c'}</>)"},
      {"object and sequence in containers",
       t.jsx("p", {t.attr("style", t.container(t.object({t.prop(t.id("a"), t.num_raw("1", 1))})))},
             {t.container(t.seq({t.id("a"), t.id("b")}))}),
       "<p style={{ a: 1 }}>{(a, b)}</p>"},
      {"text without raw", t.jsx("p", {}, {t.text("1 < 2 {x}", "")}), R"(<p>1 {"<"} 2 {"{"}x{"}"}</p>)"},
      {"attribute string without raw holding quotes", t.jsx("p", {t.attr("title", t.str("say \"hi\""))}, {}, true),
       R"(<p title='say "hi"' />)"},
      {"attribute string without raw holding both quotes", t.jsx("p", {t.attr("title", t.str("it's \"x\""))}, {}, true),
       R"(<p title={"it's \"x\""} />)"},
      {"single-quoted raw attribute", t.jsx("p", {t.attr("title", t.str_raw("x", "'x'"))}, {}, true), "<p title='x' />"},
      {"nested elements", t.jsx("ul", {}, {t.jsx("li", {}, {t.text("one", "one")}), t.jsx("li", {}, {})}),
       "<ul><li>one</li><li></li></ul>"},
      {"self-closing element given children keeps them", t.jsx("a", {}, {t.text("x", "x")}, true), "<a>x</a>"},
      {"element as arrow body", t.arrow({}, t.jsx("a", {}, {}, true)), "() => <a />"},
      {"element as call argument", t.call(t.id("render"), {t.fragment({})}), "render(<></>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(print(*c.tree), c.expected);
  }
}

// A text child held as its literal stands for the container holding it: the
// same text, and the same places for a source map.
TEST(PrinterJsx, LiteralChildPrintsAsItsContainer) {
  TreeBuilder t;
  auto placed = [](Node* node, std::uint32_t start) {
    node->span = Span{start, start + 1, 0};
    return node;
  };
  Node* as_literals = t.jsx("p", {}, {placed(t.str("a"), 3), t.jsx("b", {}, {}, true), placed(t.str("c"), 9)});
  Node* in_containers =
      t.jsx("p", {}, {t.container(placed(t.str("a"), 3)), t.jsx("b", {}, {}, true), t.container(placed(t.str("c"), 9))});
  EXPECT_EQ(print(*as_literals), R"(<p>{"a"}<b />{"c"}</p>)");
  std::vector<PrintedPlace> literal_places;
  std::vector<PrintedPlace> container_places;
  Result<std::string> from_literals = print_checked(*as_literals, literal_places);
  Result<std::string> from_containers = print_checked(*in_containers, container_places);
  ASSERT_TRUE(from_literals.ok());
  ASSERT_TRUE(from_containers.ok());
  EXPECT_EQ(from_literals.value(), from_containers.value());
  ASSERT_EQ(literal_places.size(), 3u);  // "a", <b /> (no place: ends a's), "c"
  ASSERT_EQ(container_places.size(), literal_places.size());
  for (std::size_t i = 0; i < literal_places.size(); ++i) {
    EXPECT_EQ(literal_places[i].output, container_places[i].output) << i;
    EXPECT_EQ(literal_places[i].source, container_places[i].source) << i;
  }
  EXPECT_EQ(literal_places[0].output, 4u);  // at the string, inside the brace
}

// A compiled page holds some generated nodes in many places (an anchor's
// class, the line feed between blocks), and such a node prints the same in
// each, among unique nodes that take the same places of the printer's table,
// and as the text grows past its first buffer. Nodes with a place in the
// source are printed each time.
TEST(PrinterJsx, NodeHeldInManyPlacesPrintsTheSameInEach) {
  TreeBuilder t;
  Node* class_name = t.attr("className", t.str("header-anchor"));
  Node* quoted = t.attr("title", t.str("it's \"x\""));
  Node* flag = t.attr("hidden", t.boolean(true));
  Node* hash = t.str("#");
  Node* line_feed = t.str("\n");
  Node* placed = t.str("placed");
  placed->span = Span{3, 9, 0};
  JSXFragment* page = t.fragment({});
  std::string expected = "<>";
  for (int i = 0; i < 3000; ++i) {
    const std::string id = "a-" + std::to_string(i);
    JSXElement* anchor = t.jsx("a", {class_name, quoted, flag, t.attr("id", t.str(id))}, {hash, placed});
    page->children.push_back(t.arena, anchor);
    page->children.push_back(t.arena, line_feed);
    expected += "<a className=\"header-anchor\" title={\"it's \\\"x\\\"\"} hidden={true} id=\"" + id +
                "\">{\"#\"}{\"placed\"}</a>{\"\\n\"}";
  }
  expected += "</>";
  EXPECT_EQ(print(*page), expected);
}

TEST(PrinterJsx, ElementStatementAndReturn) {
  TreeBuilder t;
  Program* program = t.program({t.stmt(t.jsx("a", {}, {}, true)), t.return_(t.fragment({t.text("\n  x\n", "\n  x\n")}))});
  EXPECT_EQ(print(*program), "<a />;\nreturn <>\n  x\n</>;\n");
}

}  // namespace
}  // namespace vellum::ecmascript
