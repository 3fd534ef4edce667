/*
 * Builds small trees, runs the container pass on them and compares a text dump of the result with
 * the expected one. The table covers how openings, closings, titles and content are recognized,
 * with box() spelling out the generated divs. The separate tests check what a dump cannot show,
 * such as node identity, missing positions and unshared property lists, then a non-root top node
 * and a very long document.
 */
#include "plugin_container/plugin_container.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hast/testing/builder.h"

namespace vellum {
namespace {

using hast::Node;
using hast::testing::dump;
using hast::testing::TreeBuilder;

// The container a case expects, its content given in the dump's form.
std::string box(std::string_view type, std::string_view title, std::string_view content) {
  // The title is quoted here, but content must arrive already in dump form. Empty content gets no
  // parentheses, as the dump prints none for a node without children.
  return "div{className=[vellum-directive " + std::string(type) + "]}(div{className=[vellum-directive-title]}(\"" +
         std::string(title) + "\"), div{className=[vellum-directive-content]}" +
         (content.empty() ? std::string() : "(" + std::string(content) + ")") + ")";
}

// The tree is described by a function because its nodes come from a builder that is created anew
// for each case.
struct Case {
  const char* name;
  std::function<Node*(TreeBuilder&)> build;
  std::string expected;
};

TEST(Container, Cases) {
  const Case cases[] = {
      {"three paragraphs: opening, a word, closing",
       [](TreeBuilder& b) {
         // The line breaks between blocks are text nodes, not elements, so the scan takes them
         // over as content, including the one just before the closing paragraph.
         return b.root({b.el("p", {b.text(":::tip")}), b.text("\n"), b.el("p", {b.text("word")}), b.text("\n"),
                        b.el("p", {b.text(":::")})});
       },
       "root(" + box("tip", "TIP", R"("\n", p("word"), "\n")") + ")"},
      {"one paragraph of four lines: every line is its own paragraph",
       [](TreeBuilder& b) { return b.root({b.el("p", {b.text(":::warning Read this\nline one\nline two\n:::")})}); },
       "root(" + box("warning", "Read this", R"(p("line one"), p("line two"))") + ")"},
      {"CRLF line ends inside the opening text",
       [](TreeBuilder& b) { return b.root({b.el("p", {b.text(":::tip\r\nline\r\n:::")})}); },
       "root(" + box("tip", "TIP", R"(p("line"))") + ")"},
      {"words before a closing ::: in a later paragraph are kept",
       [](TreeBuilder& b) {
         // The text is cut at its first ":::", so the space before the marker stays in "last words
         // ".
         return b.root({b.el("p", {b.text(":::tip")}), b.text("\n"), b.el("p", {b.text("last words :::")})});
       },
       "root(" + box("tip", "TIP", R"("\n", p("last words "))") + ")"},
      {"words before a closing line inside the opening text are lost",
       [](TreeBuilder& b) { return b.root({b.el("p", {b.text(":::tip\nkeep\ngone :::\nafter")})}); },
       "root(" + box("tip", "TIP", R"(p("keep"))") + ")"},
      {"later inline children continue the opening text's last line",
       [](TreeBuilder& b) {
         // The second line of the opening text has already become a paragraph, so the strong
         // element and " end" are appended to it instead of starting another.
         return b.root({b.el("p", {b.text(":::tip Title\nline "), b.el("strong", {b.text("bold")}), b.text(" end")}),
                        b.text("\n"), b.el("p", {b.text(":::")})});
       },
       "root(" + box("tip", "Title", R"(p("line ", strong("bold"), " end"), "\n")") + ")"},
      {"inline children after a one-line opening text form their own paragraph",
       [](TreeBuilder& b) {
         // Only the paragraph's first text is split into lines. It has just one here, so there is
         // no line paragraph to continue, and the newline in "\nnext" stays as it is.
         return b.root({b.el("p", {b.text(":::tip"), b.el("br"), b.text("\nnext")}), b.el("p", {b.text(":::")})});
       },
       "root(" + box("tip", "TIP", R"(p(br, "\nnext"))") + ")"},
      {"a closing marker among the opening paragraph's later children",
       [](TreeBuilder& b) {
         // Scanning stops at the child with the marker: " done " is kept and the text after it is
         // lost.
         return b.root({b.el("p", {b.text(":::tip\nline "), b.el("em", {b.text("x")}), b.text(" done :::"),
                                   b.text("dropped")})});
       },
       "root(" + box("tip", "TIP", R"(p("line ", em("x"), " done "))") + ")"},
      {"an opening without a closing changes nothing",
       [](TreeBuilder& b) {
         // The scan does make a paragraph for "line", but with no closing found it puts the
         // original nodes back from the opening onward.
         return b.root({b.el("p", {b.text(":::tip\nline")}), b.text("\n"), b.el("p", {b.text("more")})});
       },
       R"(root(p(":::tip\nline"), "\n", p("more")))"},
      {"pre kept; thematic break and block expression dropped; JSX and ESM kept",
       [](TreeBuilder& b) {
         // The hr goes because it is an element without children; the childless Tab stays because
         // that rule applies to plain elements only.
         return b.root({b.el("p", {b.text(":::note")}), b.text("\n"), b.el("pre", {b.el("code", {b.text("x")})}),
                        b.el("hr"), b.expr("1 + 1"), b.jsx("Tab"), b.esm("export const a = 1"),
                        b.el("p", {b.text(":::")})});
       },
       "root(" + box("note", "NOTE", R"("\n", pre(code("x")), <Tab>, esm"export const a = 1")") + ")"},
      {"a second opening is content and its closing closes the outer container",
       [](TreeBuilder& b) {
         // Openings are looked for only while no container is open, so ":::b" is ordinary content.
         // The last ":::" then counts as an opening without a closing and is left in place.
         return b.root({b.el("p", {b.text(":::a")}), b.el("p", {b.text(":::b")}), b.el("p", {b.text(":::")}),
                        b.el("p", {b.text(":::")})});
       },
       "root(" + box("a", "A", R"(p(":::b"))") + R"(, p(":::")))"},
      {"an anchored heading is moved into the content unchanged",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::tip")}), b.el("h2", {{"id", "x"}}, {b.text("X")}),
                        b.el("p", {b.text(":::")})});
       },
       "root(" + box("tip", "TIP", R"(h2{id="x"}("X"))") + ")"},
      {"nodes around and between containers stay in place",
       [](TreeBuilder& b) {
         // The first container opens and closes within a single text, so it is built at once and
         // the "\n" after it belongs to the root again.
         return b.root({b.el("p", {b.text("before")}), b.el("p", {b.text(":::a\n:::")}), b.text("\n"),
                        b.el("p", {b.text(":::b\nin\n:::")}), b.el("p", {b.text("after")})});
       },
       R"(root(p("before"), )" + box("a", "A", "") + R"(, "\n", )" + box("b", "B", R"(p("in"))") +
           R"(, p("after")))"},
      {"the title from an MDX expression replaces the text's title and is not content",
       [](TreeBuilder& b) {
         // A title expression makes the content start at the third child, here " rest".
         return b.root({b.el("p", {b.text(":::info"), b.expr("title=\"Hello\""), b.text(" rest")}),
                        b.el("p", {b.text(":::")})});
       },
       "root(" + box("info", "Hello", R"(p(" rest"))") + ")"},
      {"an expression title is not trimmed; an empty one falls back to the type",
       [](TreeBuilder& b) {
         // Trimming happens in parse_container_meta, which an expression title bypasses. "title="
         // gives an empty title, so the upper-cased type is used.
         return b.root({b.el("p", {b.text(":::info"), b.expr("title=' spaced '")}), b.el("p", {b.text(":::")}),
                        b.el("p", {b.text(":::info"), b.expr("title=")}), b.el("p", {b.text(":::")})});
       },
       "root(" + box("info", " spaced ", "") + ", " + box("info", "INFO", "") + ")"},
      {"any other second-child expression is content of the opening paragraph",
       [](TreeBuilder& b) {
         // Without the "title=" prefix the expression is not skipped. Inside a paragraph it is
         // kept, unlike an expression that stands directly under the root.
         return b.root({b.el("p", {b.text(":::info"), b.expr("x")}), b.el("p", {b.text(":::")})});
       },
       "root(" + box("info", "INFO", "p({x})") + ")"},
      {"only ASCII letters are upper-cased in the default title; the class keeps the type",
       [](TreeBuilder& b) { return b.root({b.el("p", {b.text(":::über-tip2\n:::")})}); },
       "root(" + box("über-tip2", "üBER-TIP2", "") + ")"},
      {"containers below the root are not recognized; leading space is no opening",
       [](TreeBuilder& b) {
         // None of the root's own children opens a container, so the scan returns before touching
         // the child list.
         return b.root({b.el("blockquote", {b.el("p", {b.text(":::tip\n:::")})}),
                        b.jsx("Tab", {}, {b.el("p", {b.text(":::tip\n:::")})}), b.el("p", {b.text(" :::tip\n:::")})});
       },
       R"(root(blockquote(p(":::tip\n:::")), <Tab>(p(":::tip\n:::")), p(" :::tip\n:::")))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The builder's arena also holds the nodes the pass creates, so it has to live until the dump
    // is taken.
    TreeBuilder b;
    Arena& arena = b.arena;
    Node* root = c.build(b);
    plugin_container(*root, arena);
    EXPECT_EQ(dump(*root), c.expected);
  }
}

