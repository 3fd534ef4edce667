#include "hast/hast.h"

#include <gtest/gtest.h>

namespace vellum::hast {
namespace {

TEST(PropertyValue, TextForms) {
  Arena arena;
  EXPECT_EQ(PropertyValue::of_string("x").text(), "x");
  EXPECT_EQ(PropertyValue::of_space_separated(arena, {"a", "b"}).text(), "a b");
  EXPECT_EQ(PropertyValue::of_space_separated(arena, {"only"}).text(), "only");
  EXPECT_EQ(PropertyValue::of_space_separated(arena, {}).text(), "");
  EXPECT_EQ(PropertyValue::of_comma_separated(arena, {"a", "b"}).text(), "a, b");
  EXPECT_EQ(PropertyValue::of_boolean(false).kind, PropertyValue::Kind::Boolean);
}

TEST(Node, PropertiesKeepOrderAndFindTheFirst) {
  Arena arena;
  Node* a = make_element(arena, "a");
  append_property(arena, *a, "href", PropertyValue::of_string("/x"));
  append_property(arena, *a, "title", PropertyValue::of_string("t"));
  append_property(arena, *a, "href", PropertyValue::of_string("/y"));
  ASSERT_EQ(a->properties.size(), 3u);
  EXPECT_EQ(find_property(*a, "href")->value.string, "/x");
  EXPECT_EQ(find_property(*a, "missing"), nullptr);
  EXPECT_TRUE(make_element(arena, "p")->properties.empty());
}

TEST(Node, CloneCopiesTheWholeSubtreeAndSharesNothingMutable) {
  Arena arena;
  Node* root = make_root(arena);
  Node* p = make_element(arena, "p", Position{{1, 1, 0}, {1, 3, 2}});
  append_property(arena, *p, "className", PropertyValue::of_space_separated(arena, {"x"}));
  p->children.push_back(arena, make_text(arena, "hi"));
  root->children.push_back(arena, p);
  Node* copy = clone(arena, *root);
  ASSERT_EQ(copy->children.size(), 1u);
  Node* p2 = copy->children[0];
  EXPECT_NE(p2, p);
  EXPECT_EQ(p2->tag_name, "p");
  EXPECT_EQ(p2->position->end.offset, 2u);
  p2->properties[0].value.list.push_back(arena, "y");
  p2->children.push_back(arena, make_text(arena, "more"));
  EXPECT_EQ(p->properties[0].value.list.size(), 1u);
  EXPECT_EQ(p->children.size(), 1u);

  // Deep trees clone without recursion.
  Node* deep = make_root(arena);
  Node* cur = deep;
  for (int i = 0; i < 100000; ++i) {
    Node* e = make_element(arena, "div");
    cur->children.push_back(arena, e);
    cur = e;
  }
  Node* deep_copy = clone(arena, *deep);
  EXPECT_EQ(deep_copy->children.size(), 1u);
}

}  // namespace
}  // namespace vellum::hast
