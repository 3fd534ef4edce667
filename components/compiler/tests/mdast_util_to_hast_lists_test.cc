// Lists, list items and task items.
#include "mdast_util_to_hast_support.h"

namespace vellum::testing {
namespace {

// The start number is written as a string and only for ordered lists, when it is given and is not
// 1; 0 counts as given. A list without items still gets one "\n", since the line break before the
// first item does not depend on there being one.
TEST(MdastUtilToHastLists, ListElementAndStart) {
  Md m;
  // Builds a new item on each call, so the trees of the cases share no nodes.
  auto one = [&] { return m.item({m.p({m.text("a")})}); };
  run_cases(m, {
      {"bullet", m.root({m.list(false, {one()})}), R"(root(ul("\n", li("a"), "\n")))"},
      {"ordered from 3", m.root({m.list(true, {one()}, 3)}), R"(root(ol{start="3"}("\n", li("a"), "\n")))"},
      {"ordered from 0", m.root({m.list(true, {one()}, 0)}), R"(root(ol{start="0"}("\n", li("a"), "\n")))"},
      {"ordered from 1 has no start", m.root({m.list(true, {one()}, 1)}), R"(root(ol("\n", li("a"), "\n")))"},
      {"ordered without start number", m.root({m.list(true, {one()})}), R"(root(ol("\n", li("a"), "\n")))"},
      {"bullet ignores a start number", m.root({m.list(false, {one()}, 5)}), R"(root(ul("\n", li("a"), "\n")))"},
      {"empty list", m.root({m.list(false, {})}), R"(root(ul("\n")))"},
  });
}

// In a tight item a paragraph gives way to its content, and this also decides the line breaks:
// there is none before a leading paragraph or after a trailing one, while other blocks keep
// theirs. So a paragraph and a nested list give "a", "\n", ul, "\n", but a code block and a
// paragraph give "\n", pre, "\n", "b". One spread item, or a spread list, makes all the items
// loose. An item without children stays empty even when it is spread.
TEST(MdastUtilToHastLists, TightAndLooseItems) {
  Md m;
  auto para = [&](std::string_view t) { return m.p({m.text(t)}); };
  // This list is tight by itself, so its item shows "n" without a paragraph.
  auto inner_list = [&] { return m.list(false, {m.item({para("n")})}); };
  run_cases(m, {
      {"tight items lose their paragraphs",
       m.root({m.list(false, {m.item({para("a")}), m.item({para("b")})})}),
       R"(root(ul("\n", li("a"), "\n", li("b"), "\n")))"},
      {"one spread item makes every item loose",
       m.root({m.list(false, {m.item({para("a")}), m.item({para("b"), para("c")}, true)})}),
       R"(root(ul("\n", li("\n", p("a"), "\n"), "\n", li("\n", p("b"), "\n", p("c"), "\n"), "\n")))"},
      {"a spread list is loose",
       m.root({m.list(false, {m.item({para("a")})}, {}, true)}), R"(root(ul("\n", li("\n", p("a"), "\n"), "\n")))"},
      {"tight paragraph then nested list", m.root({m.list(false, {m.item({para("a"), inner_list()})})}),
       R"(root(ul("\n", li("a", "\n", ul("\n", li("n"), "\n"), "\n"), "\n")))"},
      {"tight block first, paragraph last", m.root({m.list(false, {m.item({m.code("x"), para("b")})})}),
       R"(root(ul("\n", li("\n", pre(code("x\n")), "\n", "b"), "\n")))"},
      {"tight two paragraphs", m.root({m.list(false, {m.item({para("a"), para("b")})})}),
       R"(root(ul("\n", li("a", "\n", "b"), "\n")))"},
      {"empty item", m.root({m.list(false, {m.item({})})}), R"(root(ul("\n", li, "\n")))"},
      {"empty loose item", m.root({m.list(false, {m.item({}, true)})}), R"(root(ul("\n", li, "\n")))"},
      {"an item outside a list uses its own spread",
       m.root({m.jsx("X", {m.item({para("a")}, true), m.item({para("b")})})}),
       R"(root(<X>(li("\n", p("a"), "\n"), li("b"))))"},
  });
}

// The checkbox goes to the front of the item's first paragraph, followed by a space only if that
// paragraph has content. If the first block is something else, or there is none, a new paragraph
// is made for it. The usual rule for tight and loose items then applies to that paragraph: tight
// leaves the bare input, loose keeps p(input). The class on the list depends on its own items, not
// on those of a nested list.
TEST(MdastUtilToHastLists, TaskItems) {
  Md m;
  auto para = [&](std::string_view t) { return m.p({m.text(t)}); };
  // Both states write the checked property, so an open box shows checked=false rather than leaving
  // it out.
  const std::string done = R"(input{type="checkbox" checked=true disabled=true})";
  const std::string open = R"(input{type="checkbox" checked=false disabled=true})";
  run_cases(m, {
      {"checked and plain items",
       m.root({m.list(false, {m.item({para("x")}, false, true), m.item({para("y")})})}),
       R"(root(ul{className=[contains-task-list]}("\n", li{className=[task-list-item]}()" + done +
           R"(, " ", "x"), "\n", li("y"), "\n")))"},
      {"unchecked item",
       m.root({m.list(false, {m.item({para("x")}, false, false)})}),
       R"(root(ul{className=[contains-task-list]}("\n", li{className=[task-list-item]}()" + open +
           R"(, " ", "x"), "\n")))"},
      {"loose task item keeps the paragraph",
       m.root({m.list(false, {m.item({para("x")}, true, true)})}),
       R"(root(ul{className=[contains-task-list]}("\n", li{className=[task-list-item]}("\n", p()" + done +
           R"(, " ", "x"), "\n"), "\n")))"},
      {"empty paragraph gets no space", m.root({m.list(false, {m.item({m.p({})}, false, true)})}),
       R"(root(ul{className=[contains-task-list]}("\n", li{className=[task-list-item]}()" + done + R"(), "\n")))"},
      {"first block not a paragraph, tight: the new p dissolves",
       m.root({m.list(false, {m.item({m.code("c")}, false, true)})}),
       R"(root(ul{className=[contains-task-list]}("\n", li{className=[task-list-item]}()" + done +
           R"(, "\n", pre(code("c\n")), "\n"), "\n")))"},
      {"first block not a paragraph, loose: the new p stays",
       m.root({m.list(false, {m.item({m.code("c")}, true, true)})}),
       R"(root(ul{className=[contains-task-list]}("\n", li{className=[task-list-item]}("\n", p()" + done +
           R"(), "\n", pre(code("c\n")), "\n"), "\n")))"},
      {"task item without children", m.root({m.list(false, {m.item({}, false, true)})}),
       R"(root(ul{className=[contains-task-list]}("\n", li{className=[task-list-item]}()" + done + R"(), "\n")))"},
      {"only direct items mark the list",
       m.root({m.list(false, {m.item({para("a"), m.list(false, {m.item({para("b")}, false, true)})})})}),
       R"(root(ul("\n", li("a", "\n", ul{className=[contains-task-list]}("\n", li{className=[task-list-item]}()" +
           done + R"(, " ", "b"), "\n"), "\n"), "\n")))"},
  });
}

TEST(MdastUtilToHastLists, GeneratedNodesHaveNoPosition) {
  Md m;
  // The item starts with a code block, so the paragraph holding the checkbox is generated too, and
  // dissolves because the list is tight.
  MdNode* item = m.item({m.code("c")}, false, true);
  MdNode* list = m.list(false, {item});
  hast::Node* root = convert(m, m.root({list}));
  const hast::Node& ul = *root->children()[0];
  EXPECT_TRUE(same_position(ul.position(), list));
  // The first child is the "\n" before the item, which puts the item at index 1.
  EXPECT_FALSE(ul.children()[0]->position());
  const hast::Node& li = *ul.children()[1];
  EXPECT_TRUE(same_position(li.position(), item));
  // Makes sure the node checked next is the checkbox and not a line break or a paragraph.
  ASSERT_EQ(li.children()[0]->tag_name(), "input");
  EXPECT_FALSE(li.children()[0]->position());
}

TEST(MdastUtilToHastLists, ManyItemsWithNestedListsStayLinear) {
  // Every item of a long list holds a nested list: looseness is decided once
  // per list, so this is linear in the number of items.
  Md m;
  MdNode* list = m.list(false, {});
  constexpr int kItems = 50000;
  for (int i = 0; i < kItems; ++i) {
    MdNode* nested = m.list(false, {m.item({m.p({m.text("n")})})});
    list->mutable_children().push_back(m.arena, m.item({m.p({m.text("a")}), nested}));
  }
  // The worst case for the scan: it has to pass all 50000 items before it finds the spread one.
  // Repeating it for each item would take up to 50000 * 50000, or 2.5 billion, steps.
  list->children().back()->spread = true;  // found only at the end of the scan
  hast::Node* root = convert(m, m.root({list}));
  const hast::Node& ul = *root->children()[0];
  // Each item is followed by a line break and one more comes first, so there are 2 * 50000 + 1 =
  // 100001 children.
  ASSERT_EQ(ul.children().size(), 2u * kItems + 1);
  // The first item is not spread itself, yet it keeps its paragraph because of the last one. The
  // nested list decides for itself and stays tight, as li("n") shows.
  EXPECT_EQ(dump(*ul.children()[1]), R"(li("\n", p("a"), "\n", ul("\n", li("n"), "\n"), "\n"))");
}

}  // namespace
}  // namespace vellum::testing
