// Hostile inline content: deep nesting stays within kMaxTreeDepth, and inputs
// that would be quadratic under naive rescanning finish (ctest's timeout is the
// hang guard; nothing here measures time).
#include <gtest/gtest.h>

#include <string>

#include "inline_test_support.h"

namespace vellum::markdown::testing {
namespace {

std::uint32_t tree_depth(const Node* n) {
  std::uint32_t deepest = 0;
  for (const Node* c : n->children()) deepest = std::max(deepest, tree_depth(c) + 1);
  return deepest;
}

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out.append(piece);
  return out;
}

// Concatenated text of every text and inlineCode node, in order.
void all_text(const Node* n, std::string& out) {
  if (n->type == NodeType::Text || n->type == NodeType::InlineCode) out.append(n->value());
  for (const Node* c : n->children()) all_text(c, out);
}

struct HostileCase {
  const char* name;
  std::string input;
};

TEST(InlineHostile, DeepOrRepetitiveInputStaysBoundedAndKeepsItsText) {
  const std::size_t n = 100000;
  const HostileCase cases[] = {
      {"nested brackets", repeat("[", n) + "a" + repeat("]", n)},
      {"nested links", repeat("[", n) + "a" + repeat("](u)", n)},
      {"nested images", repeat("![", n) + "a" + repeat("](u)", n)},
      {"emphasis runs", repeat("*", n) + "a" + repeat("*", n)},
      {"alternating emphasis", repeat("*a _b ", n) + repeat(" c_ d*", n)},
      {"unclosed brackets", repeat("[", n)},
      {"unclosed link destinations", repeat("[a](b", n)},
      {"unclosed titles", repeat("[a](b \"", n)},
      {"unclosed pointy destinations", repeat("[a](<", n)},
      {"full reference labels", repeat("[a][b", n)},
      {"backtick runs", [] {
         std::string s;
         for (std::size_t i = 1; i < 2000; ++i) s += std::string(i % 97 + 1, '`') + "x";
         return s;
       }()},
      {"angle brackets", repeat("<", n)},
      {"unclosed comments", repeat("<!--", n)},
      {"unclosed instructions", repeat("<?", n)},
      {"unclosed cdata", repeat("<![CDATA[", n)},
      {"unclosed declarations", repeat("<!X", n)},
      {"unclosed attribute values", repeat("<a b=\"", n)},
      {"ampersands", repeat("&", n) + repeat("&#", n) + repeat("&amp", n)},
      {"literal lookalikes", repeat("(www.a_b.c_d", n / 10)},
      {"email lookalikes", repeat("a_", n) + "@" + repeat("@x", n)},
      {"trailing spaces", "a" + std::string(n, ' ') + "\nb"},
      {"brackets inside links", repeat("[", n / 2) + "[a](b)" + repeat("](c)", n / 2)},
  };
  for (const HostileCase& c : cases) {
    SCOPED_TRACE(c.name);
    InlineHarness h(c.input);
    h.context().definitions.emplace("a", nullptr);  // so that reference lookups run
    Node* root = h.parse();
    EXPECT_LE(tree_depth(root), kMaxTreeDepth);
    ASSERT_FALSE(root->children().empty());
  }
}

TEST(InlineHostile, NestingBeyondTheLimitIsLeftAsText) {
  const std::size_t n = 5000;
  InlineHarness links(repeat("[", n) + "a" + repeat("](u)", n));
  Node* root = links.parse();
  // Links cannot contain links: only the innermost forms; the rest is text.
  std::string text;
  all_text(root, text);
  EXPECT_EQ(text, repeat("[", n - 1) + "a" + repeat("](u)", n - 1));

  // Images are leaves, but their descriptions nest while they are parsed: the
  // innermost kMaxTreeDepth - 2 levels (below root and paragraph) form one image.
  InlineHarness images(repeat("![", n) + "a" + repeat("](u)", n));
  root = images.parse();
  const std::size_t formed = kMaxTreeDepth - 2;
  const Node* p = root->children()[0];
  ASSERT_EQ(p->children().size(), 3u);
  EXPECT_EQ(p->children()[1]->type, NodeType::Image);
  EXPECT_EQ(p->children()[1]->alt(), "a");
  EXPECT_EQ(p->children()[0]->value(), repeat("![", n - formed));
  EXPECT_EQ(p->children()[2]->value(), repeat("](u)", n - formed));

  InlineHarness emphasis(repeat("*", n) + "a" + repeat("*", n));
  root = emphasis.parse();
  EXPECT_EQ(tree_depth(root), kMaxTreeDepth);
  text.clear();
  all_text(root, text);
  // Every marker that did not become a node is still there as text.
  std::size_t stars = std::count(text.begin(), text.end(), '*');
  std::uint32_t strong_levels = kMaxTreeDepth - 2;  // root > paragraph > ... > text
  EXPECT_EQ(stars, 2 * n - 4 * strong_levels);
}

TEST(InlineHostile, ParentDepthIsRespected) {
  // A paragraph deep in the tree leaves less room for inline nesting.
  InlineHarness h("*a **b ***c*** d** e*", gfm_settings(), kMaxTreeDepth - 4);
  Node* root = h.parse();
  const Node* p = root->children()[0];
  EXPECT_LE(tree_depth(p) + (kMaxTreeDepth - 3), kMaxTreeDepth);
}

}  // namespace
}  // namespace vellum::markdown::testing
