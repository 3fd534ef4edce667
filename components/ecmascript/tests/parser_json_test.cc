// The ESTree JSON that esparse prints: the fields acorn writes for the cases
// JSON cannot hold directly (lone surrogates, Infinity, BigInt, RegExp) and the
// optional fields (directive, cooked).
#include <gtest/gtest.h>

#include <string>

#include "ecmascript/json.h"
#include "ecmascript/parser.h"

namespace vellum::ecmascript {
namespace {

std::string json_of(std::string_view source, std::uint32_t start_position = 0) {
  Arena arena;
  ParseOptions options;
  options.goal = Goal::Script;
  options.start_position = start_position;
  ParseResult r = parse(source, options, arena);
  EXPECT_TRUE(r.ok) << r.error.message;
  return r.ok ? to_estree_json(*r.node, start_position) : std::string();
}

TEST(ParserJson, ValuesJsonCannotHoldAsTheyAre) {
  struct Case {
    const char* source;
    const char* fragment;  // must appear in the JSON
  } cases[] = {
      {R"("\uD800x")", R"("value":"\ud800x")"},
      {R"("a\"b\\c\n\u0001")", R"("value":"a\"b\\c\n\u0001")"},
      {"1e400", R"("value":null,"raw":"1e400")"},
      {"0.1", R"("value":0.1,"raw":"0.1")"},
      {"0x10n", R"("value":null,"raw":"0x10n","bigint":"16")"},
      {"/a[/]b/gu", R"("value":null,"raw":"/a[/]b/gu","regex":{"pattern":"a[/]b","flags":"gu"})"},
      {"'use strict'; 'x'", R"("directive":"use strict")"},
      {"tag`\\u`", R"("value":{"raw":"\\u","cooked":null})"},
      {"`a${b}c`", R"("tail":false)"},
      {"<></>", R"("openingFragment":{"type":"JSXOpeningFragment","start":0,"end":2,"attributes":[],"selfClosing":false})"},
      {"<a b='&amp;'>&lt;</a>", R"("value":"&","raw":"'&amp;'")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::string json = json_of(c.source);
    EXPECT_NE(json.find(c.fragment), std::string::npos) << json;
  }
  // Expression statements that are not directives have no directive field at all.
  EXPECT_EQ(json_of("x; 'late'").find("directive"), std::string::npos);
}

TEST(ParserJson, KeysInAcornsOrder) {
  // acorn writes some keys in the order it builds them, not in source order.
  struct Case {
    const char* source;
    const char* fragment;
  } cases[] = {
      {"a: ;", R"("type":"LabeledStatement","start":0,"end":4,"body":{"type":"EmptyStatement","start":3,"end":4},"label":{"type":"Identifier")"},
      {"switch (x) { case 1: ; }", R"("type":"SwitchCase","start":13,"end":22,"consequent":[{"type":"EmptyStatement","start":21,"end":22}],"test":{"type":"Literal")"},
      {"<a b />", R"("type":"JSXOpeningElement","start":0,"end":7,"attributes":[{"type":"JSXAttribute","start":3,"end":4,"name":{"type":"JSXIdentifier","start":3,"end":4,"name":"b"},"value":null}],"name":{"type":"JSXIdentifier","start":1,"end":2,"name":"a"},"selfClosing":true})"},
      {"`${x}`", R"("type":"TemplateLiteral","start":0,"end":6,"expressions":[{"type":"Identifier","start":3,"end":4,"name":"x"}],"quasis":[{)"},
      {"({a} = b)", R"("method":false,"shorthand":true,"computed":false,"key":{"type":"Identifier","start":2,"end":3,"name":"a"},"value":{"type":"Identifier","start":2,"end":3,"name":"a"},"kind":"init")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::string json = json_of(c.source);
    EXPECT_NE(json.find(c.fragment), std::string::npos) << json;
  }
}

// A JSX child held as its string literal (as trees built from Markdown hold
// their texts) is written as the expression container it stands for, with the
// literal's place.
TEST(ParserJson, LiteralChildIsWrittenAsItsContainer) {
  Arena arena;
  ParseOptions options;
  options.goal = Goal::Script;
  ParseResult r = parse("<p>{'a'}b</p>", options, arena);
  ASSERT_TRUE(r.ok) << r.error.message;
  auto* statement = as<ExpressionStatement>(as<Program>(r.node)->body[0]);
  auto* element = as<JSXElement>(statement->expression);
  auto* container = as<JSXExpressionContainer>(element->children[0]);
  container->span = container->expression->span;
  const std::string with_container = to_estree_json(*r.node);
  element->children[0] = container->expression;
  EXPECT_EQ(to_estree_json(*r.node), with_container);
  EXPECT_NE(with_container.find(R"("type":"JSXExpressionContainer","start":4,"end":7,"expression":{"type":"Literal")"),
            std::string::npos);
}

TEST(ParserJson, PositionsAreZeroBasedBytesWhateverTheStartPosition) {
  EXPECT_EQ(json_of("x", 0), json_of("x", 1));
  EXPECT_EQ(json_of("'é' + x", 1), json_of("'é' + x", 0));
  EXPECT_NE(json_of("'é' + x").find(R"("type":"Identifier","start":7,"end":8)"), std::string::npos);
}

}  // namespace
}  // namespace vellum::ecmascript
