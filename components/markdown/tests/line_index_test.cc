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

// A line given as a hint, right or wrong or out of range, never changes the point.
TEST(LineIndex, HintedPointsEqualSearchedOnes) {
  for (const char* text : {"ab\ncd\r\nef\rg", "ab\n\n", ""}) {
    LineIndex index(text);
    const std::size_t size = std::string_view(text).size();
    for (std::size_t offset = 0; offset <= size + 1; ++offset) {
      for (std::size_t near = 0; near <= 6; ++near) {
        SCOPED_TRACE(testing::Message() << '"' << text << "\" offset " << offset << " near " << near);
        std::optional<Point> searched = index.point(offset);
        std::optional<Point> hinted = index.point(offset, near);
        ASSERT_EQ(hinted.has_value(), searched.has_value());
        if (!searched) continue;
        EXPECT_EQ(hinted->line, searched->line);
        EXPECT_EQ(hinted->column, searched->column);
        EXPECT_EQ(hinted->offset, searched->offset);
      }
    }
  }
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
