// The walk's events: enter before and leave after a node's children, in
// document order; enter prunes and may replace a node in its slot.
#include "hast/walk.h"

#include <gtest/gtest.h>

#include <string>

namespace vellum::hast {
namespace {

Node* element(Arena& arena, std::string_view tag, std::initializer_list<Node*> children) {
  Node* node = make_element(arena, tag);
  for (Node* child : children) node->children.push_back(arena, child);
  return node;
}

// <root><p>a<em>b</em></p><div>c</div></root>
Node* sample(Arena& arena) {
  Node* root = make_root(arena);
  root->children.push_back(arena, element(arena, "p", {make_text(arena, "a"), element(arena, "em", {make_text(arena, "b")})}));
  root->children.push_back(arena, element(arena, "div", {make_text(arena, "c")}));
  return root;
}

std::string name(const Node& node) {
  return node.kind == NodeKind::Text ? std::string(node.value) : node.kind == NodeKind::Root ? "root" : std::string(node.tag_name);
}

TEST(Walk, EnterAndLeaveInDocumentOrderAndEnterPrunes) {
  Arena arena;
  const Node& root = *sample(arena);
  std::string events;
  walk(
      root,
      [&](const Node& node) {
        events += "<" + name(node);
        return node.tag_name != "div";  // the div's text is not walked, nor is the div left
      },
      [&](const Node& node) { events += ">" + name(node); });
  EXPECT_EQ(events, "<root<p<a<em<b>em>p<div>root");
}

TEST(Walk, AReplacedNodeHasItsOwnChildrenWalked) {
  Arena arena;
  Node* root = sample(arena);
  std::string seen;
  walk(
      root,
      [&](Node*& slot) {
        if (slot->tag_name == "em") slot = element(arena, "strong", {make_text(arena, "x")});
        seen += name(*slot) + " ";
        return true;
      },
      [](Node&) {});
  EXPECT_EQ(seen, "root p a strong x div c ");
  EXPECT_EQ(root->children[0]->children[1]->tag_name, "strong");

  // The top itself can be replaced.
  Node* top = make_text(arena, "t");
  walk(top, [&](Node*& slot) { slot = sample(arena); return false; }, [](Node&) {});
  EXPECT_EQ(top->kind, NodeKind::Root);
}

TEST(Walk, DeepTreesNeedNoStack) {
  Arena arena;
  Node* root = make_root(arena);
  Node* inner = root;
  for (int i = 0; i < 1000000; ++i) {
    Node* child = make_element(arena, "div");
    inner->children.push_back(arena, child);
    inner = child;
  }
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
