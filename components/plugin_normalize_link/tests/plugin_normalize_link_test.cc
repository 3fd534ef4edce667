/*
 * Pins what plugin_normalize_link does to an HTML tree in place and what it returns. Cases build a
 * tree with TreeBuilder, run the pass with that builder's arena, then check the returned links
 * and, in most cases, the dump() of the same tree. The dump shows rewritten href values, img
 * elements turned into JSX images, and import statements put at the front of a root. Some cases
 * also pass a LinkFindings, which collects warnings and positions, or an EveryLink callback that
 * runs on links during the walk.
 */
#include "plugin_normalize_link/plugin_normalize_link.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hast/testing/builder.h"
#include "plugin_external_link/plugin_external_link.h"

namespace vellum {
namespace {

using hast::Node;
using hast::PropertyValue;
using hast::testing::dump;
using hast::testing::TreeBuilder;
using Links = std::vector<std::string>;

// With these two paths "./setup.md" resolves beside the file to "/guide/setup" and "../index.mdx"
// to "/index", while a bare "nested.md" is taken from the root and gives "/nested".
constexpr std::string_view kRoot = "/docs";
constexpr std::string_view kFile = "/docs/guide/intro.md";

TEST(NormalizeLink, RewritesAndListsEveryLinkOutsideJsxInDocumentOrder) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* boolean_href = b.el("a");
  hast::append_property(arena, *boolean_href, "href", PropertyValue::of_boolean(true));
  Node* root = b.root({
      b.el("h2", {{"id", "x"}}, {b.text("T"), b.el("a", {{"href", "#x"}}, {b.text("#")})}),
      b.el("p", {b.el("a", {{"href", "./setup.md"}, {"href", "./second.md"}}, {b.text("s")}), b.text(" "),
                 b.el("a", {{"href", "https://e.com/a.md"}}, {}), b.el("a", {{"href", ""}}, {})}),
      b.jsx("Tabs", {}, {b.el("p", {b.el("a", {{"href", "./hidden.md"}}, {})})}),
      b.el("ul", {b.el("li", {b.el("a", {{"href", "../index.mdx"}}, {b.el("em", {b.el("a", {{"href", "nested.md"}}, {})})})})}),
      b.el("a", {{"name", "n"}}, {}),
      boolean_href,
      b.el("section", {b.el("a", {{"href", "#fn-1"}}, {}), b.el("a", {{"href", "./setup.md"}}, {})}),
  });
  Links links = plugin_normalize_link(*root, kRoot, kFile, arena);
  // Eleven anchors give eight entries: the one inside Tabs, the one without an href and the one
  // with a boolean href are left out. An outer link comes before one nested in it, so "/index"
  // precedes "/nested". Where an anchor has two href properties, only the first is rewritten and
  // listed.
  EXPECT_EQ(links, (Links{"#x", "/guide/setup", "https://e.com/a.md", "/", "/index", "/nested", "#fn-1", "/guide/setup"}));
  EXPECT_EQ(dump(*root),
            R"(root(h2{id="x"}("T", a{href="#x"}("#")), )"
            R"(p(a{href="/guide/setup" href="./second.md"}("s"), " ", a{href="https://e.com/a.md"}, a{href="/"}), )"
            R"(<Tabs>(p(a{href="./hidden.md"})), )"
            R"(ul(li(a{href="/index"}(em(a{href="/nested"})))), )"
            R"(a{name="n"}, a{href=true}, )"
            R"(section(a{href="#fn-1"}, a{href="/guide/setup"})))");
}

// Images are numbered in document order while their imports stand in reverse, so image_4 comes
// first in the root. Of the logo's properties only src and alt carry over; title and className are
// gone.
TEST(NormalizeLink, LocalImagesBecomeJsxImagesWithImportsAtTheFrontLastFirst) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* boolean_alt = b.el("img", {{"src", "./c.gif"}}, {});
  hast::append_property(arena, *boolean_alt, "alt", PropertyValue::of_boolean(true));
  Node* logo = b.el("img", {{"src", "./logo.png"}, {"alt", "Logo"}, {"title", "T"}, {"className", "wide"}}, {});
  // Without a position here, the later check that the JSX image has none would prove nothing.
  logo->set_position(hast::Position{{1, 1, 0}, {1, 30, 29}});
  Node* root = b.root({
      b.el("p", {logo, b.el("img", {{"src", "./b.png"}, {"alt", ""}}, {})}),
      b.text("\n"),
      b.el("p", {b.el("img", {{"src", "pic.jpg"}}, {}), boolean_alt, b.el("img", {{"src", "./doc.md"}}, {})}),
  });
  Links links = plugin_normalize_link(*root, kRoot, kFile, arena);
  EXPECT_TRUE(links.empty());
  // The Markdown target "./doc.md" is normalized like a link and imported as "/guide/doc", whereas
  // "./c.gif" and "pic.jpg" are imported as written.
  EXPECT_EQ(dump(*root),
            R"(root(esm"import image_4 from \"/guide/doc\";", esm"import image_3 from \"./c.gif\";", )"
            R"(esm"import image_2 from \"pic.jpg\";", esm"import image_1 from \"./b.png\";", )"
            R"(esm"import image_0 from \"./logo.png\";", )"
            R"(p(<img src={image_0} alt="Logo">, <img src={image_1} alt="">), "\n", )"
            R"(p(<img src={image_2} alt>, <img src={image_3} alt="">, <img src={image_4} alt>)))");
  // Made nodes have no position and no stops.
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_FALSE(root->children()[i]->position().has_value());
    EXPECT_TRUE(root->children()[i]->mdx()->stops.empty());
  }
  // Five imports now precede the old children, so index 5 is the first paragraph and its first
  // child is the former logo.
  Node* jsx = root->children()[5]->children()[0];
  EXPECT_FALSE(jsx->position().has_value());
  EXPECT_TRUE(jsx->mdx()->attributes[0]->stops.empty());
}

