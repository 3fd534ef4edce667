// Block structure beyond the reference HTML: the mdast fields the rest of the
// system reads (frontmatter, footnotes, task items, lists' spread, code info),
// and the construct switches of the Markdown and MDX settings.
#include <gtest/gtest.h>

#include "block_test_support.h"

namespace vellum::markdown {
namespace {

using block_testing::markdown_settings;
using block_testing::node_at;
using block_testing::outline;
using block_testing::parse_document;
using block_testing::Parsed;

// One row of a table of cases. The outline gives the node types only, with children in parentheses
// and siblings parted by spaces, as in "root(yaml paragraph(text))".
struct OutlineCase {
  const char* name;
  const char* markdown;
  const char* outline;
};

// Takes a half-open range of rows so that one helper serves arrays of any length. A mismatch is
// reported under the row's name and the remaining rows still run.
void expect_outlines(const OutlineCase* begin, const OutlineCase* end, const ParseSettings& settings) {
  for (const OutlineCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    auto parsed = parse_document(c->markdown, settings);
    EXPECT_EQ(outline(parsed.root), c->outline);
  }
}

// Where the fences do not count, the same characters fall back to ordinary Markdown, and the
// outlines show which kind. Dashes above text are a thematic break, dashes below text make that
// text a setext heading, and "+++" is just text. That is why the case with mixed fences ends in a
// paragraph, while the one with four dashes ends in a heading.
TEST(FrontmatterTest, OnlyTheFirstLinesOfTheDocumentFormFrontmatter) {
  const OutlineCase cases[] = {
      {"yaml", "---\ntitle: A\n---\ntext\n", "root(yaml paragraph(text))"},
      {"toml", "+++\ntitle = 'A'\n+++\n", "root(toml)"},
      {"empty frontmatter", "---\n---\n", "root(yaml)"},
      {"trailing whitespace after the fences", "--- \t\na: 1\n---  \n", "root(yaml)"},
      {"later dashes are a thematic break", "---\na: 1\n---\n\n---\n", "root(yaml thematicBreak)"},
      {"later dashes under text are a setext underline", "---\na: 1\n---\nTitle\n---\n", "root(yaml heading(text))"},
      {"unclosed fence is no frontmatter", "---\ntitle: A\n", "root(thematicBreak paragraph(text))"},
      {"not at the very start", "\n---\na: 1\n---\n", "root(thematicBreak heading(text))"},
      {"four dashes are no fence", "----\na: 1\n----\n", "root(thematicBreak heading(text))"},
      {"fences must not mix", "---\na = 1\n+++\n", "root(thematicBreak paragraph(text))"},
      {"after a byte order mark", "\xEF\xBB\xBF---\na: 1\n---\n# T\n", "root(yaml heading(text))"},
  };
  expect_outlines(std::begin(cases), std::end(cases), markdown_settings());
}

// The line ending before the closing fence is not part of the value, so one blank line between the
// fences gives the same empty value as no line at all. Line endings inside it stay as written: the
// CRLF case keeps its "\r\n", unlike the text of paragraphs and code, where lines are joined by
// "\n". Leading spaces are kept as well.
TEST(FrontmatterTest, ValueIsTheRawTextBetweenTheFences) {
  struct Case {
    const char* markdown;
    const char* value;
  } cases[] = {
      {"---\ntitle: A\norder: 2\n---\n", "title: A\norder: 2"},
      {"---\n---\n", ""},
      {"---\r\na: 1\r\nb: 2\r\n---\r\n# x\r\n", "a: 1\r\nb: 2"},
      {"---\n\n---", ""},
      {"---\n  # not a heading\n---\n", "  # not a heading"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    auto parsed = parse_document(c.markdown);
    // A path lists child indexes from the given node downwards, so {0} is the first block of the
    // document.
    const Node* yaml = node_at(parsed.root, {0});
    // The assertions stop the test here, since the checks after them would follow a null pointer
    // or read a value from the wrong kind of node.
    ASSERT_NE(yaml, nullptr);
    ASSERT_EQ(yaml->type, NodeType::Yaml);
    EXPECT_EQ(yaml->value(), c.value);
  }
}

TEST(FrontmatterTest, SwitchedOffTheFencesAreMarkdown) {
  ParseSettings settings = markdown_settings();
  settings.constructs.frontmatter = false;
  auto parsed = parse_document("---\ntitle: A\n---\n", settings);
  // The first fence is now a thematic break, and the second underlines "title: A" as a heading.
  EXPECT_EQ(outline(parsed.root), "root(thematicBreak heading(text))");
}

// The call stands before its definition, so it can only be resolved once the whole document has
// been seen. Four columns of indentation keep a block inside the definition. The last line is
// outside because it follows closed code: there is no open paragraph that it could lazily
// continue.
TEST(FootnoteDefinitionTest, HoldsSeveralBlocksAndIsKnownToCallsBeforeAndAfterIt) {
  auto parsed = parse_document(
      "Call[^Note] and [^other].\n\n"
      "[^note]: First paragraph.\n\n"
      "    Second paragraph.\n\n"
      "    ```\n    code\n    ```\n"
      "After the fence an unindented line is outside the definition.\n");
  ASSERT_NE(parsed.root, nullptr);
  EXPECT_EQ(outline(parsed.root),
            "root(paragraph(text footnoteReference text) footnoteDefinition(paragraph(text) paragraph(text) code) "
            "paragraph(text))");
  // Blocks are counted from 0: the paragraph with the calls, the definition, then the closing
  // paragraph.
  const Node* definition = node_at(parsed.root, {1});
  EXPECT_EQ(definition->identifier(), "note");
  EXPECT_EQ(definition->label(), "note");
  const Node* call = node_at(parsed.root, {0, 1});
  EXPECT_EQ(call->identifier(), "note");  // "Note" matches the definition case-insensitively
  EXPECT_EQ(node_at(parsed.root, {0, 2})->value(), " and [^other].");  // no definition: plain text
}

// Both definitions remain in the tree. The identifier is folded to lower case and serves for
// matching, while the label keeps the spelling of the source, so "ABC" and "abc" share an
// identifier but not a label.
TEST(FootnoteDefinitionTest, LabelsDifferingInCaseShareOneIdentifierFirstWins) {
  auto parsed = parse_document("[^ABC]: upper\n\n[^abc]: lower\n\nSee[^Abc].\n");
  ASSERT_NE(parsed.root, nullptr);
  const Node* first = node_at(parsed.root, {0});
  const Node* second = node_at(parsed.root, {1});
  ASSERT_EQ(first->type, NodeType::FootnoteDefinition);
  ASSERT_EQ(second->type, NodeType::FootnoteDefinition);
  EXPECT_EQ(first->identifier(), "abc");
  EXPECT_EQ(first->label(), "ABC");
  EXPECT_EQ(second->identifier(), "abc");
  EXPECT_EQ(second->label(), "abc");
  const Node* call = node_at(parsed.root, {2, 1});
  ASSERT_NE(call, nullptr);
  EXPECT_EQ(call->type, NodeType::FootnoteReference);
  EXPECT_EQ(call->identifier(), "abc");
}

// The last two rows differ by a blank line. After one, an unindented "y" starts a new paragraph
// outside the definition. Without one it is a lazy continuation of the paragraph still open
// inside.
TEST(FootnoteDefinitionTest, WhatIsNotADefinition) {
  const OutlineCase cases[] = {
      {"no colon", "[^a] text\n", "root(paragraph(text))"},
      // Not footnotes, but still CommonMark link reference definitions (label "^", "^a b").
      {"empty label", "[^]: text\n", "root(definition)"},
      {"space in the label", "[^a b]: text\n", "root(definition)"},
      {"unindented line ends it", "[^a]: x\n\ny\n", "root(footnoteDefinition(paragraph(text)) paragraph(text))"},
      {"lazy line continues its paragraph", "[^a]: x\ny\n", "root(footnoteDefinition(paragraph(text)))"},
  };
  expect_outlines(std::begin(cases), std::end(cases), markdown_settings());
}

// The state has three values: nothing for an ordinary item, false for an open task and true for a
// done one. The marker counts only at the start of the item's text, with a space, "x" or "X"
// between the brackets, and with whitespace and then some content after it. A line ending will do
// as that whitespace. Where it counts, the marker and the whitespace leave the text; otherwise the
// text keeps every character.
TEST(TaskListItemTest, CheckedStateAndMarkerRemoval) {
  struct Case {
    const char* markdown;
    std::optional<bool> checked;
    const char* text;
  } cases[] = {
      {"- [ ] open\n", false, "open"},
      {"- [x] done\n", true, "done"},
      {"- [X] done\n", true, "done"},
      {"1. [x]\ttab\n", true, "tab"},
      {"- [x]\n  next line\n", true, "next line"},
      {"- [x]done\n", std::nullopt, "[x]done"},
      {"- [x]\n", std::nullopt, "[x]"},
      {"- [-] other\n", std::nullopt, "[-] other"},
      {"- text [x] later\n", std::nullopt, "text [x] later"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    auto parsed = parse_document(c.markdown);
    const Node* item = node_at(parsed.root, {0, 0});
    ASSERT_NE(item, nullptr);
    ASSERT_EQ(item->type, NodeType::ListItem);
    EXPECT_EQ(item->checked(), c.checked);
    // This path starts from the item: its first paragraph, then that paragraph's first text.
    const Node* text = node_at(item, {0, 0});
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->value(), c.text);
  }
  // Only the item's first paragraph; and not without the switch.
  auto later = parse_document("- a\n\n  [x] b\n");
  EXPECT_FALSE(node_at(later.root, {0, 0})->checked().has_value());
  ParseSettings off = markdown_settings();
  off.constructs.gfm_task_list_item = false;
  auto plain = parse_document("- [x] a\n", off);
  EXPECT_FALSE(node_at(plain.root, {0, 0})->checked().has_value());
}

// An item is spread when a blank line separates its own direct children. The list is spread when a
// blank line lies between its items or when one of the items is spread. The two can differ: "- a",
// blank, "- b" makes the list spread but neither item. Blank lines inside code, inside a nested
// list or at the very end leave both unchanged.
TEST(ListTest, SpreadOfListsAndItems) {
  struct Case {
    const char* markdown;
    bool list_spread;
    std::vector<bool> item_spread;
  } cases[] = {
      {"- a\n- b\n", false, {false, false}},
      {"- a\n\n- b\n", true, {false, false}},         // items separated by a blank line
      {"- a\n\n  b\n- c\n", true, {true, false}},     // blocks in one item separated by a blank line
      {"- a\n  - b\n\n  - c\n", false, {false}},      // the blank line belongs to the inner list
      {"- a\n-\n- c\n", false, {false, false, false}},
      {"- ```\n  x\n\n  ```\n- b\n", false, {false, false}},  // a blank line inside code does not count
      {"- a\n\n", false, {false}},                   // a trailing blank line does not count
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    auto parsed = parse_document(c.markdown);
    const Node* list = node_at(parsed.root, {0});
    ASSERT_EQ(list->type, NodeType::List);
    EXPECT_EQ(list->spread, c.list_spread);
    // Comes before the loop so that a wrong number of items ends the test instead of running past
    // the children.
    ASSERT_EQ(list->children().size(), c.item_spread.size());
    for (std::size_t i = 0; i < c.item_spread.size(); ++i) EXPECT_EQ(list->children()[i]->spread, c.item_spread[i]) << i;
  }
  auto inner = parse_document("- a\n  - b\n\n  - c\n");
  // The path goes to the first item's second child, the nested list after the paragraph "a". The
  // blank line that did not count for the outer list counts here.
  EXPECT_TRUE(node_at(inner.root, {0, 0, 1})->spread);
}

// A change of marker starts a new list even without a blank line, so "- c" and "+ d" are two
// lists. Only the ordered list has a start, taken from its first number; the 4 on the second item
// is not looked at here. On a bullet list the start is absent rather than 0.
TEST(ListTest, OrderedStartAndKinds) {
  auto parsed = parse_document("3. a\n4. b\n\n- c\n+ d\n");
  ASSERT_EQ(outline(parsed.root), "root(list(listItem(paragraph(text)) listItem(paragraph(text))) "
                                  "list(listItem(paragraph(text))) list(listItem(paragraph(text))))");
  const Node* ordered = node_at(parsed.root, {0});
  EXPECT_TRUE(ordered->ordered);
  EXPECT_EQ(ordered->start(), 3u);
  EXPECT_FALSE(node_at(parsed.root, {1})->ordered);
  EXPECT_FALSE(node_at(parsed.root, {1})->start().has_value());
}

// The first word of the info string is the lang and the rest, trimmed at both ends, is the meta.
// With only one word, the meta is absent and not empty. Backslash escapes and character references
// are resolved in both, so "c\+\+ &amp; more" gives "c++" and "& more". Indented code drops the
// blank lines at its end but keeps those in the middle.
TEST(CodeTest, InfoStringGivesLangAndMetaWithEscapesResolved) {
  struct Case {
    const char* markdown;
    std::optional<std::string_view> lang;
    std::optional<std::string_view> meta;
    const char* value;
  } cases[] = {
      {"```js\nx\n```\n", "js", std::nullopt, "x"},
      {"```  js   title=\"a b\"  \nx\n```\n", "js", "title=\"a b\"", "x"},
      {"~~~ c\\+\\+ &amp; more\n~~~\n", "c++", "& more", ""},
      {"```\n\n```\n", std::nullopt, std::nullopt, ""},
      {"  ```\n  a\n b\n    c\n  ```\n", std::nullopt, std::nullopt, "a\nb\n  c"},
      {"    x\n\n    y\n\n\n", std::nullopt, std::nullopt, "x\n\ny"},
      {">\t\tcode\n", std::nullopt, std::nullopt, "  code"},
  };
  // The row with tabs shows the column arithmetic. After ">" the first tab covers columns 1 to 3,
  // and the quote takes one of them. The second tab adds four, which makes six. Indented code
  // takes four, and the two that are left become spaces in the value.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    auto parsed = parse_document(c.markdown);
    const Node* code = parsed.root->children().empty() ? nullptr : parsed.root->children()[0];
    // One row has its code inside a block quote, so the quote is stepped through to reach the node
    // under test.
    if (code && code->type == NodeType::Blockquote) code = code->children()[0];
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(code->type, NodeType::Code);
    EXPECT_EQ(code->lang(), c.lang);
    EXPECT_EQ(code->meta(), c.meta);
    EXPECT_EQ(code->value(), c.value);
  }
}

// The delimiter row fixes the number of columns, and each colon marks the side to align to. The
// table's children are the header and the two body rows, as the delimiter row leaves no node. The
// rows of two and five cells show how each kind of mismatch with the four columns is treated.
TEST(TableTest, AlignmentCellsAndWhatIsNoTable) {
  auto parsed = parse_document("| a | b | c | d |\n|:--|--:|:-:|---|\n| 1 | 2 |\n| 1 | 2 | 3 | 4 | 5 |\n");
  const Node* table = node_at(parsed.root, {0});
  ASSERT_EQ(table->type, NodeType::Table);
  ASSERT_EQ(table->align().size(), 4u);
  EXPECT_EQ(table->align()[0], Align::Left);
  EXPECT_EQ(table->align()[1], Align::Right);
  EXPECT_EQ(table->align()[2], Align::Center);
  EXPECT_EQ(table->align()[3], Align::None);
  ASSERT_EQ(table->children().size(), 3u);
  EXPECT_EQ(table->children()[1]->children().size(), 2u);  // short rows are not padded in the tree
  EXPECT_EQ(table->children()[2]->children().size(), 4u);  // excess cells are dropped

  // A table needs a delimiter row with as many cells as the header and at least one pipe in the
  // two lines. The rows with a lone pipe mark the limit of what a body row is: "|" by itself has
  // no cell and ends the table, while "| |" holds one empty cell and continues it. After the lone
  // pipe, "| c |" joins the new paragraph, since no delimiter row follows it.
  const OutlineCase cases[] = {
      {"header and delimiter cell counts differ", "| a | b |\n| - |\n", "root(paragraph(text))"},
      {"no pipe anywhere is a setext heading", "a\n---\n", "root(heading(text))"},
      {"one pipe in the header is enough", "a |\n---\n", "root(table(tableRow(tableCell(text))))"},
      {"paragraph lines before the header stay a paragraph", "intro\n| a |\n| - |\n",
       "root(paragraph(text) table(tableRow(tableCell(text))))"},
      {"a block quote ends the table", "| a |\n| - |\n| b |\n> c\n",
       "root(table(tableRow(tableCell(text)) tableRow(tableCell(text))) blockquote(paragraph(text)))"},
      {"a blank line ends the table", "| a |\n| - |\n\nb\n", "root(table(tableRow(tableCell(text))) paragraph(text))"},
      {"empty cells", "| a | b |\n| - | - |\n| | |\n",
       "root(table(tableRow(tableCell(text) tableCell(text)) tableRow(tableCell tableCell)))"},
      {"not a delimiter row", "| a |\n| x |\n", "root(paragraph(text))"},
      {"a lone pipe is no row: it ends the table and starts a paragraph", "| a |\n| - |\n| b |\n |\t\n| c |\n",
       "root(table(tableRow(tableCell(text)) tableRow(tableCell(text))) paragraph(text))"},
      {"a pipe around one empty cell is a row", "| a |\n| - |\n| |\n",
       "root(table(tableRow(tableCell(text)) tableRow(tableCell)))"},
      {"a lone pipe ends a table in a block quote", "> | a |\n> | - |\n> |\n",
       "root(blockquote(table(tableRow(tableCell(text))) paragraph(text)))"},
  };
  expect_outlines(std::begin(cases), std::end(cases), markdown_settings());
  ParseSettings off = markdown_settings();
  off.constructs.gfm_table = false;
  auto plain = parse_document("| a |\n| - |\n", off);
  // Without the switch both lines are one paragraph, and its text takes in the pipes and dashes.
  EXPECT_EQ(outline(plain.root), "root(paragraph(text))");
}

// With indented code off, four or more columns of indentation no longer mean anything special, so
// a heading or a closing fence may be indented freely. With HTML off as well, "<div>" is read as
// text and the "*x*" between the tags becomes emphasis.
TEST(ConstructSwitchTest, MarkdownAndMdxBaseSets) {
  ParseSettings mdx;
  mdx.constructs = mdx_constructs();
  mdx.constructs.mdx_esm = false;  // the MDX constructs themselves are not what this test is about
  mdx.constructs.mdx_expression_flow = false;
  mdx.constructs.mdx_expression_text = false;
  mdx.constructs.mdx_jsx_flow = false;
  mdx.constructs.mdx_jsx_text = false;
  ParseSettings markdown = markdown_settings();
  struct Case {
    const char* name;
    const char* markdown;
    const char* as_markdown;
    const char* as_mdx;
  } cases[] = {
      {"indented code", "    code\n", "root(code)", "root(paragraph(text))"},
      {"indentation no longer blocks other starts", "     # heading\n", "root(code)", "root(heading(text))"},
      {"indented fence closes", "```\nx\n     ```\n", "root(code)", "root(code)"},
      {"html block", "<div>\n*x*\n</div>\n", "root(html)", "root(paragraph(text emphasis(text) text))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(outline(parse_document(c.markdown, markdown).root), c.as_markdown);
    EXPECT_EQ(outline(parse_document(c.markdown, mdx).root), c.as_mdx);
  }
  // In MDX the indented fence closes the block: nothing of it stays as content.
  auto fenced = parse_document("```\nx\n     ```\n", mdx);
  // The outline is the same under both settings, so the value has to show the difference. In
  // Markdown a fence indented by five columns is too deep to close and would be part of the code.
  EXPECT_EQ(node_at(fenced.root, {0})->value(), "x");
}

// The pointer to member lets each row name the one switch it turns off. The expected outline is
// mostly a plain paragraph. For fenced code it holds inline code instead, because the two runs of
// three backticks still pair up as a code span around "a".
TEST(ConstructSwitchTest, EachBlockConstructOffIsParagraphText) {
  struct Case {
    const char* name;
    bool Constructs::*construct;
    const char* markdown;
    const char* outline;
  } cases[] = {
      {"heading_atx", &Constructs::heading_atx, "# a\n", "root(paragraph(text))"},
      {"heading_setext", &Constructs::heading_setext, "a\n===\n", "root(paragraph(text))"},
      {"code_fenced", &Constructs::code_fenced, "```\na\n```\n", "root(paragraph(inlineCode))"},
      {"block_quote", &Constructs::block_quote, "> a\n", "root(paragraph(text))"},
      {"list_item", &Constructs::list_item, "- a\n", "root(paragraph(text))"},
      {"thematic_break", &Constructs::thematic_break, "***\n", "root(paragraph(text))"},
      {"definition", &Constructs::definition, "[a]: /b\n", "root(paragraph(text))"},
      // Without footnotes the line is a link reference definition of the label "^a".
      {"gfm_footnote_definition", &Constructs::gfm_footnote_definition, "[^a]: b\n", "root(definition)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The settings are made anew for each row, so that a switch turned off in one does not stay
    // off in the next.
    ParseSettings settings = markdown_settings();
    settings.constructs.*c.construct = false;
    EXPECT_EQ(outline(parse_document(c.markdown, settings).root), c.outline);
  }
}

// U+0000 and invalid UTF-8 pass through as the document has them (the pipeline
// carries them to its outputs unchanged; nothing downstream treats NUL as an end).
// The leaves are queued as the block pass closes them and parsed once every
// definition is known: thousands of them, of every kind, each get their own
// inline content, in order, the definition at the end reaching all of them.
TEST(ContentTest, EveryLeafOfALongDocumentGetsItsOwnInlineContent) {
  // The document is built in a fixed pattern, so that a block's position tells what it must
  // contain: the table at 0, then a paragraph, a heading and a list for each group, and the
  // definition last. That makes 1 + 3 * 3000 + 1 = 9002 blocks.
  constexpr std::size_t kGroups = 3000;
  std::string document = "| a | b |\n|---|---|\n| c0 [x] | d0 |\n\n";
  for (std::size_t i = 0; i < kGroups; ++i) {
    std::string n = std::to_string(i);
    document += "p" + n + " [x]\n\n# h" + n + "\n\n- i" + n + "\n\n";
  }
  document += "[x]: /u\n";
  Parsed parsed = parse_document(document);
  ASSERT_NE(parsed.root, nullptr);
  const auto& blocks = parsed.root->children();
  ASSERT_EQ(blocks.size(), 1 + 3 * kGroups + 1);  // the table, the groups, the definition
  // The table's second row, first cell. It should hold the text "c0" and a reference that resolves
  // through the definition at the far end.
  const Node* cell = node_at(parsed.root, {0, 1, 0});
  ASSERT_NE(cell, nullptr);
  ASSERT_EQ(cell->children().size(), 2u);
  EXPECT_EQ(cell->children()[1]->type, NodeType::LinkReference);
  for (std::size_t i = 0; i < kGroups; ++i) {
    SCOPED_TRACE(i);
    std::string n = std::to_string(i);
    // Group i starts at block 1 + 3 * i, so group 2 has its paragraph at 7, its heading at 8 and
    // its list at 9. The number in each text shows that no leaf received the content of another.
    const Node* paragraph = blocks[1 + 3 * i];
    ASSERT_EQ(paragraph->children().size(), 2u);
    EXPECT_EQ(paragraph->children()[0]->value(), "p" + n + " ");
    EXPECT_EQ(paragraph->children()[1]->type, NodeType::LinkReference);
    const Node* heading = blocks[2 + 3 * i];
    ASSERT_EQ(heading->children().size(), 1u);
    EXPECT_EQ(heading->children()[0]->value(), "h" + n);
    // From the list down through its item and paragraph to the text.
    const Node* item_text = node_at(blocks[3 + 3 * i], {0, 0, 0});
    ASSERT_NE(item_text, nullptr);
    EXPECT_EQ(item_text->value(), "i" + n);
  }
}

TEST(ContentTest, NulAndInvalidUtf8PassThrough) {
  // The NUL is inside the data, so the length has to be given explicitly here and for the expected
  // values below; a plain C string would end at the first one. The minus one leaves out the
  // terminator that the literal adds.
  static const char kDocument[] = "a\0b\n\n```\nc\0\n```\n\n\xff\xfe x\n";
  auto parsed = parse_document(std::string(kDocument, sizeof kDocument - 1));
  ASSERT_EQ(outline(parsed.root), "root(paragraph(text) code paragraph(text))");
  EXPECT_EQ(node_at(parsed.root, {0, 0})->value(), std::string("a\0b", 3));
  EXPECT_EQ(node_at(parsed.root, {1})->value(), std::string("c\0", 2));
  EXPECT_EQ(node_at(parsed.root, {2, 0})->value(), "\xff\xfe x");
  // The text after the NUL still maps to its document bytes.
  EXPECT_EQ(node_at(parsed.root, {0, 0})->position.end.offset, 3u);

  // A text that ends in a U+0000 ends just past it, where the next node begins.
  struct Case {
    const char* name;
    std::string markdown;
    std::vector<std::size_t> text_path;
    std::vector<std::size_t> next_path;
    // The offset just past the NUL, where the text must end. In "a\0<b>" the text covers bytes 0
    // and 1, so the boundary is 2.
    std::uint32_t boundary;
  } cases[] = {
      {"before emphasis", std::string("\0*a*\n", 5), {0, 0}, {0, 1}, 1},
      {"before inline html", std::string("a\0<b>\n", 6), {0, 0}, {0, 1}, 2},
      {"in a table cell", std::string("| a\0 | *b* |\n|-|-|\n", 19), {0, 0, 0, 0}, {0, 0, 1, 0}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto nul = parse_document(c.markdown);
    const Node* text = node_at(nul.root, c.text_path);
    const Node* next = node_at(nul.root, c.next_path);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(text->position.end.offset, c.boundary);
    // Not an equality, because in the table the next node is in another cell: the text ends at 4,
    // and the emphasis starts at 7 after a space, the pipe and another space.
    EXPECT_GE(next->position.start.offset, c.boundary);
  }
}

// LF, CRLF and a lone CR must all give the same tree. The values are joined by "\n" whichever
// ending the document uses. Doubling the ending after "c" makes the blank line.
TEST(ContentTest, LineEndingsOfEveryKindSeparateLines) {
  for (const char* ending : {"\n", "\r\n", "\r"}) {
    // Prints the ending in escaped form, as a raw carriage return would be invisible in the
    // failure message.
    SCOPED_TRACE(testing::PrintToString(ending));
    std::string e = ending;
    auto parsed = parse_document("# a" + e + "b" + e + "c" + e + e + "```" + e + "x" + e + "y" + e + "```" + e);
    ASSERT_EQ(outline(parsed.root), "root(heading(text) paragraph(text) code)");
    EXPECT_EQ(node_at(parsed.root, {1, 0})->value(), "b\nc");
    EXPECT_EQ(node_at(parsed.root, {2})->value(), "x\ny");
  }
}

// Lines that go on with open fenced code or a paragraph, at the top level and in
// list items: each keeps the columns its containers and the fence leave it.
TEST(ContentTest, ContinuationLinesKeepTheColumnsTheirContainersLeave) {
  // Each line first loses the columns of its container and then, in fenced code, up to the indent
  // of the opening fence. With a fence indented by two, "   a" keeps one space and " b" keeps
  // none. In "- ```" the item takes two columns, so a tab reaching column 4 leaves two spaces. A
  // line with too little indentation ends the item and the code in it, while an open paragraph
  // takes such a line in as a lazy continuation.
  struct Case {
    const char* markdown;
    const char* outline;
    std::vector<std::size_t> path;  // to the code, or to the paragraph's text
    const char* value;
  } cases[] = {
      {"  ```\n   a\n b\n\n    \n  ```\n", "root(code)", {0}, " a\nb\n\n  "},  // the fence's indent comes off
      {"```\n\tx\n  y \n```\n", "root(code)", {0}, "\tx\n  y "},
      {"- ```\n  a\n\n    b\n  ```\n", "root(list(listItem(code)))", {0, 0, 0}, "a\n\n  b"},
      {"- ```\n  a\n      \n  b\n  ```\n", "root(list(listItem(code)))", {0, 0, 0}, "a\n\nb"},  // blank: all of it
      {"- ```\n\tx\n  ```\n", "root(list(listItem(code)))", {0, 0, 0}, "  x"},  // what the item leaves of a tab
      {"- ```\n  a\nb\n", "root(list(listItem(code)) paragraph(text))", {0, 0, 0}, "a"},
      {"- ```\n  a\n   ```\nb\n", "root(list(listItem(code)) paragraph(text))", {0, 0, 0}, "a"},
      {"1. ```\n   a\n  b\n", "root(list(listItem(code)) paragraph(text))", {0, 0, 0}, "a"},
      {"- a\n  b\nc\n     d\n", "root(list(listItem(paragraph(text))))", {0, 0, 0, 0}, "a\nb\nc\nd"},
      {"a\n    b\n\tc\n", "root(paragraph(text))", {0, 0}, "a\nb\nc"},
      {"- a\n  - b\n", "root(list(listItem(paragraph(text) list(listItem(paragraph(text))))))", {0, 0, 0, 0}, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    auto parsed = parse_document(c.markdown);
    // Checked first, because the path in the next lines only makes sense in a tree of this shape.
    ASSERT_EQ(outline(parsed.root), c.outline);
    ASSERT_NE(node_at(parsed.root, c.path), nullptr);
    EXPECT_EQ(node_at(parsed.root, c.path)->value(), c.value);
  }
  // Without indented code, an indented fence still closes, and indented lines go on with a paragraph.
  ParseSettings mdx = gfm_settings(mdx_constructs());
  auto closed = parse_document("```\na\n      ```\nb\n    c\n", mdx);
  // The fence indented by six columns closes the code, so "b" begins a paragraph. The four spaces
  // before "c" are dropped from its text.
  ASSERT_EQ(outline(closed.root), "root(code paragraph(text))");
  EXPECT_EQ(node_at(closed.root, {0})->value(), "a");
  EXPECT_EQ(node_at(closed.root, {1, 0})->value(), "b\nc");
}

// A line under a paragraph that starts like a block start but is none goes on
// with the paragraph; one that is a block start interrupts it.
TEST(ContentTest, LinesThatLookLikeBlockStartsUnderAParagraph) {
  // The first row gathers lines that only resemble a block start: "#b", "-e" and "+f" lack the
  // space after the marker, "``c``" has too few backticks for a fence, and "2024 i" has no
  // delimiter after the number. Among real starts, "---" under text becomes a setext underline and
  // not a thematic break, while "***" has no such second meaning and interrupts. A delimiter row
  // turns the line above it into a table header.
  struct Case {
    const char* markdown;
    const char* outline;
  } cases[] = {
      {"a\n#b\n``c``\n*d*\n-e\n+f\n_g_\n[h]\n2024 i\n~~j~~\n", "root(paragraph(text inlineCode text emphasis(text) "
                                                               "text emphasis(text) text delete(text)))"},
      {"a\n# b\n", "root(paragraph(text) heading(text))"},
      {"a\n```\nx\n", "root(paragraph(text) code)"},
      {"a\n* b\n", "root(paragraph(text) list(listItem(paragraph(text))))"},
      {"a\n- b\n", "root(paragraph(text) list(listItem(paragraph(text))))"},
      {"a\n1. b\n", "root(paragraph(text) list(listItem(paragraph(text))))"},
      {"a\n2. b\n", "root(paragraph(text))"},  // only a list starting at 1 interrupts
      {"a\n***\n", "root(paragraph(text) thematicBreak)"},
      {"a\n---\n", "root(heading(text))"},
      {"a | b\n-:|:-\n", "root(table(tableRow(tableCell(text) tableCell(text))))"},
      {"a\n[^1]: b\n", "root(paragraph(text) footnoteDefinition(paragraph(text)))"},
      {"a\n> b\n", "root(paragraph(text) blockquote(paragraph(text)))"},
      {"- a\n\n  b\n", "root(list(listItem(paragraph(text) paragraph(text))))"},
      {"a\n\nb\n\n", "root(paragraph(text) paragraph(text))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.markdown);
    EXPECT_EQ(outline(parse_document(c.markdown).root), c.outline);
  }
  auto spread = parse_document("- a\n\n  b\n");
  EXPECT_TRUE(node_at(spread.root, {0, 0})->spread);
  ParseSettings mdx = gfm_settings(mdx_constructs());
  // An import is recognised at the start of a block, but under an open paragraph the same kind of
  // line is only more text.
  EXPECT_EQ(outline(parse_document("import a from 'a'\n\nindent\n", mdx).root), "root(mdxjsEsm paragraph(text))");
  EXPECT_EQ(outline(parse_document("a\nimport b from 'b'\n", mdx).root), "root(paragraph(text))");
}

}  // namespace
}  // namespace vellum::markdown
