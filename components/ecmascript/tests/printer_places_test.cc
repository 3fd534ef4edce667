// The places the printer notes for a source map: where each printed node's
// text begins in the output, and where that node was written.
#include <gtest/gtest.h>

#include <cctype>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "ecmascript/parser.h"
#include "ecmascript/printer.h"
#include "utils/arena.h"

namespace vellum::ecmascript {
namespace {

// The token that starts at `offset`: letters and digits, or one other character.
std::string_view token_at(std::string_view text, std::size_t offset) {
  std::size_t end = offset;
  auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
  while (end < text.size() && word(text[end])) ++end;
  if (end == offset && offset < text.size()) ++end;
  return text.substr(offset, end - offset);
}

Node* parse_module(std::string_view source, Arena& arena) {
  ParseOptions options;
  options.start_position = 1;  // as the compiler's spans: offset + 1, 0 for none
  ParseResult result = parse(source, options, arena);
  EXPECT_TRUE(result.ok) << result.error.message;
  return result.node;
}

TEST(PrinterPlaces, EachPlaceLeadsToTheSameTokenWhereItWasWritten) {
  const std::string_view source =
      "import   {a}  from 'a'\n"
      "const   b=a+ 1\n"
      "\n"
      "  export function f( x ) { return <p   title=\"t\">text {x}</p> }\n";
  Arena arena;
  Node* program = parse_module(source, arena);
  ASSERT_NE(program, nullptr);
  std::vector<PrintedPlace> places;
  Result<std::string> printed = print_checked(*program, places);
  ASSERT_TRUE(printed.ok());
  EXPECT_EQ(printed.value(), print(*program));  // noting places changes nothing printed

  ASSERT_GT(places.size(), 10u);
  for (std::size_t i = 0; i < places.size(); ++i) {
    SCOPED_TRACE(printed.value().substr(places[i].output, 20));
    if (i > 0) EXPECT_LT(places[i - 1].output, places[i].output);
    ASSERT_NE(places[i].source, 0u);  // every node of a parsed tree has a place
    EXPECT_EQ(token_at(printed.value(), places[i].output), token_at(source, places[i].source - 1));
  }
}

TEST(PrinterPlaces, NodesWithoutAPlaceEndThePlaceBeforeThemOnce) {
  Arena arena;
  Node* program = parse_module("a;\nb;\nc;\nd;\n", arena);
  ASSERT_NE(program, nullptr);
  // b and c as a pass would make them: no spans anywhere in them.
  auto& body = static_cast<Program*>(program)->body;
  for (std::size_t i : {1u, 2u}) {
    auto* statement = static_cast<ExpressionStatement*>(body[i]);
    statement->span = Span{};
    statement->expression->span = Span{};
  }
  std::vector<PrintedPlace> places;
  ASSERT_TRUE(print_checked(*program, places).ok());
  struct Expected {
    std::size_t output;
    std::uint32_t source;
  };
  const Expected expected[] = {{0, 1}, {3, 0}, {9, 10}};  // a; then b; c; with no place, then d;
  ASSERT_EQ(places.size(), std::size(expected));
  for (std::size_t i = 0; i < places.size(); ++i) {
    EXPECT_EQ(places[i].output, expected[i].output) << i;
    EXPECT_EQ(places[i].source, expected[i].source) << i;
  }
}

}  // namespace
}  // namespace vellum::ecmascript
