// Hostile input: deep nesting, huge tables, unclosed constructs, control bytes.
// Nothing may crash, recurse without bound or take more than near-linear time;
// the tree never nests deeper than kMaxTreeDepth.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "block_test_support.h"
#include "markdown/mdast.h"
#include "markdown/testing/mdast_json.h"
#include "markdown/testing/render_html.h"

namespace vellum::markdown {
namespace {

using block_testing::node_at;
using block_testing::parse_document;
using block_testing::tree_depth;

std::string repeat(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// Parses, checks the depth bound, and runs the test-only renderer and JSON writer
// over the tree (both must be depth-safe too).
void expect_bounded(const std::string& document, bool render = true) {
  auto parsed = parse_document(document);
  ASSERT_NE(parsed.root, nullptr);
  EXPECT_LE(tree_depth(parsed.root), kMaxTreeDepth);
  if (render) EXPECT_FALSE(testing::render_html(parsed.root).empty());
  EXPECT_FALSE(testing::mdast_json(parsed.root, LineIndex(parsed.document)).empty());
}

TEST(HostileTest, DeepNestingStopsAtTheDepthLimitAndKeepsTheRestAsText) {
  struct Case {
    const char* name;
    std::string document;
  } cases[] = {
      {"100000 block quotes on one line", repeat(">", 100000) + " deep\n"},
      {"100000 block quotes, a line each", repeat(">", 2000) + "\n" + repeat("> a\n", 50000)},
      {"100000 nested list items on one line", repeat("- ", 100000) + "x\n"},
      {"100000 nested ordered items", repeat("1. ", 100000) + "x\n"},
      {"mixed containers", repeat("> - [^a]: ", 20000) + "x\n"},
      {"deep quote with lazy lines", repeat(">", 5000) + " a\n" + repeat("lazy\n", 20000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expect_bounded(c.document);
  }
  // Beyond the limit the markers are paragraph text inside the deepest quote.
  auto parsed = parse_document(repeat(">", 100000) + " deep\n");
  const Node* node = parsed.root;
  while (!node->children().empty() && node->children()[0]->type == NodeType::Blockquote) node = node->children()[0];
  ASSERT_EQ(node->children().size(), 1u);
  ASSERT_EQ(node->children()[0]->type, NodeType::Paragraph);
  const Node* text = node->children()[0]->children()[0];
  EXPECT_EQ(text->type, NodeType::Text);
  EXPECT_NE(text->value().find(">>> deep"), std::string_view::npos);
}

TEST(HostileTest, HugeAndUnclosedConstructs) {
  std::string wide_header = repeat("| a ", 10000) + "|\n";
  std::string wide_delimiter = repeat("|---", 10000) + "|\n";
  struct Case {
    const char* name;
    std::string document;
    // GFM's HTML pads every short row to the head's width, so the HTML of the
    // short-rows table is quadratic in the input; the tree itself is not padded.
    bool render = true;
  } cases[] = {
      {"table of 10000 columns", wide_header + wide_delimiter + repeat("| b ", 10000) + "|\n"},
      {"table of 10000 columns with short rows", wide_header + wide_delimiter + repeat("| c |\n", 10000), false},
      {"unclosed frontmatter", "---\n" + repeat("key: value\n", 100000)},
      {"unclosed fence", "```\n" + repeat("code\n", 100000)},
      {"unclosed html comment", "<!--\n" + repeat("x\n", 100000)},
      {"one huge line", repeat("word ", 400000) + "\n"},
      {"many blank lines in a list", "- a\n" + repeat("\n", 100000) + "  b\n"},
      {"NUL bytes everywhere", repeat(std::string("\0> \0- \0\n", 8), 10000)},
      {"invalid UTF-8", repeat("\xff\xc3 \xe2\x82 |\x80|\n", 10000)},
      {"CR only", repeat("> a\r- b\r\r", 20000)},
      {"many list items", repeat("- a\n", 100000)},
      {"deep indentation", repeat(" ", 100000) + "x\n"},
      {"long run of backticks", repeat("`", 100000) + "\n"},
      {"many setext underline candidates", repeat("a\n=\n", 50000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto start = std::chrono::steady_clock::now();
    expect_bounded(c.document, c.render);
    // A hang guard only, far above the real time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  }
  auto wide = parse_document(wide_header + wide_delimiter);
  ASSERT_EQ(node_at(wide.root, {0})->type, NodeType::Table);
  EXPECT_EQ(node_at(wide.root, {0, 0})->children().size(), 10000u);
}

TEST(HostileTest, WorkGrowsLinearlyWithNesting) {
  // Arena use is a proxy for work done: ten times the nesting (past the depth
  // limit) must not cost more than about ten times as much.
  auto arena_for = [](std::size_t n) {
    Arena arena(1024);
    std::string document = repeat(">", n) + " x\n" + repeat("> y\n", n);
    auto result = parse(document, block_testing::markdown_settings(), arena);
    EXPECT_TRUE(result.ok());
    return arena.bytes_reserved();
  };
  std::size_t small = arena_for(10000);
  std::size_t large = arena_for(100000);
  EXPECT_LT(large, small * 30);
}

}  // namespace
}  // namespace vellum::markdown