TEST(Container, LineParagraphsCopyTheOpeningParagraphsPropertiesAndMadeNodesHaveNoPosition) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* opening = b.el("p", {{"className", "lead"}}, {b.text(":::tip\none\ntwo")});
  opening->set_position(hast::Position{{1, 1, 0}, {3, 4, 14}});
  Node* word = b.el("p", {b.text("word")});
  word->set_position(hast::Position{{5, 1, 16}, {5, 5, 20}});
  Node* root = b.root({opening, word, b.el("p", {b.text(":::")})});
  plugin_container(*root, arena);
  // Asserted rather than expected, since the lines below index into exactly this shape.
  ASSERT_EQ(dump(*root),
            "root(" + box("tip", "TIP", R"(p{className="lead"}("one"), p{className="lead"}("two"), p("word"))") + ")");
  Node* outer = root->children()[0];
  EXPECT_FALSE(outer->position().has_value());
  EXPECT_FALSE(outer->children()[0]->position().has_value());
  Node* content = outer->children()[1];
  EXPECT_FALSE(content->position().has_value());
  EXPECT_FALSE(content->children()[0]->position().has_value());
  // The word's paragraph is new, its text is the original node.
  EXPECT_FALSE(content->children()[2]->position().has_value());
  // Compares pointers: children are moved into the new paragraph, not cloned.
  EXPECT_EQ(content->children()[2]->children()[0], word->children()[0]);
  // The two line paragraphs own separate property lists.
  hast::append_property(arena, *content->children()[0], "id", hast::PropertyValue::of_string("a"));
  // Still only className, so the id added to the first line's paragraph reached neither its
  // sibling nor the opening paragraph.
  EXPECT_EQ(content->children()[1]->properties().size(), 1u);
  EXPECT_EQ(opening->properties().size(), 1u);
}

