// Points of byte offsets, and messages placed by them.
#include <gtest/gtest.h>

#include "markdown/line_index.h"

namespace vellum::markdown {
namespace {

TEST(LineIndex, PointsCountLinesAfterEveryKindOfLineEnding) {
  LineIndex index("ab\ncd\r\nef\rg");
  struct Case {
    std::size_t offset;
    std::uint32_t line, column;
  };
  const Case cases[] = {{0, 1, 1}, {2, 1, 3}, {3, 2, 1}, {6, 2, 4}, {7, 3, 1}, {10, 4, 1}, {11, 4, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    std::optional<Point> point = index.point(c.offset);
    ASSERT_TRUE(point);
    EXPECT_EQ(point->line, c.line);
    EXPECT_EQ(point->column, c.column);
    EXPECT_EQ(point->offset, c.offset);
  }
  EXPECT_FALSE(index.point(12));  // past the end of the text
}

TEST(LineIndex, PlacedMessagesPutLineAndColumnInFrontOrZeroes) {
  LineIndex index("ab\ncd");
  EXPECT_EQ(index.placed_message(Diagnostic{"m", 4, 1}), "2:2: m");
  EXPECT_EQ(index.placed_message(Diagnostic{"m", 5, 0}), "2:3: m");  // the end of the text
  EXPECT_EQ(index.placed_message(Diagnostic{"m", 6, 0}), "0:0: m");  // past it
  EXPECT_EQ(index.placed_message(Diagnostic{"m"}), "0:0: m");        // no place
}

}  // namespace
}  // namespace vellum::markdown
