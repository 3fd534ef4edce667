/*
 * Compares dumps of whole trees after a run, so the ids, the links and the untouched parts are
 * checked together. Most behaviour is in one table of cases, each of which builds its own tree;
 * separate tests cover positions, repeated runs and trees that must stay as they are. No run is
 * given a log, so the ids come from the slugger or from custom ids in the headings.
 */
#include "plugin_header_anchor/plugin_header_anchor.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "hast/testing/builder.h"

namespace vellum {
namespace {

using hast::Node;
using hast::testing::dump;
using hast::testing::TreeBuilder;

// Dump text of the link expected at the end of a heading. The id is inserted as it is, so an empty
// one gives href="#".
std::string anchor(std::string_view id) {
  return R"(a{className=[header-anchor] aria-hidden="true" href="#)" + std::string(id) + R"("}("#"))";
}

TEST(HeaderAnchor, GivesTheHeadingAnIdAndATrailingSelfLink) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* h2 = b.el("h2", {{"title", "t"}}, {b.text("Hello World")});
  // Only the heading gets a position, to show that it keeps it while the new link and its "#" text
  // have none.
  h2->set_position(hast::Position{{1, 1, 0}, {1, 15, 14}});
  Node* root = b.root({h2});
  plugin_header_anchor(*root, arena);
  // The id follows "title" because it is appended to the properties the heading already has.
  EXPECT_EQ(dump(*root), R"(root(h2{title="t" id="hello-world"}("Hello World", )" + anchor("hello-world") + "))");
  ASSERT_EQ(h2->children().size(), 2u);
  EXPECT_TRUE(h2->position().has_value());
  EXPECT_FALSE(h2->children()[1]->position().has_value());
  EXPECT_FALSE(h2->children()[1]->children()[0]->position().has_value());
}

struct Case {
  const char* name;
  // A function rather than a finished tree, because the nodes must be made in the builder of the
  // loop turn that uses them.
  std::function<Node*(TreeBuilder&)> build;
  std::string expected;
};

// The texts of a heading are joined as they are before slugging: "A " and " B" around an
// expression make two spaces in a row, hence "a--b".
TEST(HeaderAnchor, Cases) {
  const Case cases[] = {
      {"custom id in the text keeps only the visible text; the slugger never sees it",
       [](TreeBuilder& b) {
         // The second heading gets "install" and not "install-1", because a custom id goes around
         // the slugger and is not remembered as used.
         return b.root({b.el("h2", {b.text("Install {#install}")}), b.el("h2", {b.text("Install")})});
       },
       R"(root(h2{id="install"}("Install", )" + anchor("install") + R"(), h2{id="install"}("Install", )" +
           anchor("install") + "))"},
      {"words after the closing brace are lost",
       [](TreeBuilder& b) { return b.root({b.el("h3", {b.text("Install {#get-started} now")})}); },
       R"(root(h3{id="get-started"}("Install", )" + anchor("get-started") + "))"},
      {"an MDX expression starting with # is the id and is removed",
       [](TreeBuilder& b) { return b.root({b.el("h2", {b.text("Install "), b.expr("#get-started")})}); },
       R"(root(h2{id="get-started"}("Install ", )" + anchor("get-started") + "))"},
      {"several # expressions add up; only the last is removed",
       [](TreeBuilder& b) { return b.root({b.el("h2", {b.text("A "), b.expr("#x"), b.expr("#y")})}); },
       R"(root(h2{id="xy"}("A ", {#x}, )" + anchor("xy") + "))"},
      {"a text after the expression replaces the pending id by its own empty one",
       [](TreeBuilder& b) { return b.root({b.el("h2", {b.text("A "), b.expr("#x"), b.text(" B")})}); },
       R"(root(h2{id="a--b"}("A ", " B", )" + anchor("a--b") + "))"},
      {"other expressions stay and add nothing",
       [](TreeBuilder& b) { return b.root({b.el("h2", {b.text("A "), b.expr("b"), b.expr("")})}); },
       R"(root(h2{id="a"}("A ", {b}, {}, )" + anchor("a") + "))"},
      {"repeated texts get the slugger's suffix",
       [](TreeBuilder& b) {
         // The level plays no part: an h2 and an h3 of one run share the slugger, so the second is
         // numbered.
         return b.root({b.el("h2", {b.text("Hello World")}), b.el("h3", {b.text("Hello World")})});
       },
       R"(root(h2{id="hello-world"}("Hello World", )" + anchor("hello-world") +
           R"(), h3{id="hello-world-1"}("Hello World", )" + anchor("hello-world-1") + "))"},
      {"strong alone gives the empty text and the empty slug",
       [](TreeBuilder& b) { return b.root({b.el("h2", {b.el("strong", {b.text("Bold")})})}); },
       R"(root(h2{id=""}(strong("Bold"), )" + anchor("") + "))"},
      {"code and link text count, strong does not, trailing space trimmed",
       [](TreeBuilder& b) {
         // The pieces "Using ", "npm" and " " join to "Using npm ", and the end is trimmed before
         // slugging; otherwise the last space would be part of the slugged text.
         return b.root({b.el("h2", {b.text("Using "), b.el("code", {b.text("npm")}), b.text(" "),
                                    b.el("strong", {b.text("now")})})});
       },
       R"(root(h2{id="using-npm"}("Using ", code("npm"), " ", strong("now"), )" + anchor("using-npm") + "))"},
      {"only direct texts of a link are read",
       [](TreeBuilder& b) {
         // The em is an element inside the link, not a text, so "deep" is passed over and "Top"
         // alone makes the id.
         return b.root({b.el("h4", {b.el("a", {{"href", "/x"}}, {b.el("em", {b.text("deep")}), b.text("Top")})})});
       },
       R"(root(h4{id="top"}(a{href="/x"}(em("deep"), "Top"), )" + anchor("top") + "))"},
      {"nested headings and non-heading tags are untouched",
       [](TreeBuilder& b) {
         // Only the root's own children are looked at, so the headings inside the blockquote and
         // the Tab stay bare. Among those children the second character of the tag must be 1 to 6,
         // which rules out "hr" and "h7".
         return b.root({b.el("blockquote", {b.el("h2", {b.text("Q")})}), b.jsx("Tab", {}, {b.el("h2", {b.text("J")})}),
                        b.el("hr"), b.el("h7", {b.text("Seven")}), b.el("h6", {b.text("Six")})});
       },
       R"(root(blockquote(h2("Q")), <Tab>(h2("J")), hr, h7("Seven"), h6{id="six"}("Six", )" + anchor("six") + "))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new builder for each case, so that no nodes are shared between them.
    TreeBuilder b;
    Arena& arena = b.arena;
    Node* root = c.build(b);
    plugin_header_anchor(*root, arena);
    EXPECT_EQ(dump(*root), c.expected);
  }
}

// The slugger lives for one call: the same text in a second tree gives "intro" again, not
// "intro-1", even though both trees share an arena.
TEST(HeaderAnchor, EachRunHasItsOwnSlugger) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* first = b.root({b.el("h2", {b.text("Intro")})});
  Node* second = b.root({b.el("h2", {b.text("Intro")})});
  plugin_header_anchor(*first, arena);
  plugin_header_anchor(*second, arena);
  EXPECT_EQ(hast::find_property(*second->children()[0], "id")->value.string(), "intro");
}

TEST(HeaderAnchor, NonRootTopNodeIsLeftAlone) {
  TreeBuilder b;
  Arena& arena = b.arena;
  // The h2 is a direct child and would get an id under a root, so only the kind of the top node
  // keeps it unchanged.
  Node* div = b.el("div", {b.el("h2", {b.text("X")})});
  plugin_header_anchor(*div, arena);
  EXPECT_EQ(dump(*div), R"(div(h2("X")))");
  // A root without children returns at the same early check.
  Node* empty = b.root();
  plugin_header_anchor(*empty, arena);
  EXPECT_EQ(dump(*empty), "root()");
}

}  // namespace
}  // namespace vellum
