// The walk's events: enter before and leave after a node's children, in
// document order; enter prunes and may replace a node in its slot.
#include "hast/walk.h"

#include <gtest/gtest.h>

#include "hast/testing/builder.h"

#include <string>

namespace vellum::hast {
namespace {

// <root><p>a<em>b</em></p><div>c</div></root>
Node* sample(testing::TreeBuilder& t) {
  return t.root({t.el("p", {t.text("a"), t.el("em", {t.text("b")})}), t.el("div", {t.text("c")})});
}

std::string name(const Node& node) {
  return node.kind == NodeKind::Text ? std::string(node.value()) : node.kind == NodeKind::Root ? "root" : std::string(node.tag_name());
}

TEST(Walk, EnterAndLeaveInDocumentOrderAndEnterPrunes) {
  testing::TreeBuilder t;
  const Node& root = *sample(t);
  std::string events;
  walk(
      root,
      [&](const Node& node) {
        events += "<" + name(node);
        return node.tag_name() != "div";  // the div's text is not walked, nor is the div left
      },
      [&](const Node& node) { events += ">" + name(node); });
  EXPECT_EQ(events, "<root<p<a<em<b>em>p<div>root");
}

TEST(Walk, AReplacedNodeHasItsOwnChildrenWalked) {
  testing::TreeBuilder t;
  Node* root = sample(t);
  std::string seen;
  walk(
      root,
      [&](Node*& slot) {
        if (slot->tag_name() == "em") slot = t.el("strong", {t.text("x")});
        seen += name(*slot) + " ";
        return true;
      },
      [](Node&) {});
  EXPECT_EQ(seen, "root p a strong x div c ");
  EXPECT_EQ(root->children()[0]->children()[1]->tag_name(), "strong");

  // The top itself can be replaced.
  Node* top = t.text("t");
  walk(top, [&](Node*& slot) { slot = sample(t); return false; }, [](Node&) {});
  EXPECT_EQ(top->kind, NodeKind::Root);
}

TEST(Walk, DeepTreesNeedNoStack) {
  testing::TreeBuilder t;
  Node* root = t.root();
  t.nest(root, "div", 1000000);
  std::size_t entered = 0;
  std::size_t left = 0;
  walk(*root, [&](const Node&) { ++entered; return true; }, [&](const Node&) { ++left; });
  EXPECT_EQ(entered, 1000001u);
  EXPECT_EQ(left, 1000001u);
  std::size_t visited = 0;
  for_each_node(*root, [&](Node&) { ++visited; });
  EXPECT_EQ(visited, 1000001u);
}

}  // namespace
}  // namespace vellum::hast
