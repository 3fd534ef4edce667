#include "plugin_container/plugin_container.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hast_test_tree.h"

namespace vellum {
namespace {

using hast::Node;
using hast::test::dump;
using hast::test::TreeBuilder;

std::string box(std::string_view type, std::string_view title, std::string_view content) {
  return "<div className=[vellum-directive " + std::string(type) +
         "]><div className=[vellum-directive-title]>\"" + std::string(title) +
         "\"</div><div className=[vellum-directive-content]>" + std::string(content) + "</div></div>";
}

struct Case {
  const char* name;
  std::function<Node*(TreeBuilder&)> build;
  std::string expected;
};

TEST(Container, Cases) {
  const Case cases[] = {
      {"three paragraphs: opening, a word, closing",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::tip")}), b.text("\n"), b.el("p", {b.text("word")}), b.text("\n"),
                        b.el("p", {b.text(":::")})});
       },
       "root[" + box("tip", "TIP", "\"\\n\"<p>\"word\"</p>\"\\n\"") + "]"},
      {"one paragraph of four lines: every line is its own paragraph",
       [](TreeBuilder& b) { return b.root({b.el("p", {b.text(":::warning Read this\nline one\nline two\n:::")})}); },
       "root[" + box("warning", "Read this", "<p>\"line one\"</p><p>\"line two\"</p>") + "]"},
      {"CRLF line ends inside the opening text",
       [](TreeBuilder& b) { return b.root({b.el("p", {b.text(":::tip\r\nline\r\n:::")})}); },
       "root[" + box("tip", "TIP", "<p>\"line\"</p>") + "]"},
      {"words before a closing ::: in a later paragraph are kept",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::tip")}), b.text("\n"), b.el("p", {b.text("last words :::")})});
       },
       "root[" + box("tip", "TIP", "\"\\n\"<p>\"last words \"</p>") + "]"},
      {"words before a closing line inside the opening text are lost",
       [](TreeBuilder& b) { return b.root({b.el("p", {b.text(":::tip\nkeep\ngone :::\nafter")})}); },
       "root[" + box("tip", "TIP", "<p>\"keep\"</p>") + "]"},
      {"later inline children continue the opening text's last line",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::tip Title\nline "), b.el("strong", {b.text("bold")}), b.text(" end")}),
                        b.text("\n"), b.el("p", {b.text(":::")})});
       },
       "root[" + box("tip", "Title", "<p>\"line \"<strong>\"bold\"</strong>\" end\"</p>\"\\n\"") + "]"},
      {"inline children after a one-line opening text form their own paragraph",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::tip"), b.el("br"), b.text("\nnext")}), b.el("p", {b.text(":::")})});
       },
       "root[" + box("tip", "TIP", "<p><br></br>\"\\nnext\"</p>") + "]"},
      {"a closing marker among the opening paragraph's later children",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::tip\nline "), b.el("em", {b.text("x")}), b.text(" done :::"),
                                   b.text("dropped")})});
       },
       "root[" + box("tip", "TIP", "<p>\"line \"<em>\"x\"</em>\" done \"</p>") + "]"},
      {"an opening without a closing changes nothing",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::tip\nline")}), b.text("\n"), b.el("p", {b.text("more")})});
       },
       "root[<p>\":::tip\\nline\"</p>\"\\n\"<p>\"more\"</p>]"},
      {"pre kept; thematic break and block expression dropped; JSX and ESM kept",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::note")}), b.text("\n"), b.el("pre", {b.el("code", {b.text("x")})}),
                        b.el("hr"), b.expr("1 + 1"), b.jsx("Tab"), b.esm("export const a = 1"),
                        b.el("p", {b.text(":::")})});
       },
       "root[" + box("note", "NOTE", "\"\\n\"<pre><code>\"x\"</code></pre><jsx:Tab></jsx:Tab>esm(export const a = 1)") +
           "]"},
      {"a second opening is content and its closing closes the outer container",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::a")}), b.el("p", {b.text(":::b")}), b.el("p", {b.text(":::")}),
                        b.el("p", {b.text(":::")})});
       },
       "root[" + box("a", "A", "<p>\":::b\"</p>") + "<p>\":::\"</p>]"},
      {"an anchored heading is moved into the content unchanged",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::tip")}), b.el("h2", {{"id", "x"}}, {b.text("X")}),
                        b.el("p", {b.text(":::")})});
       },
       "root[" + box("tip", "TIP", "<h2 id=\"x\">\"X\"</h2>") + "]"},
      {"nodes around and between containers stay in place",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text("before")}), b.el("p", {b.text(":::a\n:::")}), b.text("\n"),
                        b.el("p", {b.text(":::b\nin\n:::")}), b.el("p", {b.text("after")})});
       },
       "root[<p>\"before\"</p>" + box("a", "A", "") + "\"\\n\"" + box("b", "B", "<p>\"in\"</p>") +
           "<p>\"after\"</p>]"},
      {"the title from an MDX expression replaces the text's title and is not content",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::info"), b.expr("title=\"Hello\""), b.text(" rest")}),
                        b.el("p", {b.text(":::")})});
       },
       "root[" + box("info", "Hello", "<p>\" rest\"</p>") + "]"},
      {"an expression title is not trimmed; an empty one falls back to the type",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::info"), b.expr("title=' spaced '")}), b.el("p", {b.text(":::")}),
                        b.el("p", {b.text(":::info"), b.expr("title=")}), b.el("p", {b.text(":::")})});
       },
       "root[" + box("info", " spaced ", "") + box("info", "INFO", "") + "]"},
      {"any other second-child expression is content of the opening paragraph",
       [](TreeBuilder& b) {
         return b.root({b.el("p", {b.text(":::info"), b.expr("x")}), b.el("p", {b.text(":::")})});
       },
       "root[" + box("info", "INFO", "<p>{x}</p>") + "]"},
      {"only ASCII letters are upper-cased in the default title; the class keeps the type",
       [](TreeBuilder& b) { return b.root({b.el("p", {b.text(":::über-tip2\n:::")})}); },
       "root[" + box("über-tip2", "üBER-TIP2", "") + "]"},
      {"containers below the root are not recognized; leading space is no opening",
       [](TreeBuilder& b) {
         return b.root({b.el("blockquote", {b.el("p", {b.text(":::tip\n:::")})}),
                        b.jsx("Tab", {}, {b.el("p", {b.text(":::tip\n:::")})}), b.el("p", {b.text(" :::tip\n:::")})});
       },
       "root[<blockquote><p>\":::tip\\n:::\"</p></blockquote><jsx:Tab><p>\":::tip\\n:::\"</p></jsx:Tab>"
       "<p>\" :::tip\\n:::\"</p>]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Arena arena;
    TreeBuilder b(arena);
    Node* root = c.build(b);
    plugin_container(*root, arena);
    EXPECT_EQ(dump(*root), c.expected);
  }
}