// The kind of src decides whether links below an img are visited. The absolute "/a.png" leaves
// both the image and the link under it untouched, whereas a missing or boolean src leaves the
// image but still has its children visited. An image that becomes JSX has its children visited
// too.
TEST(NormalizeLink, ImagesThatStayAndWhichImageChildrenAreVisited) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* boolean_src = b.el("img", {b.el("a", {{"href", "./under-boolean.md"}}, {})});
  hast::append_property(arena, *boolean_src, "src", PropertyValue::of_boolean(true));
  Node* root = b.root({b.el("p", {
      b.el("img", {{"src", "/a.png"}}, {b.el("a", {{"href", "./under-absolute.md"}}, {})}),
      b.el("img", {{"src", "https://e.com/a.png"}, {"alt", "x"}}, {}),
      b.el("img", {{"alt", "no src"}}, {b.el("a", {{"href", "./under-missing.md"}}, {})}),
      boolean_src,
      b.el("img", {{"src", ""}}, {b.el("a", {{"href", "./under-local.md"}}, {})}),
      b.jsx("Figure", {}, {b.el("img", {{"src", "./in-component.png"}}, {})}),
  })});
  Links links = plugin_normalize_link(*root, kRoot, kFile, arena);
  EXPECT_EQ(links, (Links{"/guide/under-missing", "/guide/under-boolean", "/guide/under-local"}));
  EXPECT_EQ(dump(*root),
            R"(root(esm"import image_0 from \"\";", p()"
            R"(img{src="/a.png"}(a{href="./under-absolute.md"}), )"
            R"(img{src="https://e.com/a.png" alt="x"}, )"
            R"(img{alt="no src"}(a{href="/guide/under-missing"}), )"
            R"(img{src=true}(a{href="/guide/under-boolean"}), )"
            R"(<img src={image_0} alt>(a{href="/guide/under-local"}), )"
            R"(<Figure>(img{src="./in-component.png"}))))");
}

