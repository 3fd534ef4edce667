#include "utils/arena.h"

#include <gtest/gtest.h>

#include "utils/testing/resident_pages.h"

#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace vellum {
namespace {

TEST(Arena, AllocationsAreAlignedAndDistinct) {
  Arena arena(256);
  char* a = static_cast<char*>(arena.allocate(3, 1));
  auto* b = arena.make<std::uint64_t>(7u);
  auto* c = arena.make<double>(1.5);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % alignof(std::uint64_t), 0u);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(c) % alignof(double), 0u);
  EXPECT_NE(static_cast<void*>(a), static_cast<void*>(b));
  EXPECT_EQ(*b, 7u);
  EXPECT_EQ(*c, 1.5);
}

TEST(Arena, LargeRequestsGetTheirOwnBlockAndCopiesSurvive) {
  Arena arena(256);
  std::string big(1 << 20, 'x');
  big[12345] = '\0';
  std::string_view copy = arena.copy(big);
  std::string_view small = arena.copy("abc");
  EXPECT_EQ(copy, big);
  EXPECT_EQ(small, "abc");
  EXPECT_GE(arena.bytes_reserved(), big.size());
  EXPECT_EQ(arena.concat("ab", "cd"), "abcd");
  EXPECT_TRUE(arena.copy("").empty());
}

TEST(Arena, KnowsItsOwnMemoryAndCanBeReleasedAndUsedAgain) {
  Arena arena(256);
  std::string_view copy = arena.copy(std::string(1000, 'a'));
  const char outside[] = "outside";
  EXPECT_TRUE(arena.contains(copy.data()));
  EXPECT_TRUE(arena.contains(copy.data() + copy.size() - 1));
  EXPECT_FALSE(arena.contains(outside));
  arena.release();
  EXPECT_EQ(arena.bytes_reserved(), 0u);
  EXPECT_FALSE(arena.contains(copy.data()));
  EXPECT_EQ(arena.copy("again"), "again");
}

TEST(ArenaBlocks, AReleasedArenaLendsItsMemoryToTheNext) {
  ArenaBlocks blocks;
  Arena first(blocks, 256);
  std::string_view last;
  for (int i = 0; i < 100; ++i) last = first.copy(std::string(1000, 'x'));  // several blocks, the largest last
  std::size_t reserved = first.bytes_reserved();
  first.release();
  Arena second(blocks, 256);
  // The next arena starts in the largest block the first one had: no new memory.
  EXPECT_EQ(second.copy("reused"), "reused");
  EXPECT_TRUE(second.contains(last.data()));
  EXPECT_LT(second.bytes_reserved(), reserved);
  // A request larger than any free block gets memory of its own.
  std::string_view big = second.copy(std::string(reserved * 2, 'y'));
  EXPECT_EQ(big.size(), reserved * 2);
  EXPECT_TRUE(second.contains(big.data()));
}

TEST(ArenaBlocks, TheLimitCountsTheMemoryOfAllArenasOnce) {
  ArenaBlocks blocks;
  blocks.set_limit(1 << 20);
  {
    Arena first(blocks, 256);
    first.copy(std::string(600 * 1024, 'a'));
    first.release();
    Arena second(blocks, 256);
    // Reused memory is not taken again: this fits in the block the first arena gave back.
    EXPECT_EQ(second.copy(std::string(500 * 1024, 'b')).size(), 500u * 1024);
    Arena third(blocks, 256);
    EXPECT_THROW(third.copy(std::string(600 * 1024, 'c')), std::bad_alloc);
  }
}

TEST(ArenaBlocks, AnArenaUsesEveryFreeBlockBeforeTakingMore) {
  // The first arena's blocks double from 4K to 128K; the second starts at
  // 128K and asks for ever larger blocks, but takes the smaller free ones
  // before any new one: a limit of what the first took holds its data.
  ArenaBlocks blocks;
  Arena first(blocks, 4096);
  for (int i = 0; i < 200; ++i) first.copy(std::string(1000, 'a'));
  std::size_t taken = first.bytes_reserved();
  first.release();
  blocks.set_limit(taken);
  Arena second(blocks, 128 * 1024);
  for (int i = 0; i < 150; ++i) EXPECT_EQ(second.copy(std::string(1000, 'b')).size(), 1000u);
  EXPECT_LE(second.bytes_reserved(), taken);
}

