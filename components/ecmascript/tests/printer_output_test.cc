// The printer's growing text: every kind and size of write, across the blocks
// it is given its room in, ends as the same text std::string's own appends make.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "printer_output.h"

namespace vellum::ecmascript::printer_detail {
namespace {

// Writes a long run of texts of every length up to 40 (the short copies'
// edges lie at 3, 4, 7, 8 and 16), single bytes, fills and texts written
// through the caller's pointer into both.
void write_both(Output& out, std::string& expected, std::size_t total) {
  std::string source;
  for (int i = 0; i < 64; ++i) source.push_back(static_cast<char>('A' + i % 58));
  std::uint32_t state = 12345;
  auto next = [&] {
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7FFF;
  };
  while (expected.size() < total) {
    switch (next() % 5) {
      case 0: {
        std::size_t at = next() % 20, n = next() % 41;
        out.append(source.data() + at, n);
        expected.append(source.data() + at, n);
        break;
      }
      case 1: {
        std::string_view text(source.data() + next() % 30, next() % 33);
        out.append(text);
        expected.append(text);
        break;
      }
      case 2: {
        char c = static_cast<char>('a' + next() % 26);
        out.push_back(c);
        expected.push_back(c);
        break;
      }
      case 3: {
        // Written through the caller's own pointer: a quoted text.
        std::string_view text(source.data() + next() % 20, next() % 41);
        char* to = out.begin_write(text.size() + 2);
        *to++ = '"';
        to = Output::put(to, text);
        *to++ = '"';
        out.end_write(to);
        expected.append(1, '"').append(text).append(1, '"');
        break;
      }
      default: {
        std::size_t count = next() % 13;
        out.append(count, ' ');
        expected.append(count, ' ');
        break;
      }
    }
    ASSERT_EQ(out.size(), expected.size());
    if (!expected.empty()) {
      ASSERT_EQ(out.back(), expected.back());
    }
  }
}

TEST(PrinterOutput, WritesEndAsTheSameText) {
  struct Row {
    std::string initial;
    std::size_t reserved;
  } rows[] = {
      {"", 0},
      {"", 16 * 1024},
      {"kept before", 0},
      {std::string(40000, 'k'), 0},  // longer than a block already
      {"", 1 << 20},                 // a generous reservation is written into as it is
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.initial.size() << " " << row.reserved);
    std::string text = row.initial;
    text.reserve(row.reserved);
    std::string expected = row.initial;
    {
      Output out(text);
      EXPECT_EQ(out.size(), row.initial.size());
      EXPECT_EQ(out.empty(), row.initial.empty());
      write_both(out, expected, 100 * 1024);
    }
    EXPECT_EQ(text.size(), expected.size());
    EXPECT_EQ(text, expected);
  }
}

TEST(PrinterOutput, NothingWrittenLeavesTheText) {
  std::string text = "as it was";
  { Output out(text); }
  EXPECT_EQ(text, "as it was");
  std::string empty;
  {
    Output out(empty);
    out.append(std::string_view());
    out.append(0, ' ');
  }
  EXPECT_EQ(empty, "");
}

}  // namespace
}  // namespace vellum::ecmascript::printer_detail
