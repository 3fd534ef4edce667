#include <gtest/gtest.h>

#include <string>

#include "ecmascript/printer.h"
#include "hast_util_to_esforge/hast_util_to_esforge.h"
#include "markdown/line_index.h"

namespace vellum {
namespace {

namespace es = vellum::ecmascript;

// Small builders for hand-made HTML trees.
struct Tree {
  Arena arena;

  hast::Node* root(std::initializer_list<hast::Node*> children) {
    hast::Node* node = hast::make_root(arena);
    for (hast::Node* child : children) node->children.push_back(arena, child);
    return node;
  }
  hast::Node* element(std::string_view tag, std::initializer_list<hast::Node*> children = {}) {
    hast::Node* node = hast::make_element(arena, tag);
    for (hast::Node* child : children) node->children.push_back(arena, child);
    return node;
  }
  hast::Node* text(std::string_view value) { return hast::make_text(arena, value); }
  hast::Node* node(hast::NodeKind kind, std::string_view value = {}) {
    hast::Node* node = arena.make<hast::Node>();
    node->kind = kind;
    node->value = value;
    return node;
  }
  hast::Node* jsx(std::optional<std::string_view> name, std::initializer_list<hast::Node*> children = {}) {
    hast::Node* node = this->node(hast::NodeKind::MdxJsxElement);
    node->name = name;
    for (hast::Node* child : children) node->children.push_back(arena, child);
    return node;
  }
  hast::JsxAttribute* attribute(hast::JsxAttribute::Kind kind, hast::JsxAttribute::ValueKind value_kind,
                                std::string_view name, std::string_view value) {
    auto* attr = arena.make<hast::JsxAttribute>();
    attr->kind = kind;
    attr->value_kind = value_kind;
    attr->name = name;
    attr->value = value;
    return attr;
  }
};

std::string convert_and_print(const hast::Node& tree, Arena& arena) {
  Result<EsProgram> program = hast_util_to_esforge(arena, tree, "doc.mdx");
  if (!program.ok()) return "error: " + program.error().message;
  return es::print(*program->module);
}

TEST(HastToEsforge, ConvertsMarkdownShapes) {
  Tree t;
  hast::Node* nl = t.text("\n");
  hast::Node* props = t.element("div");
  hast::append_property(t.arena, *props, "hidden", hast::PropertyValue::of_boolean(true));
  hast::append_property(t.arena, *props, "open", hast::PropertyValue::of_boolean(false));
  hast::append_property(t.arena, *props, "className", hast::PropertyValue::of_space_separated(t.arena, {"x", "y"}));
  hast::append_property(t.arena, *props, "accept", hast::PropertyValue::of_comma_separated(t.arena, {"a", "b"}));
  hast::append_property(t.arena, *props, "dataFooBar", hast::PropertyValue::of_string("1"));
  hast::append_property(t.arena, *props, "ariaDescribedBy", hast::PropertyValue::of_string("n"));
  hast::append_property(t.arena, *props, "aria-hidden", hast::PropertyValue::of_string("true"));
  hast::append_property(t.arena, *props, "style", hast::PropertyValue::of_string("color: red"));

  struct Case {
    const char* what;
    hast::Node* tree;
    const char* code;
  } cases[] = {
      {"empty document", t.root({}), "<></>;\n"},
      {"heading text is a string in a container", t.root({t.element("h1", {t.text("Hi")})}),
       "<><h1>{\"Hi\"}</h1></>;\n"},
      {"line breaks trimmed at the ends, kept between blocks",
       t.root({nl, t.text(""), t.element("p", {t.text("a")}), nl, t.text(" "), t.element("p", {t.text("b")}), nl}),
       "<><p>{\"a\"}</p>{\"\\n\"}{\" \"}<p>{\"b\"}</p></>;\n"},
      {"element children are not trimmed", t.root({t.element("ul", {nl, t.element("li"), nl})}),
       "<><ul>{\"\\n\"}<li />{\"\\n\"}</ul></>;\n"},
      {"empty paragraph is self-closing", t.root({t.element("p")}), "<><p /></>;\n"},
      {"properties", t.root({props}),
       "<><div hidden className=\"x y\" accept=\"a, b\" data-foo-bar=\"1\" aria-describedby=\"n\" "
       "aria-hidden=\"true\" style=\"color: red\" /></>;\n"},
      {"doctype yields nothing", t.root({t.node(hast::NodeKind::Doctype), t.element("hr")}), "<><hr /></>;\n"},
      {"comment is an empty container", t.root({t.node(hast::NodeKind::Comment, "note")}), "<>{}</>;\n"},
      {"empty content expression", t.root({t.node(hast::NodeKind::MdxExpression, " /* x */ ")}), "<>{}</>;\n"},
      {"content expression", t.root({t.node(hast::NodeKind::MdxExpression, "1 + 1")}), "<>{1 + 1}</>;\n"},
      {"a lone text tree is wrapped in a fragment", t.text("a"), "<>{\"a\"}</>;\n"},
      {"a lone element tree stays", t.element("p"), "<p />;\n"},
      {"an empty text tree yields no content", t.text(""), ""},
      {"nameless JSX element is a fragment", t.root({t.jsx(std::nullopt, {t.text("word")})}),
       "<><>{\"word\"}</></>;\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(convert_and_print(*c.tree, t.arena), c.code);
  }
}

TEST(HastToEsforge, ConvertsJsxElementsWithTheirAttributes) {
  Tree t;
  using K = hast::JsxAttribute::Kind;
  using V = hast::JsxAttribute::ValueKind;
  hast::Node* element = t.jsx("Foo.Bar");
  element->attributes.push_back(t.arena, t.attribute(K::Attribute, V::Literal, "x", "a\"b"));
  element->attributes.push_back(t.arena, t.attribute(K::ExpressionAttribute, V::None, "", "...y"));
  element->attributes.push_back(t.arena, t.attribute(K::Attribute, V::Expression, "z", "2"));
  element->attributes.push_back(t.arena, t.attribute(K::Attribute, V::None, "w", ""));
  element->attributes.push_back(t.arena, t.attribute(K::Attribute, V::None, "xlink:href", ""));
  element->attributes.push_back(t.arena, t.attribute(K::Attribute, V::None, "dataFoo", ""));  // no mapping for JSX
  element->position = hast::Position{{1, 1, 0}, {1, 40, 39}};
  hast::Node* tree = t.root({element, t.jsx("svg:rect", {t.text("t")})});

  Result<EsProgram> program = hast_util_to_esforge(t.arena, *tree, std::nullopt);
  ASSERT_TRUE(program.ok()) << program.error().message;
  EXPECT_EQ(es::print(*program->module),
            "<><Foo.Bar x='a\"b' {...y} z={2} w xlink:href dataFoo /><svg:rect>{\"t\"}</svg:rect></>;\n");
  EXPECT_FALSE(program->path);

  auto* statement = es::as<es::ExpressionStatement>(program->module->body.back());
  auto* fragment = es::as<es::JSXFragment>(statement->expression);
  const es::Span& span = fragment->children[0]->span;
  EXPECT_EQ(span.start, 1u);
  EXPECT_EQ(span.end, 40u);
  EXPECT_EQ(span.context, kExplicitJsxContext);
  EXPECT_EQ(fragment->children[1]->span.context, kExplicitJsxContext);  // no position, still marked
  EXPECT_EQ(fragment->children[1]->span.start, 0u);
}

TEST(HastToEsforge, CollectsEsmAheadOfTheContentAndCommentsInOrder) {
  Tree t;
  hast::Node* first = t.node(hast::NodeKind::MdxjsEsm, "import a from 'a'");
  hast::Node* second = t.node(hast::NodeKind::MdxjsEsm, "export const b = 1\nexport {b as c}");
  hast::Node* comment = t.node(hast::NodeKind::Comment, "one");
  comment->position = hast::Position{{1, 1, 3}, {1, 5, 7}};
  hast::Node* tree =
      t.root({first, t.text("\n"), t.element("p", {t.node(hast::NodeKind::Comment, "two")}), t.text("\n"),
              t.element("blockquote", {second}), comment});
  Result<EsProgram> program = hast_util_to_esforge(t.arena, *tree, "a.mdx");
  ASSERT_TRUE(program.ok()) << program.error().message;
  EXPECT_EQ(es::print(*program->module),
            "import a from 'a';\n"
            "export const b = 1;\n"
            "export { b as c };\n"
            "<><p>{}</p>{\"\\n\"}<blockquote />{}</>;\n");
  EXPECT_EQ(program->path, "a.mdx");
  ASSERT_EQ(program->comments.size(), 2u);
  EXPECT_EQ(program->comments[0].text, "two");
  EXPECT_EQ(program->comments[1].text, "one");
  EXPECT_EQ(program->comments[1].span.start, 4u);
  EXPECT_EQ(program->comments[1].kind, es::Comment::Kind::Block);
}

TEST(HastToEsforge, SpansFollowTreePositions) {
  Tree t;
  hast::Node* text = t.text("a");
  text->position = hast::Position{{1, 1, 0}, {1, 2, 1}};
  hast::Node* expression = t.node(hast::NodeKind::MdxExpression, "");
  expression->position = hast::Position{{1, 3, 2}, {1, 5, 4}};
  hast::Node* paragraph = t.element("p", {text, expression});
  paragraph->position = hast::Position{{1, 1, 0}, {1, 5, 4}};
  hast::Node* tree = t.root({paragraph});
  tree->position = hast::Position{{1, 1, 0}, {2, 1, 5}};

  Result<EsProgram> program = hast_util_to_esforge(t.arena, *tree, std::nullopt);
  ASSERT_TRUE(program.ok());
  EXPECT_EQ(program->module->span.start, 1u);
  EXPECT_EQ(program->module->span.end, 6u);
  auto* statement = es::as<es::ExpressionStatement>(program->module->body[0]);
  EXPECT_EQ(statement->span.start, 0u);  // built by the conversion: no position
  auto* fragment = es::as<es::JSXFragment>(statement->expression);
  EXPECT_EQ(fragment->span.end, 6u);
  auto* p = es::as<es::JSXElement>(fragment->children[0]);
  EXPECT_EQ(p->span.start, 1u);
  EXPECT_EQ(p->span.context, 0u);  // made from Markdown
  EXPECT_EQ(p->opening->span.start, 0u);
  auto* text_container = es::as<es::JSXExpressionContainer>(p->children[0]);
  EXPECT_EQ(text_container->span.end, 2u);
  EXPECT_EQ(text_container->expression->span.end, 2u);
  EXPECT_FALSE(es::as<es::Literal>(text_container->expression)->raw);
  auto* empty = es::as<es::JSXExpressionContainer>(p->children[1]);
  EXPECT_EQ(empty->expression->kind, es::NodeKind::JSXEmptyExpression);
  EXPECT_EQ(empty->span.start, 3u);
  EXPECT_EQ(empty->expression->span.end, 5u);
}

TEST(HastToEsforge, EmbeddedErrorsStopTheConversionWithTheirPlace) {
  Tree t;
  using K = hast::JsxAttribute::Kind;
  using V = hast::JsxAttribute::ValueKind;
  std::string document = "<X a={1 2} />";
  markdown::LineIndex index(document);
  hast::Node* element = t.jsx("X");
  hast::JsxAttribute* attr = t.attribute(K::Attribute, V::Expression, "a", "1 2");
  attr->stops.push_back(t.arena, markdown::Stop{0, 6});
  element->attributes.push_back(t.arena, attr);

  struct Case {
    const char* what;
    hast::Node* tree;
    const char* message;
  } cases[] = {
      {"attribute value", t.root({t.element("p"), element}),
       "1:9: Could not parse expression with esforge: Unexpected content after expression"},
      {"spread", t.root({t.jsx("Y")}), ""},
      {"esm", t.root({t.node(hast::NodeKind::MdxjsEsm, "a = 1")}),
       "0:0: Unexpected statement in code: only import/exports are supported"},
      {"content expression", t.root({t.element("p", {t.node(hast::NodeKind::MdxExpression, "a b")})}),
       "0:0: Could not parse expression with esforge: Unexpected content after expression"},
  };
  cases[1].tree->children[0]->attributes.push_back(t.arena, t.attribute(K::ExpressionAttribute, V::None, "", "a"));
  cases[1].message = "0:0: Unexpected prop in spread (such as `{x}`): only a spread is supported (such as `{...x}`)";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<EsProgram> program = hast_util_to_esforge(t.arena, *c.tree, std::nullopt);
    ASSERT_FALSE(program.ok());
    EXPECT_EQ(index.placed_message(program.error()), c.message);
  }
}

TEST(HastToEsforge, TreesAsDeepAsTheParserGivesConvertAndDeeperOnesFailCleanly) {
  struct Case {
    int depth;
    bool ok;
  } cases[] = {{static_cast<int>(markdown::kMaxTreeDepth) + 20, true}, {100000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.depth);
    Tree t;
    hast::Node* tree = t.root({});
    hast::Node* parent = tree;
    for (int i = 0; i < c.depth; ++i) {
      hast::Node* child = t.element("div");
      parent->children.push_back(t.arena, child);
      parent = child;
    }
    Result<EsProgram> program = hast_util_to_esforge(t.arena, *tree, std::nullopt);
    ASSERT_EQ(program.ok(), c.ok);
    if (!c.ok) {
      EXPECT_EQ(program.error().message, "Cannot convert the document: it nests too deeply");
    }
  }
}

}  // namespace
}  // namespace vellum
