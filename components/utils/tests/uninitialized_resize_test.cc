#include "utils/uninitialized_resize.h"

#include <gtest/gtest.h>

#include <string>

namespace vellum {
namespace {

// What a writer does: grow, write every byte given, cut to what it wrote.
TEST(ResizeUninitialized, KeepsTheWrittenBytesAcrossGrowth) {
  for (std::size_t start : {std::size_t(0), std::size_t(5), std::size_t(100)}) {
    SCOPED_TRACE(start);
    std::string text(start, 'a');
    std::string expected = text;
    std::size_t used = text.size();
    // From the short string's own buffer to several reallocations.
    for (std::size_t step : {std::size_t(3), std::size_t(40), std::size_t(1000), std::size_t(70000)}) {
      text.resize(used);
      std::size_t length = resize_uninitialized(text, used + step);
      ASSERT_EQ(length, text.size());
      ASSERT_GE(length, used + step);
      ASSERT_EQ(text.compare(0, used, expected), 0);
      for (std::size_t i = 0; i < step; ++i) text[used + i] = static_cast<char>('b' + i % 20);
      for (std::size_t i = 0; i < step; ++i) expected.push_back(static_cast<char>('b' + i % 20));
      used += step;
    }
    text.resize(used);
    EXPECT_EQ(text, expected);
  }
}

TEST(ResizeUninitialized, NeverShortens) {
  std::string text = "already long enough";
  EXPECT_GE(resize_uninitialized(text, 3), std::string("already long enough").size());
  EXPECT_EQ(text.substr(0, 19), "already long enough");
}

}  // namespace
}  // namespace vellum
