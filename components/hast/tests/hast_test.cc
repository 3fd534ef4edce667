/*
 * Checks property values, nodes, copy-on-write property lists and cloning, with nodes and lists
 * allocated from a local Arena. The tests fix two rules that callers lean on: a field the kind
 * lacks reads as empty instead of exposing the bytes of whatever shares its storage, and changing
 * one element or clone leaves the others as they were. Several checks compare addresses instead of
 * contents, because equal contents cannot tell a shared record from a copied one.
 */
#include "hast/hast.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>

namespace vellum::hast {
namespace {

// Separators stand only between items, so one item gives "only" and an empty list gives an empty
// text, while commas are followed by a space. For the boolean only the kind is checked.
TEST(PropertyValue, TextForms) {
  Arena arena;
  EXPECT_EQ(PropertyValue::of_string("x").text(), "x");
  EXPECT_EQ(PropertyValue::of_space_separated(arena, {"a", "b"}).text(), "a b");
  EXPECT_EQ(PropertyValue::of_space_separated(arena, {"only"}).text(), "only");
  EXPECT_EQ(PropertyValue::of_space_separated(arena, {}).text(), "");
  EXPECT_EQ(PropertyValue::of_comma_separated(arena, {"a", "b"}).text(), "a, b");
  EXPECT_EQ(PropertyValue::of_boolean(false).kind, PropertyValue::Kind::Boolean);
}

// A value's string and list share storage: each reads as empty for the other kinds.
TEST(PropertyValue, OneStorageReadByKind) {
  Arena arena;
  PropertyValue list = PropertyValue::of_space_separated(arena, {"a", "b"});
  EXPECT_EQ(list.string(), "");
  ASSERT_EQ(list.list().size(), 2u);
  EXPECT_EQ(list.list()[1], "b");
  EXPECT_TRUE(PropertyValue::of_string("x").list().empty());
  EXPECT_TRUE(PropertyValue::of_boolean(true).list().empty());
  EXPECT_EQ(PropertyValue::of_boolean(true).string(), "");
  // Setting a string must switch the kind along with the storage; with the old kind left in place,
  // list() would read the string's bytes as items.
  list.set_string("s");
  EXPECT_EQ(list.kind, PropertyValue::Kind::String);
  EXPECT_EQ(list.string(), "s");
  EXPECT_TRUE(list.list().empty());
}

// An element's properties and an MDX node's parts share one slot; the text
// of every kind is one storage too, and the position sits beside the kind.
TEST(Node, SharedFieldsReadByKind) {
  Arena arena;
  for (NodeKind kind : {NodeKind::MdxJsxElement, NodeKind::MdxjsEsm, NodeKind::MdxExpression}) {
    Node* node = make_node(arena, kind);
    // The comparison is by address: a node without parts answers with the one shared constant, so
    // reading needs no arena and creates nothing.
    EXPECT_EQ(node->mdx(), &kNoMdxParts);
    MdxParts& parts = mdx_parts(arena, *node);
    parts.stops.push_back(arena, Stop{0, 7});
    parts.name = std::string_view("X");
    EXPECT_EQ(&mdx_parts(arena, *node), &parts);  // made once
    EXPECT_EQ(node->mdx(), &parts);
    EXPECT_TRUE(std::as_const(*node).properties().empty());
  }
  Node* element = make_element(arena, "h2");
  append_property(arena, *element, "id", PropertyValue::of_string("a"));
  // The reverse of the loop above: here the shared slot holds a property list, and mdx() must go
  // by the kind instead of reading the pairs as parts.
  EXPECT_EQ(element->mdx(), &kNoMdxParts);
  EXPECT_EQ(element->tag_name(), "h2");
  Node* text = make_text(arena, "t");
  EXPECT_EQ(text->value(), "t");
  EXPECT_FALSE(text->position().has_value());
  // Each inner brace is line, column and offset, so 9 and 10 are the numbers expected back.
  text->set_position(Position{{2, 3, 9}, {2, 4, 10}});
  ASSERT_TRUE(text->position().has_value());
  EXPECT_EQ(text->position()->start.offset, 9u);  // lines and columns are not kept
  EXPECT_EQ(text->position()->end.offset, 10u);
  // Clearing the position must not disturb the text, which is read again below.
  text->set_position(std::nullopt);
  EXPECT_FALSE(text->position().has_value());
  EXPECT_EQ(text->value(), "t");
  EXPECT_EQ(text->mdx(), &kNoMdxParts);
  EXPECT_TRUE(text->properties().empty());
}

// A node of any kind, fresh from make_node, reads as empty; texts, comments
// and doctypes have shorter records, and still answer for the fields they lack.
TEST(Node, EveryKindStartsEmpty) {
  Arena arena;
  for (NodeKind kind : {NodeKind::Root, NodeKind::Element, NodeKind::Doctype, NodeKind::Comment, NodeKind::Text,
                        NodeKind::MdxJsxElement, NodeKind::MdxjsEsm, NodeKind::MdxExpression}) {
    // Adds the kind's number to a failure message, since the expectations are the same for each
    // kind in the loop.
    SCOPED_TRACE(static_cast<int>(kind));
    const Node& node = *make_node(arena, kind);
    EXPECT_EQ(node.kind, kind);
    EXPECT_TRUE(node.children().empty());
    EXPECT_TRUE(node.properties().empty());
    EXPECT_EQ(node.mdx(), &kNoMdxParts);
    EXPECT_EQ(node.value(), "");
    EXPECT_FALSE(node.position().has_value());
    // The lookup must give null for kinds without properties too, not search a field their record
    // does not have.
    EXPECT_EQ(find_property(node, "id"), nullptr);
  }
}

// Appending does not replace a pair of the same name: the second "href" makes a third entry, and
// the lookup still gives "/x", the earlier one. A missing name gives null, so callers must test
// the pointer before using it.
TEST(Node, PropertiesKeepOrderAndFindTheFirst) {
  Arena arena;
  Node* a = make_element(arena, "a");
  append_property(arena, *a, "href", PropertyValue::of_string("/x"));
  append_property(arena, *a, "title", PropertyValue::of_string("t"));
  append_property(arena, *a, "href", PropertyValue::of_string("/y"));
  ASSERT_EQ(a->properties().size(), 3u);
  EXPECT_EQ(find_property(*a, "href")->value.string(), "/x");
  EXPECT_EQ(find_property(*a, "missing"), nullptr);
  EXPECT_TRUE(make_element(arena, "p")->properties().empty());
}

// The pairs move to a larger block as the list grows, past a reserve too.
TEST(Node, PropertyListGrowsKeepingItsPairs) {
  Arena arena;
  Node* e = make_element(arena, "td");
  EXPECT_TRUE(e->properties().empty());
  EXPECT_EQ(find_property(*e, "x"), nullptr);
  // Reserving changes the room, not the size, so the list still reads as empty.
  e->mutable_properties().reserve(arena, 2);
  EXPECT_TRUE(e->properties().empty());
  // Seven names against room for two force at least one move to a larger block during the loop.
  const std::string_view names[] = {"a", "b", "c", "d", "e", "f", "g"};
  for (std::string_view name : names) append_property(arena, *e, name, PropertyValue::of_string(name));
  e->mutable_properties().reserve(arena, 3);  // smaller than the list: nothing changes
  ASSERT_EQ(e->properties().size(), std::size(names));
  for (std::size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(e->properties()[i].name, names[i]);
    EXPECT_EQ(e->properties()[i].value.string(), names[i]);
  }
  // The last pair must be reachable by name as well, so the search covers the pairs added after
  // the move.
  EXPECT_EQ(find_property(*e, "g")->value.string(), "g");
}

// Lists may share one block of pairs until one of them changes. Each case starts with two elements
// sharing href="/x", changes the second's list, and expects the first to keep exactly its one
// original pair.
TEST(Node, ElementsSharingPairsChangeThemOnlyInCopiesOfTheirOwn) {
  // Each way of changing a shared list, against the element it shares with.
  const struct {
    const char* name;
    void (*change)(Arena&, PropertyList&);
  } changes[] = {
      {"a pair added", [](Arena& arena, PropertyList& pairs) {
         pairs.push_back(arena, Property{"target", PropertyValue::of_string("_blank")});
       }},
      {"a pair changed", [](Arena& arena, PropertyList& pairs) { pairs.own(arena, 0).value.set_string("/y"); }},
      {"room reserved, then a pair added", [](Arena& arena, PropertyList& pairs) {
         // The list already holds one pair, so this asks for no more than its size. The append
         // that follows must still end in a separate block, whatever the reserve did.
         pairs.reserve(arena, 1);
         pairs.push_back(arena, Property{"target", PropertyValue::of_string("_blank")});
       }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.name);
    Arena arena;
    Node* first = make_element(arena, "a");
    append_property(arena, *first, "href", PropertyValue::of_string("/x"));
    Node* second = make_element(arena, "a");
    second->mutable_properties().share(first->mutable_properties());
    // Confirms that sharing really took place; with a plain copy here, the later checks would pass
    // without testing anything.
    EXPECT_TRUE(second->properties().shares(first->properties()));
    change.change(arena, second->mutable_properties());
    EXPECT_FALSE(second->properties().shares(first->properties()));
    ASSERT_EQ(first->properties().size(), 1u);
    EXPECT_EQ(find_property(*first, "href")->value.string(), "/x");
    EXPECT_EQ(find_property(*first, "target"), nullptr);
    // The first is still shared: a change of its own copies it too.
    first->mutable_properties().own(arena, 0).value.set_string("/z");
    EXPECT_EQ(find_property(*first, "href")->value.string(), "/z");
    // The second holds "/y" after the pair-changed case and "/x" after the other two, so
    // inequality with "/z" fits all three.
    EXPECT_NE(find_property(*second, "href")->value.string(), "/z");
  }
}

TEST(Node, CloneCopiesTheWholeSubtreeAndSharesNothingMutable) {
  Arena arena;
  Node* root = make_root(arena);
  Node* p = make_element(arena, "p", Position{{1, 1, 0}, {1, 3, 2}});
  append_property(arena, *p, "className", PropertyValue::of_space_separated(arena, {"x"}));
  p->mutable_children().push_back(arena, make_text(arena, "hi"));
  root->mutable_children().push_back(arena, p);
  Node* copy = clone(arena, *root);
  ASSERT_EQ(copy->children().size(), 1u);
  Node* p2 = copy->children()[0];
  EXPECT_NE(p2, p);
  EXPECT_EQ(p2->tag_name(), "p");
  EXPECT_EQ(p2->position()->end.offset, 2u);
  EXPECT_EQ(p2->properties()[0].value.text(), "x");
  // The text is equal but the address differs: the item array itself is copied, not only the view
  // of it.
  EXPECT_NE(p2->properties()[0].value.list().data(), p->properties()[0].value.list().data());
  // Growing the copy's two lists must leave the original with its one property and one child.
  append_property(arena, *p2, "id", PropertyValue::of_string("y"));
  p2->mutable_children().push_back(arena, make_text(arena, "more"));
  EXPECT_EQ(p->properties().size(), 1u);
  EXPECT_EQ(p->children().size(), 1u);

  // Deep trees clone without recursion.
  Node* deep = make_root(arena);
  Node* cur = deep;
  // Builds a single chain, with cur at its lowest element. One call frame for each of 100000
  // levels could exhaust the stack, so reaching the check after the clone is the main result.
  for (int i = 0; i < 100000; ++i) {
    Node* e = make_element(arena, "div");
    cur->mutable_children().push_back(arena, e);
    cur = e;
  }
  Node* deep_copy = clone(arena, *deep);
  EXPECT_EQ(deep_copy->children().size(), 1u);
}

}  // namespace
}  // namespace vellum::hast
