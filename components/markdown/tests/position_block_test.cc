// Positions of block and inline nodes, including inside containers, after tabs
// and with CRLF line endings: start at the node's first byte, end just past it.
#include <gtest/gtest.h>

#include "block_test_support.h"

namespace vellum::markdown {
namespace {

using block_testing::node_at;
using block_testing::parse_document;
using block_testing::position_text;

// A position reads line:column-line:column, both counted from 1, with the end column just past the
// last byte. "# Heading  #" is 12 bytes long, so its heading ends at 1:13.
struct PositionCase {
  const char* name;
  const char* markdown;
  std::vector<std::size_t> path;
  NodeType type;
  const char* position;
};

TEST(PositionTest, NodesStartAtTheirFirstByteAndEndJustPastThem) {
  const PositionCase cases[] = {
      {"atx heading with closing sequence", "# Heading  #\n", {0}, NodeType::Heading, "1:1-1:13"},
      {"atx heading text", "# Heading  #\n", {0, 0}, NodeType::Text, "1:3-1:10"},
      {"setext heading spans its underline", "Title\n===\n", {0}, NodeType::Heading, "1:1-2:4"},
      {"thematic break without surrounding spaces", "  ***  \n", {0}, NodeType::ThematicBreak, "1:3-1:6"},
      {"paragraph without trailing spaces", "  some text  \n", {0}, NodeType::Paragraph, "1:3-1:12"},
      {"block quote over two lines", "> quote\n> more\n", {0}, NodeType::Blockquote, "1:1-2:7"},
      {"paragraph in a block quote", "> quote\n> more\n", {0, 0}, NodeType::Paragraph, "1:3-2:7"},
      {"block quote with a lazy line", "> a\nbc\n", {0}, NodeType::Blockquote, "1:1-2:3"},
      {"emphasis on the second line of a quote", "> a\n> *b*\n", {0, 0, 1}, NodeType::Emphasis, "2:3-2:6"},
      {"list of a loose item", "- a\n\n  b\n", {0}, NodeType::List, "1:1-3:4"},
      {"second paragraph of an item", "- a\n\n  b\n", {0, 0, 1}, NodeType::Paragraph, "3:3-3:4"},
      {"ordered item with a continuation line", "1. x\n   y\n", {0, 0}, NodeType::ListItem, "1:1-2:5"},
      {"empty list item ends after its marker", "-\n", {0, 0}, NodeType::ListItem, "1:1-1:2"},
      {"item content after a tab", "-\tfoo\n", {0, 0, 0}, NodeType::Paragraph, "1:3-1:6"},
      {"quote content after a tab", ">\tfoo\n", {0, 0}, NodeType::Paragraph, "1:3-1:6"},
      {"text after a tab in a nested item", "- a\n\t- b\n", {0, 0, 1, 0, 0, 0}, NodeType::Text, "2:4-2:5"},
      {"heading in a list item", "- # h\n", {0, 0, 0}, NodeType::Heading, "1:3-1:6"},
      {"fenced code to its closing fence", "```js\nx\n```  \n", {0}, NodeType::Code, "1:1-3:4"},
      {"fenced code in a quote", "> ~~~\n> x\n> ~~~\n", {0, 0}, NodeType::Code, "1:3-3:6"},
      {"unclosed fence ends with its last line", "```\nx\n", {0}, NodeType::Code, "1:1-2:2"},
      {"indented code without trailing blank lines", "    a\n    b\n\n", {0}, NodeType::Code, "1:1-2:6"},
      {"html block", "<div>\nhi\n</div>\n", {0}, NodeType::Html, "1:1-3:7"},
      {"definition in a quote", "> [x]: /u\n", {0, 0}, NodeType::Definition, "1:3-1:10"},
      {"paragraph after a definition", "[x]: /u\nnext\n", {1}, NodeType::Paragraph, "2:1-2:5"},
      {"heading under definitions", "[x]: /u\nTitle\n---\n", {1}, NodeType::Heading, "2:1-3:4"},
      {"footnote definition with an indented line", "[^a]: b\n    c\n", {0}, NodeType::FootnoteDefinition, "1:1-2:6"},
      {"footnote definition paragraph", "[^a]: b\n    c\n", {0, 0}, NodeType::Paragraph, "1:7-2:6"},
      {"task item paragraph after its marker", "- [ ] x\n", {0, 0, 0}, NodeType::Paragraph, "1:7-1:8"},
      {"table", "| a | b |\n|---|---|\n| 1 | 2 |\n", {0}, NodeType::Table, "1:1-3:10"},
      {"table body row", "| a | b |\n|---|---|\n| 1 | 2 |\n", {0, 1}, NodeType::TableRow, "3:1-3:10"},
      {"table cell content", "| a | b |\n|---|---|\n| 1 | 2 |\n", {0, 1, 1}, NodeType::TableCell, "3:7-3:8"},
      {"text of a cell with an escaped pipe", "| a\\|b | c |\n|-|-|\n", {0, 0, 0, 0}, NodeType::Text, "1:3-1:7"},
      {"table in a quote", "> a | b\n> - | -\n", {0, 0, 0, 1}, NodeType::TableCell, "1:7-1:8"},
      {"paragraph with CRLF line endings", "a\r\nb\r\n", {0}, NodeType::Paragraph, "1:1-2:2"},
      {"second paragraph after a CR line ending", "a\r\rb", {1}, NodeType::Paragraph, "3:1-3:2"},
      {"heading after a byte order mark", "\xEF\xBB\xBF# T\n", {0}, NodeType::Heading, "1:4-1:7"},
      {"yaml after a byte order mark", "\xEF\xBB\xBF---\n---\n", {0}, NodeType::Yaml, "1:4-2:4"},
      {"yaml frontmatter", "---\nx: 1\n---\n# T\n", {0}, NodeType::Yaml, "1:1-3:4"},
      {"heading after frontmatter", "---\nx: 1\n---\n# T\n", {1}, NodeType::Heading, "4:1-4:4"},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_document(c.markdown);
    const Node* node = node_at(parsed.root, c.path);
    // A path that leads nowhere ends the whole test here, since the lines below dereference the
    // node. The trace names the row that failed.
    ASSERT_NE(node, nullptr);
    // The position alone would not prove that the path reached the intended node, because a
    // paragraph and its only text can cover the same range.
    EXPECT_EQ(node->type, c.type) << node_type_name(node->type);
    EXPECT_EQ(position_text(parsed, node), c.position);
  }
}

// A short leaf of plain text becomes one text node without the inline parser's
// scan; its value and position must be what the scan would make, in every
// container and at the size where the shortcut stops.
TEST(PositionTest, TextOfAPlainLeaf) {
  struct TextCase {
    const char* name;
    // Owned strings, because the size limit rows are joined at run time and a pointer into such a
    // temporary would dangle once the table is built.
    std::string markdown;
    std::vector<std::size_t> path;
    std::string value;
    const char* position;
  };
  // The two lengths lie on either side of the shortcut's limit, so one row takes the shortcut and
  // the other the scan. The longer text sits in a list item: it starts at column 3 and ends at 3 +
  // 65 = 68.
  const std::string at_limit(64, 'x'), past_limit(65, 'x');
  // Final spaces and tabs belong to neither value nor range: "Title \t" gives "Title", ending at
  // 1:6. The rows with "oh hi" and "see http" hold an h that could seem to begin a bare link, yet
  // must still give one text node.
  const TextCase cases[] = {
      {"second paragraph", "a\n\nb\n", {1, 0}, "b", "3:1-3:2"},
      {"last paragraph without a line ending", "a\n\nlast", {1, 0}, "last", "3:1-3:5"},
      {"paragraph before CRLF", "a\r\n\r\nb\r\n", {1, 0}, "b", "3:1-3:2"},
      {"setext heading without its final spaces", "Title \t\n===\n", {0, 0}, "Title", "1:1-1:6"},
      {"atx heading after a tab", "#\tT\n", {0, 0}, "T", "1:3-1:4"},
      {"list item", "- item\n", {0, 0, 0, 0}, "item", "1:3-1:7"},
      {"quote in a list item", "- > deep\n", {0, 0, 0, 0, 0}, "deep", "1:5-1:9"},
      {"paragraph after a definition", "[x]: /u\nnext\n", {1, 0}, "next", "2:1-2:5"},
      {"footnote definition", "[^a]: b\n", {0, 0, 0}, "b", "1:7-1:8"},
      {"table cell", "| a | b |\n|---|---|\n| 1 | 2 |\n", {0, 1, 1, 0}, "2", "3:7-3:8"},
      {"an h not before t", "oh hi\n", {0, 0}, "oh hi", "1:1-1:6"},
      {"http that is no link", "see http\n", {0, 0}, "see http", "1:1-1:9"},
      {"leaf at the size limit", at_limit + "\n", {0, 0}, at_limit, "1:1-1:65"},
      {"leaf past the size limit", "- " + past_limit + "\n", {0, 0, 0, 0}, past_limit, "1:3-1:68"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_document(c.markdown);
    const Node* node = node_at(parsed.root, c.path);
    ASSERT_NE(node, nullptr);
    ASSERT_EQ(node->type, NodeType::Text) << node_type_name(node->type);
    EXPECT_EQ(node->value(), c.value);
    EXPECT_EQ(position_text(parsed, node), c.position);
    const Offset start = node->position.start;
    // Slicing the source checks the byte offsets, which the line and column text does not show: in
    // "- item" offsets 2 to 6 give "item". This holds only for rows whose value equals its source
    // bytes, so a text with an escape or a character reference does not fit this table.
    EXPECT_EQ(c.markdown.substr(start.offset, node->position.end.offset - start.offset), c.value);
  }
}

TEST(PositionTest, EveryNodeLiesInTheDocumentAndInsideItsParent) {
  // A document that mixes containers, tabs and line endings: no node's offsets
  // pass the document's end, run backwards or leave their parent's range.
  std::string document =
      "---\r\nt: 1\r\n---\r\n# A\r\n\r\n> - [x] task\n>   more\n\n| a | b |\n|:-|-:|\n| 1 | 2 |\n\n"
      "foo[^n]\n\n[^n]: note\n\n\t- x\n\t\ty\n";
  auto parsed = parse_document(document);
  ASSERT_NE(parsed.root, nullptr);
  // The root covers the whole input, frontmatter and last line ending included, and so gives the
  // outermost range for the containment checks below.
  EXPECT_EQ(parsed.root->position.start.offset, 0u);
  EXPECT_EQ(parsed.root->position.end.offset, document.size());
  // Nodes are visited depth first from an explicit stack, the last child before the first. The
  // order does not matter, because each child is compared with its own parent before it is pushed.
  std::vector<const Node*> stack{parsed.root};
  std::size_t checked = 0;
  while (!stack.empty()) {
    const Node* node = stack.back();
    stack.pop_back();
    EXPECT_LE(node->position.end.offset, document.size()) << node_type_name(node->type);
    EXPECT_LE(node->position.start.offset, node->position.end.offset) << node_type_name(node->type);
    ++checked;
    for (const Node* child : node->children()) {
      // Equal bounds are allowed, as a paragraph's only text may fill its parent's range exactly.
      EXPECT_GE(child->position.start.offset, node->position.start.offset) << node_type_name(child->type);
      EXPECT_LE(child->position.end.offset, node->position.end.offset) << node_type_name(child->type);
      stack.push_back(child);
    }
  }
  // Guards against a pass without substance: if the parser returned a bare root, the loop would
  // find nothing to object to.
  EXPECT_GT(checked, 20u);
}

}  // namespace
}  // namespace vellum::markdown