// The div holds a complete container, so only the check on the top node's kind keeps it unchanged.
TEST(Container, NonRootTopNodeIsLeftAlone) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* div = b.el("div", {b.el("p", {b.text(":::tip\n:::")})});
  plugin_container(*div, arena);
  EXPECT_EQ(dump(*div), R"(div(p(":::tip\n:::")))");
}

TEST(Container, ManyContainersInOneDocument) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* root = b.root();
  // Large enough, at four root children per container, to make a pass that is quadratic in the
  // number of containers stand out.
  constexpr std::size_t kCount = 50000;
  for (std::size_t i = 0; i < kCount; ++i) {
    root->mutable_children().push_back(arena, b.el("p", {b.text(":::tip")}));
    root->mutable_children().push_back(arena, b.text("\n"));
    root->mutable_children().push_back(arena, b.el("p", {b.text("body")}));
    root->mutable_children().push_back(arena, b.el("p", {b.text(":::")}));
  }
  root->mutable_children().push_back(arena, b.el("p", {b.text(":::open")}));
  root->mutable_children().push_back(arena, b.el("p", {b.text("tail")}));
  plugin_container(*root, arena);
  // Four nodes shrink to one div per container, and the two nodes of the unclosed one at the end
  // stay: 50002 in all.
  ASSERT_EQ(root->children().size(), kCount + 2);
  // Samples six containers, from index 0 to 49865, as dumping every one would add little.
  for (std::size_t i = 0; i < kCount; i += 9973) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dump(*root->children()[i]), box("tip", "TIP", R"("\n", p("body"))"));
  }
  EXPECT_EQ(dump(*root->children()[kCount]), R"(p(":::open"))");
  EXPECT_EQ(dump(*root->children()[kCount + 1]), R"(p("tail"))");
}

}  // namespace
}  // namespace vellum