TEST(ArenaBlocks, ReleasingUnusedBlocksGivesThemBackSmallAndLarge) {
  ArenaBlocks blocks;
  blocks.set_limit(3 << 20);
  Arena first(blocks, 256);
  std::string_view small = first.copy(std::string(100 * 1024, 'a'));
  first.release();
  Arena second(blocks, 256);
  std::string_view large = second.copy(std::string(2 << 20, 'b'));  // mapped from the system
  second.release();
  blocks.release_unused();
  // Neither block is lent to the next arena...
  Arena third(blocks, 256);
  EXPECT_TRUE(third.contains(third.copy("again").data()));
  EXPECT_FALSE(third.contains(small.data()));
  EXPECT_FALSE(third.contains(large.data()));
  // ...nor counts against the limit: 2M + 100K + 2.5M would pass it.
  EXPECT_EQ(third.copy(std::string(2500 * 1024, 'c')).size(), 2500u * 1024);
}

// The pages of [memory, memory + bytes) that are resident: written before.
using testing::resident_pages;

TEST(ArenaBlocks, KeepingReleasedBlocksKeepsOnlyMappedOnesUpToTheAmount) {
  ArenaBlocks blocks;
  Arena first(blocks, 256);
  std::string_view small = first.copy(std::string(100 * 1024, 'a'));
  std::string_view large = first.copy(std::string(2 << 20, 'b'));
  first.release();
  blocks.release_unused(1);  // the mapped block is kept, the allocator's goes
  Arena second(blocks, 256);
  EXPECT_EQ(second.copy("again"), "again");
  EXPECT_TRUE(second.contains(large.data()));
  EXPECT_FALSE(second.contains(small.data()));
}

TEST(ArenaBlocks, HandingOverMovesTheWrittenPagesOfFreeBlocks) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t mib = std::size_t(1) << 20;
  ArenaBlocks blocks;
  std::string_view large;
  {
    Arena arena(blocks, 256);
    arena.copy(std::string(100 * 1024, 'a'));      // the allocator's: stays
    large = arena.copy(std::string(3 * mib, 'b'));  // mapped, every page written
  }
  // Part of the free block: its last pages move, the rest stays for an arena.
  const std::size_t bytes = 2 * mib + 123;
  void* part = blocks.hand_over(bytes);
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(resident_pages(part, bytes), (bytes + page - 1) / page);
  std::memset(part, 'p', bytes);
  {
    Arena arena(blocks, 256);
    std::string_view again = arena.copy(std::string(512 * 1024, 'c'));
    EXPECT_TRUE(arena.contains(again.data()));
    EXPECT_TRUE(arena.contains(large.data()));  // the block's first pages, which stayed
    EXPECT_FALSE(arena.contains(part));
  }
  // More than all the free blocks hold: the rest is fresh pages, and nothing
  // is left to lend.
  void* whole = blocks.hand_over(8 * mib);
  ASSERT_NE(whole, nullptr);
  EXPECT_GE(resident_pages(whole, 8 * mib), mib / page);
  EXPECT_LT(resident_pages(whole, 8 * mib), 8 * mib / page);
  std::memset(whole, 'w', 8 * mib);
  {
    Arena arena(blocks, 256);
    EXPECT_EQ(arena.copy(std::string(2 * mib, 'd')).size(), 2 * mib);
    EXPECT_FALSE(arena.contains(whole));
    EXPECT_FALSE(arena.contains(large.data()));
  }
  EXPECT_EQ(static_cast<const char*>(part)[bytes - 1], 'p');
  ArenaBlocks::free_handed_over(part, bytes);
  ArenaBlocks::free_handed_over(whole, 8 * mib);
}