// External links marked in the same walk (as the driver does): the tree and the links are those of
// the external-link pass followed by the normalization, for links the
// normalization skips (in JSX components, under images that stay) too.
TEST(NormalizeLink, MarkingExternalLinksInTheSameWalkEqualsTheSeparatePass) {
  // Both routes edit their tree in place, so each needs its own equal copy, built in its own
  // arena.
  auto tree = [](TreeBuilder& b) {
    return b.root({
        b.el("h2", {{"id", "x"}}, {b.text("T"), b.el("a", {{"href", "#x"}}, {b.text("#")})}),
        b.el("p", {b.el("a", {{"href", "https://e.com/a.md"}}, {b.text("e")}), b.el("a", {{"href", "./local.md"}}, {})}),
        b.jsx("Tabs", {}, {b.el("p", {b.el("a", {{"href", "https://in.jsx"}}, {})})}),
        b.jsx("a", {b.literal("href", "https://jsx.example")}, {b.text("jsx")}),
        b.el("img", {{"src", "https://e.com/a.png"}}, {b.el("a", {{"href", "http://under.external"}}, {})}),
        b.el("img", {{"src", "./logo.png"}}, {b.el("a", {{"href", "https://under.local"}}, {})}),
        b.el("section", {b.el("ol", {b.el("li", {b.el("a", {{"href", "http://deep"}}, {})})})}),
    });
  };
  TreeBuilder separate_builder;
  Node* separate = tree(separate_builder);
  plugin_external_link(*separate, separate_builder.arena);
  Links separate_links = plugin_normalize_link(*separate, kRoot, kFile, separate_builder.arena);

  TreeBuilder merged_builder;
  Node* merged = tree(merged_builder);
  // The lambda captures nothing; the arena travels as the void pointer stored beside it, and the
  // cast back holds only while that pointer refers to an Arena.
  EveryLink mark{[](Node& link, const hast::Property* href, void* arena) {
                   mark_external_link(link, href, *static_cast<Arena*>(arena));
                 },
                 &merged_builder.arena};
  Links merged_links = plugin_normalize_link(*merged, kRoot, kFile, merged_builder.arena, nullptr, mark);

  EXPECT_EQ(merged_links, separate_links);
  EXPECT_EQ(dump(*merged), dump(*separate));
  // Equal dumps would also result if neither route marked this link, so its mark is checked by
  // itself.
  EXPECT_NE(dump(*merged).find(R"(a{href="http://under.external" target="_blank")"), std::string::npos);
}

// The first src attribute decides: with src={y} ahead of the literal "./later.png" the image stays
// as it is, while a spread ahead of the src does not matter. Unlike a converted img element, a JSX
// image keeps its other attributes in their order. Only rewritten images take a number, so
// "./b.png" gets image_1 although six images precede it.
TEST(NormalizeLink, JsxImagesWithALiteralLocalSrcGetAnImport) {
  TreeBuilder b;
  Arena& arena = b.arena;
  hast::JsxAttribute* original_src = b.literal("src", "./a.png");
  Node* root = b.root({
      b.jsx("img", {b.literal("alt", "A"), original_src, b.literal("className", "c")},
            {b.el("a", {{"href", "./child.md"}}, {})}),
      b.jsx("img", {b.literal("src", "/a.png")}),
      b.jsx("img", {b.literal("src", "https://e.com/a.png")}),
      b.jsx("img", {b.expression("src", "x")}),
      b.jsx("img", {b.bare("src")}),
      b.jsx("img", {b.expression("src", "y"), b.literal("src", "./later.png")}),
      b.jsx("img", {b.spread("...props"), b.literal("src", "./b.png")}),
      b.jsx("img", {b.literal("src", "c.svg")}),
  });
  Links links = plugin_normalize_link(*root, kRoot, kFile, arena);
  EXPECT_TRUE(links.empty());  // the children of a JSX img are not visited
  EXPECT_EQ(dump(*root),
            R"(root(esm"import image_2 from \"c.svg\";", esm"import image_1 from \"./b.png\";", )"
            R"(esm"import image_0 from \"./a.png\";", )"
            R"(<img alt="A" src={image_0} className="c">(a{href="./child.md"}), )"
            R"(<img src="/a.png">, <img src="https://e.com/a.png">, )"
            R"(<img src={x}>, <img src>, )"
            R"(<img src={y} src="./later.png">, )"
            R"(<img {...props} src={image_1}>, <img src={image_2}>))");
  // The attribute record itself is not rewritten: it may be shared with the Markdown tree.
  EXPECT_EQ(original_src->value_kind, hast::JsxAttribute::ValueKind::Literal);
  EXPECT_EQ(original_src->value, "./a.png");
}

// The src becomes part of an import statement, so characters that would end or break the string
// need escapes. An unescaped quote in the third case would close the literal and leave alert(1) as
// code. Line breaks, U+2028 and U+2029 are escaped, while the neighbouring U+2027 and an accented
// letter pass through unchanged.
TEST(NormalizeLink, ImportSourcesAreWrittenAsEcmaScriptStringLiterals) {
  struct Case {
    std::string_view src, statement;
  } cases[] = {
      {"./ordinary/path-1.png", "import image_0 from \"./ordinary/path-1.png\";"},
      {"./a\"b\\c.png", "import image_0 from \"./a\\\"b\\\\c.png\";"},
      {"x\";alert(1);\".png", "import image_0 from \"x\\\";alert(1);\\\".png\";"},
      {"line\nbreak\r.png", "import image_0 from \"line\\nbreak\\r.png\";"},
      {"sep\u2028para\u2029.png", "import image_0 from \"sep\\u2028para\\u2029.png\";"},
      {"caf\u00e9 \u2027.png", "import image_0 from \"caf\u00e9 \u2027.png\";"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.src));
    TreeBuilder b;
    Arena& arena = b.arena;
    Node* root = b.root({b.jsx("img", {b.literal("src", c.src)})});
    (void)plugin_normalize_link(*root, kRoot, kFile, arena);
    // One import plus the image. ASSERT leaves the whole test, so a wrong count also skips the
    // cases that follow.
    ASSERT_EQ(root->children().size(), 2u);
    EXPECT_EQ(root->children()[0]->value(), c.statement);
  }
}

