// Tables: head and body sections, alignment, padding, and the invariants.
#include "mdast_util_to_hast_support.h"

namespace vellum::testing {
namespace {

// The table's align list sets the column count. With three columns, the body row 1, 2 gains an
// empty centred td, and the row x, y, z, w loses its w. A row outside a table has no columns to
// follow, so its cells are neither aligned, padded nor cut.
TEST(MdastUtilToHastTables, HeadBodyAlignmentAndPadding) {
  Md m;
  // Shorthand for a cell holding one text.
  auto c = [&](std::string_view t) { return m.cell({m.text(t)}); };
  struct Case {
    const char* name;
    MdNode* tree;
    std::string expected;
  } cases[] = {
      {"head only", m.root({m.table({Align::None}, {m.row({c("h")})})}),
       R"(root(table("\n", thead("\n", tr("\n", th("h"), "\n"), "\n"), "\n")))"},
      {"alignment per column on th and td, padding and extra cells",
       m.root({m.table({Align::Left, Align::None, Align::Center},
                       {m.row({c("a"), c("b"), c("c")}), m.row({c("1"), c("2")}), m.row({c("x"), c("y"), c("z"), c("w")})})}),
       R"(root(table("\n", thead("\n", tr("\n", th{align="left"}("a"), "\n", th("b"), "\n", th{align="center"}("c"), "\n"), "\n"), "\n", )"
       R"(tbody("\n", tr("\n", td{align="left"}("1"), "\n", td("2"), "\n", td{align="center"}, "\n"), "\n", )"
       R"(tr("\n", td{align="left"}("x"), "\n", td("y"), "\n", td{align="center"}("z"), "\n"), "\n"), "\n")))"},
      {"right alignment and empty cells", m.root({m.table({Align::Right}, {m.row({m.cell({})}), m.row({})})}),
       R"(root(table("\n", thead("\n", tr("\n", th{align="right"}, "\n"), "\n"), "\n", tbody("\n", tr("\n", td{align="right"}, "\n"), "\n"), "\n")))"},
      {"a row on its own: td without align, one per child",
       m.root({m.jsx("X", {m.row({c("a"), c("b")})})}), R"(root(<X>(tr("\n", td("a"), "\n", td("b"), "\n"))))"},
      {"a cell on its own", m.root({m.jsx("X", {c("a")})}), R"(root(<X>(td("a"))))"},
  };
  // The trees of all rows were built by the one builder m while the array was initialised, so it
  // has to outlive this loop.
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    EXPECT_EQ(convert_to_text(m, k.tree), k.expected);
  }
}

TEST(MdastUtilToHastTables, SectionPositions) {
  Md m;
  MdNode* head = m.row({m.cell({})});
  MdNode* second = m.row({m.cell({})});
  MdNode* last = m.row({m.cell({})});
  MdNode* table = m.table({Align::None}, {head, second, last});
  // The body rows get known, distinct places, written as line, column and offset. The body section
  // has no node of its own in the Markdown tree, so its range must come from its rows: start 10
  // from the second row, end 24 from the last.
  second->position = {{2, 1, 10}, {2, 6, 15}};
  last->position = {{3, 1, 16}, {3, 9, 24}};
  hast::Node* root = convert(m, m.root({table}));
  const hast::Node& t = *root->children()[0];
  EXPECT_TRUE(same_position(t.position(), table));
  // Line feeds sit at the even indices and elements at the odd ones, so the head is child 1, the
  // body child 3, and the second body row child 3 of the body.
  const hast::Node& thead = *t.children()[1];
  const hast::Node& tbody = *t.children()[3];
  EXPECT_TRUE(same_position(thead.position(), head));
  ASSERT_TRUE(tbody.position());
  EXPECT_EQ(tbody.position()->start.offset, 10u);
  EXPECT_EQ(tbody.position()->end.offset, 24u);
  const hast::Node& tr = *tbody.children()[3];
  EXPECT_TRUE(same_position(tr.position(), last));
  EXPECT_TRUE(same_position(tr.children()[1]->position(), last->children()[0]));
}

TEST(MdastUtilToHastTables, PaddingCellsHaveNoPosition) {
  Md m;
  MdNode* table = m.table({Align::None, Align::None}, {m.row({m.cell({}), m.cell({})}), m.row({m.cell({})})});
  hast::Node* root = convert(m, m.root({table}));
  const hast::Node& tr = *root->children()[0]->children()[3]->children()[1];
  // Two columns give line feed, cell, line feed, cell, line feed. Index 1 is the cell from the
  // document and index 3 the padding, which has no source to point at.
  ASSERT_EQ(tr.children().size(), 5u);
  EXPECT_TRUE(tr.children()[1]->position());
  EXPECT_FALSE(tr.children()[3]->position());
}

// Each tree is made by a function, not in advance, so every case gets a fresh builder. The lambdas
// must stay without captures to convert to the plain function pointer.
TEST(MdastUtilToHastTables, BrokenTablesAreInternalErrors) {
  struct Case {
    const char* name;
    MdNode* (*build)(Md&);
    const char* message;
  } cases[] = {
      {"no rows", [](Md& m) { return m.table({Align::None}, {}); }, "expected a table to have a head row"},
      {"a non-row child",
       [](Md& m) { return m.table({Align::None}, {m.row({m.cell({})}), m.p({})}); }, "expected a table row in a table"},
      {"a non-cell child within the columns",
       [](Md& m) { return m.table({Align::None}, {m.row({m.p({})})}); }, "expected a table cell in a table row"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Md m;
    MdNode* tree = m.root({c.build(m)});
    Result<hast::Node*> result = mdast_util_to_hast(*tree, m.arena);
    ASSERT_FALSE(result.ok());
    // Searches for the message as a part, so text around it does not matter.
    EXPECT_NE(result.error().message.find(c.message), std::string::npos) << result.error().message;
    EXPECT_TRUE(result.error().has_place()) << result.error().message;
  }
}

}  // namespace
}  // namespace vellum::testing