TEST(ArenaBlocks, AHandOverMovesOnlyPagesInMemory) {
  // An arena's block of 8M of which it wrote a few bytes (its first step of
  // pages is populated, the rest never was): a hand-over moves the written
  // pages, not the block's untouched end, which would fault again as fresh.
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  const std::size_t mib = std::size_t(1) << 20;
  ArenaBlocks blocks;
  { Arena(blocks, 8 * mib).copy("a few bytes"); }
  void* memory = blocks.hand_over(2 * mib);
  EXPECT_EQ(resident_pages(memory, mib), mib / page);
  EXPECT_EQ(resident_pages(static_cast<char*>(memory) + mib, mib), 0u);
  std::memset(memory, 'm', 2 * mib);
  ArenaBlocks::free_handed_over(memory, 2 * mib);
}

TEST(ArenaBlocks, WhatAHandOverLeavesOfABlockIsFreedTheWayItWasTaken) {
  // A mapped block of 1.5M, of which 1M moves: the half left is smaller than
  // any block mapped, and must still be unmapped, not given to the allocator.
  const std::size_t mib = std::size_t(1) << 20;
  for (std::size_t bytes : {mib, mib + mib / 2 - 8192, std::size_t(1)}) {
    ArenaBlocks blocks;
    { Arena(blocks, 256).copy(std::string(mib + mib / 2, 'a')); }
    void* memory = blocks.hand_over(bytes);
    std::memset(memory, 'm', bytes);
    Arena after(blocks, 256);
    EXPECT_EQ(after.copy(std::string(4096, 'b')).size(), 4096u);
    ArenaBlocks::free_handed_over(memory, bytes);
  }
}

// A fresh mapped block's pages are taken as the arena reaches them, a step
// at a time: the end of an arena's last block, which it may never reach,
// costs nothing. The arena still uses the whole block, and so does the next
// arena given it.
TEST(ArenaBlocks, AnArenaTakesTheFreshPagesOfABlockAsItReachesThem) {
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  const std::size_t mib = std::size_t(1) << 20;
  ArenaBlocks blocks;
  Arena arena(blocks, 8 * mib);
  std::string_view first = arena.copy(std::string(mib, 'a'));
  auto page_at = [&](const char* byte) {
    return reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(byte) & ~(page - 1));
  };
  EXPECT_EQ(resident_pages(page_at(first.data()), mib), mib / page);
  EXPECT_EQ(resident_pages(page_at(first.data() + 3 * mib), 4 * mib), 0u);

  std::string_view second = arena.copy(std::string(6 * mib, 'b'));
  EXPECT_EQ(second.data(), first.data() + first.size());  // the same block, past where the first reached
  EXPECT_EQ(resident_pages(page_at(second.data() + mib), 4 * mib), 4 * mib / page);
  EXPECT_EQ(arena.bytes_reserved(), 8 * mib);
  EXPECT_EQ(first, std::string(mib, 'a'));
  EXPECT_EQ(second, std::string(6 * mib, 'b'));
  arena.release();

  Arena next(blocks, 256);
  std::string_view third = next.copy(std::string(8 * mib - 64 * 1024, 'c'));
  EXPECT_EQ(third.data(), first.data());  // the block given back, to its end
  EXPECT_EQ(third, std::string(8 * mib - 64 * 1024, 'c'));
  EXPECT_EQ(next.bytes_reserved(), 8 * mib);
}

TEST(ArenaBlocks, ABorrowedBlockIsLentToTheArenasOnceGivenBack) {
  const std::size_t bytes = 3 << 20;
  ArenaBlocks blocks;
  char* borrowed = static_cast<char*>(blocks.borrow(bytes));
  std::memset(borrowed, 'x', bytes);
  Arena before(blocks, 256);
  EXPECT_EQ(before.copy("first"), "first");
  EXPECT_FALSE(before.contains(borrowed));  // no arena has it while it is borrowed
  blocks.give_back(borrowed);
  Arena after(blocks, 256);
  EXPECT_EQ(after.copy(std::string(2 << 20, 'y')).size(), std::size_t(2) << 20);
  EXPECT_TRUE(after.contains(borrowed + bytes - 1));
  // One never given back goes with the blocks.
  std::memset(blocks.borrow(100), 'z', 100);
}