TEST(Container, LineParagraphsCopyTheOpeningParagraphsPropertiesAndMadeNodesHaveNoPosition) {
  Arena arena;
  TreeBuilder b(arena);
  Node* opening = b.el("p", {{"className", "lead"}}, {b.text(":::tip\none\ntwo")});
  opening->position = hast::Position{{1, 1, 0}, {3, 4, 14}};
  Node* word = b.el("p", {b.text("word")});
  word->position = hast::Position{{5, 1, 16}, {5, 5, 20}};
  Node* root = b.root({opening, word, b.el("p", {b.text(":::")})});
  plugin_container(*root, arena);
  ASSERT_EQ(dump(*root), "root[" +
                             box("tip", "TIP",
                                 "<p className=\"lead\">\"one\"</p><p className=\"lead\">\"two\"</p><p>\"word\"</p>") +
                             "]");
  Node* outer = root->children[0];
  EXPECT_FALSE(outer->position.has_value());
  EXPECT_FALSE(outer->children[0]->position.has_value());
  Node* content = outer->children[1];
  EXPECT_FALSE(content->position.has_value());
  EXPECT_FALSE(content->children[0]->position.has_value());
  // The word's paragraph is new, its text is the original node.
  EXPECT_FALSE(content->children[2]->position.has_value());
  EXPECT_EQ(content->children[2]->children[0], word->children[0]);
  // The two line paragraphs own separate property lists.
  hast::append_property(arena, *content->children[0], "id", hast::PropertyValue::of_string("a"));
  EXPECT_EQ(content->children[1]->properties.size(), 1u);
  EXPECT_EQ(opening->properties.size(), 1u);
}

TEST(Container, NonRootTopNodeIsLeftAlone) {
  Arena arena;
  TreeBuilder b(arena);
  Node* div = b.el("div", {b.el("p", {b.text(":::tip\n:::")})});
  plugin_container(*div, arena);
  EXPECT_EQ(dump(*div), "<div><p>\":::tip\\n:::\"</p></div>");
}

TEST(Container, ManyContainersInOneDocument) {
  Arena arena;
  TreeBuilder b(arena);
  Node* root = b.root();
  constexpr std::size_t kCount = 50000;
  for (std::size_t i = 0; i < kCount; ++i) {
    root->children.push_back(arena, b.el("p", {b.text(":::tip")}));
    root->children.push_back(arena, b.text("\n"));
    root->children.push_back(arena, b.el("p", {b.text("body")}));
    root->children.push_back(arena, b.el("p", {b.text(":::")}));
  }
  root->children.push_back(arena, b.el("p", {b.text(":::open")}));
  root->children.push_back(arena, b.el("p", {b.text("tail")}));
  plugin_container(*root, arena);
  ASSERT_EQ(root->children.size(), kCount + 2);
  for (std::size_t i = 0; i < kCount; i += 9973) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dump(*root->children[i]), box("tip", "TIP", "\"\\n\"<p>\"body\"</p>"));
  }
  EXPECT_EQ(dump(*root->children[kCount]), "<p>\":::open\"</p>");
  EXPECT_EQ(dump(*root->children[kCount + 1]), "<p>\"tail\"</p>");
}

}  // namespace
}  // namespace vellum
