#include "utils/mapped_text.h"

#include <gtest/gtest.h>

#include "utils/testing/resident_pages.h"

#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace vellum {
namespace {

constexpr std::size_t kMiB = std::size_t(1) << 20;

using testing::resident_pages;

// Writes `text` through grow/capacity as a writer does, a step at a time.
void write(MappedText& out, const std::string& text, std::size_t step) {
  std::size_t size = 0;
  while (size < text.size()) {
    const std::size_t n = std::min(step, text.size() - size);
    if (out.capacity() - size < n) out.grow(size + n);
    ASSERT_GE(out.capacity(), size + n);
    std::memcpy(out.data() + size, text.data() + size, n);
    size += n;
  }
  out.finish(size);
}

std::string pattern(std::size_t bytes) {
  std::string text(bytes, '\0');
  for (std::size_t i = 0; i < bytes; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 4096) % 26);
  return text;
}

TEST(MappedText, TakesTheWrittenPagesOfFreeBlocksAndGivesBackWhatItDidNotWrite) {
  ArenaBlocks blocks;
  { Arena(blocks, 256).copy(std::string(6 * kMiB, 'x')); }  // blocks of 1, 2 and 4 MiB, written
  const std::string text = pattern(3 * kMiB + 77);
  MappedText out(blocks, kMiB, 16 * kMiB);
  out.grow(text.size());
  // The room was filled with pages already written, before the text is.
  EXPECT_EQ(resident_pages(out.data(), text.size()), (text.size() + 4095) / 4096);
  EXPECT_EQ(resident_pages(out.data() + 8 * kMiB, 8 * kMiB), 0u);  // never reached: address space only
  write(out, text, 4000);
  ASSERT_EQ(out.view(), text);
  // What was moved in beyond the text goes back to the blocks: an arena
  // takes it without mapping fresh memory, and the text is untouched.
  Arena after(blocks, 256);
  std::string_view again = after.copy(std::string(kMiB / 2, 'y'));
  EXPECT_FALSE(after.contains(out.data()) || after.contains(out.data() + out.size() - 1));
  EXPECT_EQ(again, std::string(kMiB / 2, 'y'));
  EXPECT_EQ(out.view(), text);
}

TEST(MappedText, GrowsPastItsRoomKeepingTheText) {
  // Room smaller than the text, with pages of several blocks moved in (a
  // mapping the system cannot grow in place) and without any blocks.
  for (bool with_blocks : {true, false}) {
    ArenaBlocks blocks;
    if (with_blocks) Arena(blocks, 256).copy(std::string(3 * kMiB, 'x'));
    const std::string text = pattern(5 * kMiB + 4097);
    MappedText out(blocks, kMiB, kMiB);
    write(out, text, 100000);
    EXPECT_EQ(out.view(), text) << with_blocks;
  }
}

TEST(MappedText, ReleasedMappingOutlivesTheTextAndMovesKeepIt) {
  ArenaBlocks blocks;
  MappedText out(blocks, 4096, 4096);
  write(out, "abc", 3);
  MappedText moved = std::move(out);
  EXPECT_FALSE(out.mapped());
  EXPECT_EQ(moved.view(), "abc");
  auto [data, bytes] = moved.release();
  EXPECT_FALSE(moved.mapped());
  EXPECT_EQ(std::string_view(data, 3), "abc");
  ArenaBlocks::free_handed_over(data, bytes);
}

}  // namespace
}  // namespace vellum