// The file lies directly in the root, so "../y.md" already points one step above it and
// "../../x.md" two. A warning does not drop the link: both are still listed, as "/y" and "/../x".
TEST(NormalizeLink, LinksAboveTheRootAreWarningsPlacedAtTheirElement) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* far = b.el("a", {{"href", "../../x.md"}}, {});
  far->set_position(hast::Position{{1, 3, 2}, {1, 20, 19}});
  Node* near = b.el("a", {{"href", "./z.md"}}, {});
  near->set_position(hast::Position{{2, 4, 24}, {2, 9, 29}});
  Node* image = b.el("img", {{"src", "../pic"}}, {});
  image->set_position(hast::Position{{2, 1, 21}, {2, 12, 32}});
  Node* root = b.root({b.el("p", {far, b.el("a", {{"href", "../y.md"}}, {}), near, image})});
  // The tree keeps offsets; the listed positions take their lines and
  // columns from the document's line index.
  const std::string document = std::string(20, 'x') + "\n" + std::string(12, 'y');
  markdown::LineIndex lines(document);
  LinkFindings findings;
  findings.places = &lines;
  // Capturing must start before the call; the empty result shows that nothing is printed when
  // findings are given.
  testing::internal::CaptureStdout();
  Links links = plugin_normalize_link(*root, "/docs", "/docs/intro.md", arena, &findings);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(links, (Links{"/../x", "/y", "/z"}));

  // Three warnings and three links, but not for the same elements: "./z.md" is listed without a
  // warning, and the image is warned about without being listed.
  ASSERT_EQ(findings.warnings.size(), 3u);
  const char* urls[] = {"../../x.md", "../y.md", "../pic"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(findings.warnings[i].url, urls[i]);
    EXPECT_EQ(findings.warnings[i].diagnostic.message,
              "The link is invalid: " + std::string(urls[i]) + " because the target path is out of the root dir: /docs");
  }
  EXPECT_EQ(findings.warnings[0].diagnostic.offset, 2u);
  // The element spans offsets 2 to 19, hence 17.
  EXPECT_EQ(findings.warnings[0].diagnostic.length, 17u);
  EXPECT_FALSE(findings.warnings[1].diagnostic.has_place());  // an element without a position
  EXPECT_EQ(findings.warnings[2].diagnostic.offset, 21u);      // an image source counts too

  // One position and written href per listed link, in list order.
  ASSERT_EQ(findings.positions.size(), links.size());
  ASSERT_TRUE(findings.positions[0]);
  EXPECT_EQ(findings.positions[0]->start.offset, 2u);
  EXPECT_EQ(findings.positions[0]->start.column, 3u);
  EXPECT_EQ(findings.positions[0]->end.column, 20u);
  // An element without a position still takes its slot, which keeps positions in step with links
  // by index.
  EXPECT_FALSE(findings.positions[1]);
  ASSERT_TRUE(findings.positions[2]);
  EXPECT_EQ(findings.positions[2]->start.line, 2u);
  EXPECT_EQ(findings.positions[2]->start.column, 4u);
  EXPECT_EQ(findings.positions[2]->end.line, 2u);
  EXPECT_EQ(findings.positions[2]->end.column, 9u);
  EXPECT_EQ(findings.written, (Links{"../../x.md", "../y.md", "./z.md"}));
}

