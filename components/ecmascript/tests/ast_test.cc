// Downcasts check the record in debug builds; a literal's shared slots read
// as the fields of its kind.
#include <gtest/gtest.h>

#include "ecmascript/ast.h"
#include "ecmascript/parser.h"

namespace vellum::ecmascript {
namespace {

TEST(Ast, DowncastsCheckTheRecordInDebugBuilds) {
  Arena arena;
  Node* arrow = make<Function>(arena, NodeKind::ArrowFunctionExpression);
  Node* rest = make<SpreadElement>(arena, NodeKind::RestElement);
  // Kinds that share a record cast to it.
  EXPECT_EQ(as<Function>(arrow), static_cast<Function*>(arrow));
  EXPECT_EQ(as<SpreadElement>(rest), static_cast<SpreadElement*>(rest));
  EXPECT_EQ(as<Identifier>(static_cast<Node*>(nullptr)), nullptr);
#ifdef NDEBUG
  GTEST_SKIP() << "release build: the check is compiled out";
#else
  EXPECT_DEATH(as<Identifier>(arrow), "record_holds");
  EXPECT_DEATH(as<Class>(rest), "record_holds");
#endif
}

// The value slot holds a text, a number or a regular expression's parts by
// kind: each kind reads its own and empty for the others, and the kind and
// the boolean in the node's bytes leave the span alone.
TEST(Ast, ALiteralReadsTheFieldsOfItsKind) {
  struct Case {
    const char* source;
    LiteralKind kind;
    const char* string_value;
    double number_value;
    const char* flags;
    bool boolean_value;
  } cases[] = {
      {"'a\\x62'", LiteralKind::String, "ab", 0, "", false},
      {"0x10", LiteralKind::Number, "", 16, "", false},
      {"1_0n", LiteralKind::BigInt, "10", 0, "", false},
      {"/a.b/giu", LiteralKind::RegExp, "a.b", 0, "giu", false},
      {"/(?:)/", LiteralKind::RegExp, "(?:)", 0, "", false},
      {"true", LiteralKind::Boolean, "", 0, "", true},
      {"null", LiteralKind::Null, "", 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    Arena arena;
    std::string text = std::string("(") + c.source + ")";
    ParseOptions options;
    options.goal = Goal::Expression;
    options.start_position = 1;
    ParseResult parsed = parse(text, options, arena);
    ASSERT_TRUE(parsed.ok) << parsed.error.message;
    ASSERT_EQ(parsed.node->kind, NodeKind::Literal);
    const auto* literal = as<Literal>(parsed.node);
    EXPECT_EQ(literal->literal_kind(), c.kind);
    EXPECT_EQ(literal->string_value(), c.string_value);
    EXPECT_EQ(literal->number_value(), c.number_value);
    EXPECT_EQ(literal->flags(), c.flags);
    EXPECT_EQ(literal->boolean_value(), c.boolean_value);
    EXPECT_EQ(*literal->raw(), c.source);
    EXPECT_EQ(literal->span.start, 2u);
    EXPECT_EQ(literal->span.end, text.size());
  }
  // A literal built for a text has no room for a raw text, and refuses one
  // rather than writing past its record; one made with room keeps a present
  // empty text apart from none.
  Arena arena;
  auto* built = make<Literal>(arena);
  EXPECT_EQ(built->literal_kind(), LiteralKind::Null);
  EXPECT_FALSE(built->raw());
  EXPECT_THROW(built->set_raw("x"), std::logic_error);
  built->set_raw(std::nullopt);
  EXPECT_FALSE(built->raw());
  Literal* with_room = make<LiteralWithRaw>(arena);
  EXPECT_EQ(with_room->literal_kind(), LiteralKind::Null);
  EXPECT_FALSE(with_room->raw());
  with_room->set_raw("");
  EXPECT_TRUE(with_room->raw());  // present and empty is not absent
  with_room->set_raw(std::nullopt);
  EXPECT_FALSE(with_room->raw());
}

}  // namespace
}  // namespace vellum::ecmascript