namespace vellum::testing {
namespace {

// A wide head row over many one-cell rows would multiply the two; padding is
// bounded per document, so the HTML tree stays proportional to the input.
TEST(MdastUtilToHastTables, PaddingIsBoundedPerDocument) {
  Md m;
  const std::size_t columns = 10000;
  const std::size_t rows = 10000;
  MdNode* table = m.table({}, {});
  // The columns, cells and rows are appended in loops because the builder calls used elsewhere
  // take written-out lists.
  for (std::size_t i = 0; i < columns; ++i) markdown::mutable_align(m.arena, *table).push_back(m.arena, Align::None);
  MdNode* head = m.row({});
  for (std::size_t i = 0; i < columns; ++i) head->mutable_children().push_back(m.arena, m.cell({}));
  table->mutable_children().push_back(m.arena, head);
  for (std::size_t i = 0; i < rows; ++i) table->mutable_children().push_back(m.arena, m.row({m.cell({})}));
  hast::Node* root = convert(m, m.root({table}));
  const hast::Node& tbody = *root->children()[0]->children()[3];
  std::size_t total = 0;
  // The line feeds between rows are children of the body too, but have no children and add
  // nothing.
  for (const hast::Node* tr : tbody.children()) total += tr->children().size();
  // Every row keeps its own cell; the padding stays within the budget.
  EXPECT_GE(total, rows);
  // Each cell brings one line feed, hence the factor 2, and the last term leaves room for the line
  // feed that opens each row. The limit is 1,088,576 nodes, where padding every row in full would
  // give 10,000 times 20,001, about 200 million.
  EXPECT_LE(total, 2 * (rows + (std::size_t(1) << 19)) + 2 * rows);
  // Ordinary short rows are still padded.
  const hast::Node& first = *tbody.children()[1];
  // The first body row is padded to all 10,000 columns: 10,000 cells and 10,001 line feeds.
  EXPECT_EQ(first.children().size(), 2 * columns + 1);
}

}  // namespace
}  // namespace vellum::testing