// A URL written again in a row is normalized once, but each element that has
// it is its own: rewritten, listed and warned about at its own place. URLs
// that differ by a byte, by case or by a fragment or query are not the same.
TEST(NormalizeLink, RepeatedUrlsEachGetTheirOwnResultAndWarning) {
  TreeBuilder b;
  Arena& arena = b.arena;
  // Gives the node a span of four characters, so a warning can be matched to its element by
  // offset.
  auto placed = [&](Node* node, std::uint32_t offset) {
    node->set_position(hast::Position{{1, offset + 1, offset}, {1, offset + 5, offset + 4}});
    return node;
  };
  Node* root = b.root({b.el("p", {
      placed(b.el("a", {{"href", "../up.md"}}, {}), 0),
      placed(b.el("a", {{"href", "../up.md"}}, {}), 10),
      b.el("a", {{"href", "./a.md"}}, {}),
      b.el("a", {{"href", "./a.md"}}, {}),
      b.el("a", {{"href", "./a.m"}}, {}),
      b.el("a", {{"href", "./A.md"}}, {}),
      b.el("a", {{"href", "./a.MD"}}, {}),
      b.el("a", {{"href", "./a.md#x"}}, {}),
      b.el("a", {{"href", "./a.md?x"}}, {}),
      b.el("a", {{"href", "/a"}}, {}),
      b.el("a", {{"href", "/a"}}, {}),
      placed(b.el("img", {{"src", "../up.md"}}, {}), 20),
      placed(b.el("img", {{"src", "../up.md"}}, {}), 30),
  })});
  LinkFindings findings;
  Links links = plugin_normalize_link(*root, "/docs", "/docs/intro.md", arena, &findings);
  // The ending is matched exactly: "./a.md" and "./a.md#x" lose ".md", but "./a.m", "./a.MD" and
  // "./a.md?x" keep theirs.
  EXPECT_EQ(links, (Links{"/up", "/up", "/a", "/a", "/a.m", "/A", "/a.MD", "/a#x", "/a.md?x", "/a", "/a"}));
  EXPECT_EQ(dump(*root),
            R"(root(esm"import image_1 from \"/up\";", esm"import image_0 from \"/up\";", p()"
            R"(a{href="/up"}, a{href="/up"}, a{href="/a"}, a{href="/a"}, a{href="/a.m"}, a{href="/A"}, )"
            R"(a{href="/a.MD"}, a{href="/a#x"}, a{href="/a.md?x"}, a{href="/a"}, a{href="/a"}, )"
            R"(<img src={image_0} alt>, <img src={image_1} alt>)))");

  ASSERT_EQ(findings.warnings.size(), 4u);
  const std::uint32_t offsets[] = {0, 10, 20, 30};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(findings.warnings[i].url, "../up.md");
    EXPECT_EQ(findings.warnings[i].diagnostic.offset, offsets[i]);
    EXPECT_EQ(findings.warnings[i].diagnostic.length, 4u);
  }
}

// Only a root receives imports, so the image refers to image_0 while no import statement appears
// in the dump. Numbering starts at 0 again in the second call.
TEST(NormalizeLink, ANonRootTopNodeGetsNoImports) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* p = b.el("p", {b.el("a", {{"href", "a.md"}}, {}), b.el("img", {{"src", "./i.png"}}, {})});
  Links links = plugin_normalize_link(*p, kRoot, kFile, arena);
  EXPECT_EQ(links, Links{"/a"});
  EXPECT_EQ(dump(*p), R"(p(a{href="/a"}, <img src={image_0} alt>))");

  // The image is itself the top node, with no parent in which it could be swapped, yet the same
  // pointer dumps as JSX afterwards: the element is converted in place.
  Node* img = b.el("img", {{"src", "./top.png"}}, {});
  (void)plugin_normalize_link(*img, kRoot, kFile, arena);
  EXPECT_EQ(dump(*img), "<img src={image_0} alt>");
}

// A walk that used one call frame per level would risk running out of stack on 100000 nested
// elements.
TEST(NormalizeLink, DeepTreeDoesNotExhaustTheStack) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* root = b.root();
  Node* innermost = b.nest(root, "div", 100000);
  // Both leaves sit at the very bottom, so their rewritten forms show that the walk reached the
  // full depth.
  innermost->mutable_children().push_back(arena, b.el("a", {{"href", "./x.md"}}, {}));
  innermost->mutable_children().push_back(arena, b.el("img", {{"src", "./i.png"}}, {}));
  Links links = plugin_normalize_link(*root, kRoot, kFile, arena);
  EXPECT_EQ(links, Links{"/guide/x"});
  ASSERT_EQ(root->children().size(), 2u);
  EXPECT_EQ(root->children()[0]->value(), "import image_0 from \"./i.png\";");
  EXPECT_EQ(innermost->children()[1]->kind, hast::NodeKind::MdxJsxElement);
}

}  // namespace
}  // namespace vellum