TEST(ArenaBlocks, AStageGrowingByALittleTakesOnlyWhatItNeedsOfALargeFreeBlock) {
  // A large document's block, given back by the stage before, is all that is
  // free: an arena asking for an 8 MB block to hold a few bytes takes a
  // mapped block's worth of it, and the next arena the rest, in the same pages.
  const std::size_t bytes = 24 << 20;
  ArenaBlocks blocks;
  char* borrowed = static_cast<char*>(blocks.borrow(bytes));
  std::memset(borrowed, 'x', bytes);
  blocks.give_back(borrowed);
  blocks.set_limit(bytes + 4096);  // no fresh block beyond the one given back
  Arena growing(blocks, 8 << 20);
  EXPECT_EQ(growing.copy("a few bytes"), "a few bytes");
  EXPECT_EQ(growing.bytes_reserved(), ArenaBlocks::kMappedBlockSize);
  Arena next(blocks, 256);
  const std::string large(20 << 20, 'y');
  std::string_view copied = next.copy(large);
  EXPECT_EQ(copied, large);
  EXPECT_TRUE(next.contains(borrowed + bytes - 1));
  EXPECT_FALSE(next.contains(borrowed));
  EXPECT_EQ(growing.copy("more"), "more");  // each keeps its own part
  EXPECT_EQ(copied.substr(copied.size() - 4), "yyyy");
}

TEST(ArenaBlocks, ABlockGivenBackInPartLendsOnlyThePagesWritten) {
  // Room for a text that may not fill it: only its start is written, and
  // what is lent afterwards is the block cut to that (at least a mapped
  // block's size), not pages nobody wrote.
  const std::size_t bytes = 6 << 20;
  const std::size_t used = 2 << 20;
  ArenaBlocks blocks;
  char* borrowed = static_cast<char*>(blocks.borrow(bytes, false));
  std::memset(borrowed, 'x', used);
  blocks.give_back(borrowed, used);
  Arena arena(blocks, 256);
  EXPECT_EQ(arena.copy(std::string(used / 2, 'y')).size(), used / 2);
  EXPECT_TRUE(arena.contains(borrowed + used - 1));
  EXPECT_FALSE(arena.contains(borrowed + used + 4096));
  EXPECT_LE(arena.bytes_reserved(), used + 8192);
}

TEST(ArenaBlocks, ABorrowedBlockCountsTowardsTheLimitOnceGivenBack) {
  ArenaBlocks blocks;
  blocks.set_limit(2 << 20);
  void* borrowed = blocks.borrow(3 << 20);
  Arena first(blocks, 256);
  EXPECT_EQ(first.copy(std::string(1 << 20, 'a')).size(), std::size_t(1) << 20);
  blocks.give_back(borrowed);
  Arena second(blocks, 256);
  EXPECT_EQ(second.copy(std::string(2 << 20, 'b')).size(), std::size_t(2) << 20);  // in the block given back
  Arena third(blocks, 256);
  EXPECT_THROW(third.copy(std::string(1 << 20, 'c')), std::bad_alloc);
}

TEST(ArenaVector, GrowsInsertsAndErasesInOrder) {
  Arena arena;
  ArenaVector<int> v;
  for (int i = 0; i < 1000; ++i) v.push_back(arena, i);
  ASSERT_EQ(v.size(), 1000u);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(v[i], i);
  v.insert(arena, 0, -1);
  v.insert(arena, 500, -2);
  v.erase(1);
  EXPECT_EQ(v[0], -1);
  EXPECT_EQ(v[499], -2);
  EXPECT_EQ(v[500], 499);
  EXPECT_EQ(v.back(), 999);
  EXPECT_EQ(v.size(), 1001u);
}

TEST(Arena, ALimitEndsGrowthWithBadAlloc) {
  Arena arena(4096);
  arena.set_limit(std::size_t(1) << 20);
  std::size_t allocated = 0;
  bool threw = false;
  try {
    for (int i = 0; i < 1000; ++i) {
      arena.allocate(16 * 1024, 8);
      allocated += 16 * 1024;
    }
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  EXPECT_TRUE(threw);
  EXPECT_LE(arena.bytes_reserved(), std::size_t(1) << 20);
  EXPECT_GE(allocated, std::size_t(1) << 18);  // the limit, not the first blocks, stopped it
  // What was allocated before stays usable, and small requests still fit the current block.
  EXPECT_EQ(arena.copy("abc"), "abc");
}

}  // namespace
}  // namespace vellum
