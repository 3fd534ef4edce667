/*
 * Checks the small helpers that turn text into syntax tree names and source positions into
 * messages. The builder tests make nodes in an Arena and compare them through shape, which renders
 * a tree as one line of text. The classification and builder tests hang together: whether a piece
 * of text counts as an identifier name decides if it becomes an identifier or a quoted string.
 */
#include <gtest/gtest.h>

#include <string>

#include "esforge_utils/builders.h"
#include "esforge_utils/messages.h"
#include "esforge_utils/property_names.h"

namespace vellum::esforge_utils {
namespace {

using es::NodeKind;

// A compact, unambiguous rendering of the names these builders make.
std::string shape(const es::Node* node) {
  // Builders that leave a child out show up as "null" instead of crashing the comparison.
  if (node == nullptr) return "null";
  switch (node->kind) {
    case NodeKind::Identifier: return "id(" + std::string(es::as<es::Identifier>(node)->name) + ")";
    case NodeKind::Literal: return "str(" + std::string(es::as<es::Literal>(node)->string_value()) + ")";
    case NodeKind::MemberExpression: {
      const auto* m = es::as<es::MemberExpression>(node);
      // Brackets mark a computed property, so a["b"] and a.b render differently even where the
      // names agree.
      return "member(" + shape(m->object) + (m->computed ? ", [" : ", ") + shape(m->property) +
             (m->computed ? "])" : ")");
    }
    case NodeKind::BinaryExpression: {
      const auto* b = es::as<es::BinaryExpression>(node);
      return "(" + shape(b->left) + " " + std::string(es::operator_text(b->op)) + " " + shape(b->right) + ")";
    }
    case NodeKind::LogicalExpression: {
      // Renders like a binary expression, so only the operator text tells the two kinds apart.
      const auto* b = es::as<es::LogicalExpression>(node);
      return "(" + shape(b->left) + " " + std::string(es::operator_text(b->op)) + " " + shape(b->right) + ")";
    }
    case NodeKind::JSXIdentifier: return "jsx(" + std::string(es::as<es::JSXIdentifier>(node)->name) + ")";
    case NodeKind::JSXMemberExpression: {
      const auto* m = es::as<es::JSXMemberExpression>(node);
      return "jsxmember(" + shape(m->object) + ", " + shape(m->property) + ")";
    }
    case NodeKind::JSXNamespacedName: {
      const auto* n = es::as<es::JSXNamespacedName>(node);
      return "ns(" + shape(n->namespace_) + ", " + shape(n->name) + ")";
    }
    // Any other kind gives just its name, which makes an unexpected node readable in the failure
    // output.
    default: return std::string(es::node_kind_name(node->kind));
  }
}

TEST(PositionText, PrintsStartAndEndPoints) {
  EXPECT_EQ(position_text(markdown::Position{{1, 1, 0}, {1, 31, 30}}), "1:1-1:31");
}

TEST(PointOfEdge, MapsEdgeMinusOneAndRefusesZeroAndPastTheEnd) {
  markdown::LineIndex index("ab\ncd");
  std::optional<markdown::Point> p = point_of_edge(&index, 5);  // offset 4: "d"
  ASSERT_TRUE(p);
  EXPECT_EQ(p->line, 2u);
  EXPECT_EQ(p->column, 2u);
  EXPECT_FALSE(point_of_edge(&index, 0));
  EXPECT_TRUE(point_of_edge(&index, 6));   // offset 5 = the end of the text
  EXPECT_FALSE(point_of_edge(&index, 7));  // past the end
  EXPECT_FALSE(point_of_edge(nullptr, 3));
  // A range needs both ends: the valid start does not save it from the end at 7.
  EXPECT_FALSE(position_of_edges(&index, 1, 7));
}

// The rule is stricter than JavaScript's own, which allows "$" anywhere in a name. The builders
// depend on it, so a$b becomes a quoted key.
TEST(IdentifierName, FollowsTheStartAndPartClasses) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"ab", true},        {"_Foo", true},  {"$a", true},   {"a$b", false},  // "$" only starts a name
      {"a-b", false},      {"", false},     {"1a", false},  {"a1", true},
      {"\xC3\xA9t\xC3\xA9", true},                         // été
      {"a\xE2\x80\x8D", true},                             // a + ZWJ
      {"\xE2\x80\x8D" "a", false},                         // ZWJ cannot start
      {"a\xFF", false},                                    // invalid UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_identifier_name(c.text), c.expected);
  }
}

