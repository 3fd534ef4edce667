// The node's fields kept outside its record: each type reads back what was set,
// an absent optional text stays distinguishable from an empty one, and a type
// without a field reads the field's default.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "block_test_support.h"
#include "markdown/testing/builder.h"

namespace vellum::markdown {
namespace {

using block_testing::node_at;
using block_testing::parse_document;

// Gives the rows a typed "no text" value, to stand beside rows whose "" converts to a present but
// empty view.
std::optional<std::string_view> absent() { return std::nullopt; }

TEST(NodeFields, AbsentAndEmptyOptionalTextsStayApart) {
  struct Case {
    const char* name;
    const char* document;
    // Child indices from the root down: {0, 0} goes through the paragraph to the link or image in
    // it, while {0} is enough for a definition or a code block.
    std::vector<std::size_t> path;
    // title, lang and meta share this signature, so one loop can check whichever accessor a row
    // names.
    std::optional<std::string_view> (Node::*field)() const;
    std::optional<std::string_view> expected;
  };
  const Case cases[] = {
      {"link without title", "[a](b)", {0, 0}, &Node::title, absent()},
      {"link with empty title", "[a](b \"\")", {0, 0}, &Node::title, ""},
      {"image with empty title", "![a](b '')", {0, 0}, &Node::title, ""},
      {"image with title", "![a](b 't')", {0, 0}, &Node::title, "t"},
      {"definition with empty title", "[a]: b ()", {0}, &Node::title, ""},
      {"definition without title", "[a]: b", {0}, &Node::title, absent()},
      {"code without info", "```\nx\n```", {0}, &Node::lang, absent()},
      {"code without meta", "```js\nx\n```", {0}, &Node::meta, absent()},
      {"code with meta", "```js  a b\nx\n```", {0}, &Node::meta, "a b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_document(c.document);
    const Node* node = node_at(parsed.root, c.path);
    ASSERT_NE(node, nullptr);
    std::optional<std::string_view> got = (node->*c.field)();
    // Presence is compared by itself as well, because value_or alone would take a text that really
    // reads "(absent)" for a missing one.
    EXPECT_EQ(got.has_value(), c.expected.has_value());
    EXPECT_EQ(got.value_or("(absent)"), c.expected.value_or("(absent)"));
  }
}

TEST(NodeFields, AFragmentHasNoNameAndAnElementKeepsAnEmptyOne) {
  // The tags below become JSX nodes only with the MDX constructs switched on.
  ParseSettings settings = gfm_settings(mdx_constructs());
  auto fragment = parse_document("<></>", settings);
  auto element = parse_document("<a.b></a.b>", settings);
  ASSERT_NE(node_at(fragment.root, {0}), nullptr);
  EXPECT_FALSE(node_at(fragment.root, {0})->name().has_value());
  EXPECT_EQ(node_at(element.root, {0})->name().value_or("(absent)"), "a.b");

  testing::TreeBuilder m;
  Node* named = m.node(NodeType::MdxJsxTextElement);
  set_name(m.arena, *named, std::string_view());  // present though empty, as a view with no data
  // A default string_view has a null data pointer, so a field that judged presence by its pointer
  // would read back as nullopt here. Equality with optional("") demands both presence and size 0.
  EXPECT_EQ(named->name(), std::optional<std::string_view>(""));
}

TEST(NodeFields, EachTypeReadsItsOwnFieldsAndDefaultsForTheOthers) {
  testing::TreeBuilder m;
  Node* link = m.link("/u", "t", {m.text("x")});
  Node* image = m.image("/i", "alt", "it");
  Node* definition = m.definition("id", "/d", "dt");
  Node* reference = m.link_reference("ref", {});
  Node* image_reference = m.image_reference("iref", "ialt");
  Node* code = m.code("x", "js", "meta");
  Node* text = m.text("value");

  EXPECT_EQ(link->url(), "/u");
  EXPECT_EQ(link->title(), std::optional<std::string_view>("t"));
  EXPECT_EQ(image->url(), "/i");
  EXPECT_EQ(image->alt(), "alt");
  EXPECT_EQ(image->title(), std::optional<std::string_view>("it"));
  EXPECT_EQ(definition->identifier(), "id");
  EXPECT_EQ(definition->url(), "/d");
  EXPECT_EQ(definition->title(), std::optional<std::string_view>("dt"));
  EXPECT_EQ(reference->identifier(), "ref");
  EXPECT_EQ(image_reference->identifier(), "iref");
  EXPECT_EQ(image_reference->alt(), "ialt");
  EXPECT_EQ(code->lang(), std::optional<std::string_view>("js"));
  EXPECT_EQ(code->meta(), std::optional<std::string_view>("meta"));

  // Fields of other types read their defaults, whatever record the node has.
  EXPECT_EQ(link->identifier(), "");
  EXPECT_EQ(link->alt(), "");
  EXPECT_EQ(reference->url(), "");
  // Optional fields default to absent rather than to "", so a reference can't be mistaken for a
  // link with an empty title.
  EXPECT_FALSE(reference->title().has_value());
  EXPECT_FALSE(code->title().has_value());
  EXPECT_FALSE(link->lang().has_value());
  EXPECT_FALSE(link->start().has_value());
  EXPECT_TRUE(image->align().empty());
  EXPECT_TRUE(definition->stops().empty());
  EXPECT_TRUE(code->attributes().empty());
  EXPECT_FALSE(image->name().has_value());

  // A literal's value and a parent's children share their storage.
  EXPECT_EQ(text->value(), "value");
  // With shared storage, each accessor has to look at the node's type first. Otherwise the bytes
  // of "value" would be taken for a child list here, and the link's child list for text below.
  EXPECT_TRUE(text->children().empty());
  EXPECT_EQ(link->value(), "");
  ASSERT_EQ(link->children().size(), 1u);
  EXPECT_EQ(link->children()[0]->value(), "x");
}

// The children's outline as the values of their texts: "a b c".
std::string texts(const Node& parent) {
  std::string out;
  // The space depends on the text gathered so far, not on the child's index: children "" and "a"
  // give "a", and a parent without children gives "".
  for (const Node* child : parent.children()) out += std::string(out.empty() ? "" : " ") + std::string(child->value());
  return out;
}

TEST(NodeFields, ChildListsGrowInsertEraseAndAssignPastTheirCapacity) {
  testing::TreeBuilder m;
  Node* parent = m.node(NodeType::Paragraph);
  // Room is asked for two children and five are appended, so growth has to carry the earlier ones
  // over in order.
  parent->mutable_children().reserve(m.arena, 2);
  for (const char* t : {"a", "b", "c", "d", "e"}) parent->mutable_children().push_back(m.arena, m.text(t));
  EXPECT_EQ(texts(*parent), "a b c d e");
  // Each index refers to the list as the previous insert left it: 0 gives "0 a b c d e", 3 then
  // puts x before c, and an index equal to the size, 7 by now, appends z.
  parent->mutable_children().insert(m.arena, 0, m.text("0"));
  parent->mutable_children().insert(m.arena, 3, m.text("x"));
  parent->mutable_children().insert(m.arena, parent->children().size(), m.text("z"));
  EXPECT_EQ(texts(*parent), "0 a b x c d e z");
  // Erasing shifts the later children down: once "0" is gone x sits at 2, and once x is gone z is
  // last, at 5.
  parent->mutable_children().erase(0);
  parent->mutable_children().erase(2);
  parent->mutable_children().erase(parent->children().size() - 1);
  EXPECT_EQ(texts(*parent), "a b c d e");

  // A list assigned from another keeps its own copy; growing it later leaves the source alone.
  Node* other = m.node(NodeType::Paragraph);
  other->mutable_children().assign(m.arena, parent->children());
  // Twenty appends on top of the five copied children make 25, enough to show up in the source if
  // the two lists shared storage.
  for (int i = 0; i < 20; ++i) other->mutable_children().push_back(m.arena, m.text("y"));
  EXPECT_EQ(texts(*parent), "a b c d e");
  EXPECT_EQ(other->children().size(), 25u);
  other->mutable_children().clear();
  EXPECT_TRUE(other->children().empty());
  // A cleared list must stay usable, with new children starting again from the front.
  other->mutable_children().push_back(m.arena, m.text("again"));
  EXPECT_EQ(texts(*other), "again");
}

}  // namespace
}  // namespace vellum::markdown
