/*
 * Runs the plugin on small built trees and compares the dump of the whole tree, so that a change
 * anywhere in it shows, not only at the links. One test tables the URL forms, one mixes places and
 * kinds of links in a single tree, and one checks depth. Each tree lives in its builder's arena,
 * which the plugin also appends to.
 */
#include "plugin_external_link/plugin_external_link.h"

#include <gtest/gtest.h>

#include <string>

#include "hast/testing/builder.h"

namespace vellum {
namespace {

using hast::Node;
using hast::PropertyValue;
using hast::testing::dump;
using hast::testing::TreeBuilder;

// Starts with a space because the dump puts one between properties, so this can follow the last
// property directly.
constexpr std::string_view kAdded = " target=\"_blank\" rel=\"noopener noreferrer\"";

TEST(ExternalLink, OnlyLowerCaseHttpAndHttpsSchemesCount) {
  struct Case {
    std::string_view href;
    bool external;
  } cases[] = {
      {"https://example.com/a.md", true},
      {"http://example.com", true},
      {"https://", true},
      {"HTTPS://example.com", false},
      {"Http://example.com", false},
      {"//cdn.example.com", false},
      {"mailto:a@example.com", false},
      {"/guide/intro", false},
      {"#fn-1", false},
      {"ftp://example.com", false},
      {" https://example.com", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.href));
    TreeBuilder b;
    Arena& arena = b.arena;
    // With "title" after "href", the expected text also shows that the new pairs go to the end,
    // not next to "href".
    Node* root = b.root({b.el("p", {b.el("a", {{"href", c.href}, {"title", "T"}}, {b.text("x")})})});
    plugin_external_link(*root, arena);
    std::string expected = R"(root(p(a{href=")" + std::string(c.href) + R"(" title="T")" +
                           (c.external ? std::string(kAdded) : "") + R"(}("x"))))";
    EXPECT_EQ(dump(*root), expected);
  }
}

TEST(ExternalLink, ReachesLinksEverywhereButLeavesJsxAnchorsAndOtherPropertiesAlone) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* no_href = b.el("a", {{"name", "x"}}, {});
  Node* boolean_href = b.el("a");
  hast::append_property(arena, *boolean_href, "href", PropertyValue::of_boolean(true));
  // Only the first "href" is looked at: "/local" is no external URL, so the second one does not
  // count.
  Node* second_href = b.el("a", {{"href", "/local"}, {"href", "https://example.com"}}, {});
  Node* existing = b.el("a", {{"target", "_self"}, {"href", "https://example.com"}}, {});
  Node* text = b.text("t");
  // Set so that the check at the end can tell that nodes inside a marked link keep their position.
  text->set_position(hast::Position{{1, 1, 0}, {1, 2, 1}});
  Node* root = b.root({
      b.jsx("Tabs", {}, {b.el("p", {b.el("a", {{"href", "https://in.jsx"}}, {text})})}),
      b.jsx("a", {b.literal("href", "https://jsx.example")}, {b.text("jsx")}),
      b.el("section", {b.el("ol", {b.el("li", {b.el("a", {{"href", "https://deep"}}, {})})})}),
      no_href,
      boolean_href,
      second_href,
      existing,
  });
  plugin_external_link(*root, arena);
  EXPECT_EQ(dump(*root),
            R"(root(<Tabs>(p(a{href="https://in.jsx")" + std::string(kAdded) +
                R"(}("t"))), <a href="https://jsx.example">("jsx"), section(ol(li(a{href="https://deep")" +
                std::string(kAdded) +
                R"(}))), a{name="x"}, a{href=true}, a{href="/local" href="https://example.com"}, )"
                R"(a{target="_self" href="https://example.com")" +
                std::string(kAdded) + "})");
  EXPECT_TRUE(text->position().has_value());
}

TEST(ExternalLink, DeepTreeDoesNotExhaustTheStack) {
  TreeBuilder b;
  Arena& arena = b.arena;
  Node* root = b.root();
  // A walk that called itself once per level would need 100000 stack frames here.
  Node* innermost = b.nest(root, "div", 100000);
  Node* link = b.el("a", {{"href", "https://example.com"}}, {});
  innermost->mutable_children().push_back(arena, link);
  plugin_external_link(*root, arena);
  // Three are the link's own "href" and the added "target" and "rel".
  EXPECT_EQ(link->properties().size(), 3u);
}

}  // namespace
}  // namespace vellum