// The type of the operator argument selects the node kind, BinaryExpression or LogicalExpression.
TEST(JoinWithOperator, NestsToTheLeftAndRefusesAnEmptyList) {
  Arena arena;
  es::Node* items[] = {make_identifier(arena, "a"), make_identifier(arena, "b"), make_identifier(arena, "c")};
  Result<es::Node*> sum = join_with_operator(arena, items, es::BinaryOperator::Add);
  ASSERT_TRUE(sum.ok());
  EXPECT_EQ(shape(sum.value()), "((id(a) + id(b)) + id(c))");
  Result<es::Node*> either = join_with_operator(arena, std::span(items, 2), es::LogicalOperator::Or);
  ASSERT_TRUE(either.ok());
  EXPECT_EQ(shape(either.value()), "(id(a) || id(b))");
  Result<es::Node*> one = join_with_operator(arena, std::span(items, 1), es::BinaryOperator::Add);
  ASSERT_TRUE(one.ok());
  // A single item comes back as the same node, neither wrapped nor copied.
  EXPECT_EQ(one.value(), items[0]);
  Result<es::Node*> none = join_with_operator(arena, std::span<es::Node* const>(), es::BinaryOperator::Add);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().message, "expected one or more expressions");
}

// Text without a dot gives no list at all, not a list of one. Otherwise n dots give n + 1 pieces,
// so the four dots in the last case give five.
TEST(SplitDottedName, KeepsEmptyPieces) {
  EXPECT_FALSE(split_dotted_name("abc"));
  EXPECT_EQ(*split_dotted_name("a.b.c"), (std::vector<std::string_view>{"a", "b", "c"}));
  EXPECT_EQ(*split_dotted_name(".a..b."), (std::vector<std::string_view>{"", "a", "", "b", ""}));
}

// In a member expression the first piece becomes an identifier whatever it contains, as in a-b.c.
// Later pieces turn into computed strings when they are not identifier names. An empty piece is
// the exception and stays an identifier with an empty name. For JSX names a dot wins over a colon,
// so a:b.c is a member whose first part keeps its colon.
TEST(NameBuilders, BuildTheExpectedShapes) {
  Arena arena;
  struct Case {
    const char* what;
    es::Node* node;
    const char* expected;
  } cases[] = {
      {"member", member_expression_from_text(arena, "props.components"), "member(id(props), id(components))"},
      {"member computed", member_expression_from_text(arena, "_components.my-element"),
       "member(id(_components), [str(my-element)])"},
      {"member three", member_expression_from_text(arena, "a.b.c"), "member(member(id(a), id(b)), id(c))"},
      {"member first piece unchanged", member_expression_from_text(arena, "a-b.c"), "member(id(a-b), id(c))"},
      {"member empty piece", member_expression_from_text(arena, "a."), "member(id(a), id())"},
      {"plain", member_expression_from_text(arena, "x-y"), "id(x-y)"},
      {"key dash", property_key_from_text(arena, "a-b"), "str(a-b)"},
      {"key ident", property_key_from_text(arena, "ab"), "id(ab)"},
      {"key dollar", property_key_from_text(arena, "a$b"), "str(a$b)"},
      {"key empty", property_key_from_text(arena, ""), "id()"},
      {"jsx member", jsx_element_name_from_text(arena, "Foo.Bar.Baz"),
       "jsxmember(jsxmember(jsx(Foo), jsx(Bar)), jsx(Baz))"},
      {"jsx namespace", jsx_element_name_from_text(arena, "svg:rect"), "ns(jsx(svg), jsx(rect))"},
      {"jsx dot before colon", jsx_element_name_from_text(arena, "a:b.c"), "jsxmember(jsx(a:b), jsx(c))"},
      {"jsx second colon stays", jsx_element_name_from_text(arena, "a:b:c"), "ns(jsx(a), jsx(b:c))"},
      {"jsx plain", jsx_element_name_from_text(arena, "custom-element"), "jsx(custom-element)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(shape(c.node), c.expected);
  }
  MemberProperty plain = member_property_from_text(arena, "b");
  EXPECT_FALSE(plain.computed);
  MemberProperty computed = member_property_from_text(arena, "1");
  EXPECT_TRUE(computed.computed);
  EXPECT_EQ(shape(computed.property), "str(1)");
}

TEST(NameBuilders, CopyTextsIntoTheArena) {
  Arena arena;
  std::string text = "Foo.Bar";
  es::Node* name = jsx_element_name_from_text(arena, text);
  es::Node* member = member_expression_from_text(arena, text);
  // The new text has the same length and so overwrites the old characters in place. Nodes that
  // still pointed into the string would now read as X's.
  text.assign("XXXXXXX");
  EXPECT_EQ(shape(name), "jsxmember(jsx(Foo), jsx(Bar))");
  EXPECT_EQ(shape(member), "member(id(Foo), id(Bar))");
}

TEST(JsxAttributeName, SplitsAtTheFirstColonAndRefusesDots) {
  Arena arena;
  Result<es::Node*> plain = jsx_attribute_name_from_text(arena, "className");
  ASSERT_TRUE(plain.ok());
  EXPECT_EQ(shape(plain.value()), "jsx(className)");
  Result<es::Node*> ns = jsx_attribute_name_from_text(arena, "xlink:href");
  ASSERT_TRUE(ns.ok());
  EXPECT_EQ(shape(ns.value()), "ns(jsx(xlink), jsx(href))");
  // Attribute names have no member form in JSX, so a dot is an error here, although the element
  // name builder accepts it.
  EXPECT_FALSE(jsx_attribute_name_from_text(arena, "a.b").ok());
}

// Being no identifier name is enough, whatever the case of the first letter: Foo-Bar and 1a are
// intrinsic. $x is an identifier name that does not start with a lowercase letter, so it is not.
// Empty text is refused outright.
TEST(IntrinsicName, LowercaseOrNotAnIdentifier) {
  struct Case {
    const char* text;
    bool expected;
  } cases[] = {
      {"h1", true}, {"x-y", true}, {"div", true}, {"Button", false}, {"_Foo", false},
      {"", false},  {"1a", true},  {"Foo-Bar", true}, {"$x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_intrinsic_jsx_name(c.text), c.expected);
  }
}

// The tree nests to the left, so the outermost node holds the last name and the list has to come
// out reversed from that walk.
TEST(JsxMemberNames, ListsTheNamesInSourceOrderAtAnyDepth) {
  Arena arena;
  es::Node* name = jsx_element_name_from_text(arena, "a.b.c");
  ASSERT_EQ(name->kind, NodeKind::JSXMemberExpression);
  EXPECT_EQ(jsx_member_names(*es::as<es::JSXMemberExpression>(name)),
            (std::vector<std::string_view>{"a", "b", "c"}));

  // One a and 100000 further names make 100001. Building or reading such a tree with one call per
  // level could run out of stack.
  std::string deep = "a";
  for (int i = 0; i < 100000; ++i) deep += ".b";
  es::Node* long_name = jsx_element_name_from_text(arena, deep);
  EXPECT_EQ(jsx_member_names(*es::as<es::JSXMemberExpression>(long_name)).size(), 100001u);
}

// After "data", each capital letter becomes a dash and its lowercase form, so dataFooBar gives
// data-foo-bar, and in dataX.y:Z the Z after the colon gains a dash too. Names starting with aria
// change only if they are known, which is why ariaFoo stays. A few others have fixed spellings,
// and the rest pass through unchanged.
TEST(AttributeNameForProperty, MapsDataAriaAndRenamedProperties) {
  Arena arena;
  struct Case {
    const char* property;
    const char* attribute;
  } cases[] = {
      {"dataFootnoteBackref", "data-footnote-backref"},
      {"dataFootnotes", "data-footnotes"},
      {"dataFooBar", "data-foo-bar"},
      {"data-x", "data-x"},
      {"data5", "data-5"},
      {"dataX.y:Z", "data-x.y:-z"},
      {"data_x", "data_x"},  // an underscore: no data attribute
      {"data", "data"},      // too short
      {"ariaDescribedBy", "aria-describedby"},
      {"ariaLabel", "aria-label"},
      {"ariaMultiSelectable", "aria-multiselectable"},
      {"ariaFoo", "ariaFoo"},  // not listed
      {"aria-hidden", "aria-hidden"},
      {"xLinkHref", "xlinkHref"},
      {"classId", "classID"},
      {"typeOf", "typeof"},
      {"xmlnsXLink", "xmlnsXlink"},
      {"className", "className"},
      {"href", "href"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property);
    EXPECT_EQ(attribute_name_for_property(arena, c.property), c.attribute);
  }
}

}  // namespace
}  // namespace vellum::esforge_utils
