#include "utils/arena.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include <sys/mman.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define VELLUM_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELLUM_ASAN 1
#endif
#endif
#if defined(VELLUM_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace vellum {
namespace {

using Block = ArenaBlocks::Block;

// A block given back is out of bounds until it is taken again, so that under
// the address sanitizer a view left into a released arena is an error where
// it is read, not a silent read of the next stage's data.
void poison(Block* block) {
#if defined(VELLUM_ASAN)
  ASAN_POISON_MEMORY_REGION(block + 1, block->size - sizeof(Block));
#else
  (void)block;
#endif
}
void unpoison(Block* block) {
#if defined(VELLUM_ASAN)
  ASAN_UNPOISON_MEMORY_REGION(block + 1, block->size - sizeof(Block));
#else
  (void)block;
#endif
}

constexpr std::size_t kMappedBlockSize = ArenaBlocks::kMappedBlockSize;

std::size_t whole_pages(std::size_t bytes) {
  const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
  return (bytes + page - 1) / page * page;
}

// Blocks from kMappedBlockSize on are mapped from the system and unmapped when
// they are given back, so that memory a large document's stage releases leaves
// the process (the allocator would keep it resident, and hand it to no one but
// itself); they are whole pages, which hand_over can move. Smaller blocks, all
// that a page of a few kilobytes needs, come from the allocator, which reuses
// their pages from one call to the next.
// A fresh mapped block's pages are populated by the system's call, not a
// fault a page: all at once for a block its borrower fills whole, a step at a
// time for an arena's (Arena::allocate_slow), so that the end of an arena's
// last block, which it may never reach, costs nothing.
constexpr std::size_t kPopulateStep = std::size_t(1) << 20;

// Whether the pages from `from` to `to` bytes after the block's start are
// now populated; where the system cannot do it on request, they are taken
// as they are written.
bool populate_pages(Block* block, std::size_t from, std::size_t to) {
#if defined(MADV_POPULATE_WRITE)
  return madvise(reinterpret_cast<char*>(block) + from, to - from, MADV_POPULATE_WRITE) == 0;
#else
  (void)block, (void)from, (void)to;
  return false;
#endif
}

Block* new_block(std::size_t size, bool populate = true) {
  void* memory;
  if (size >= kMappedBlockSize) {
    size = whole_pages(size);
    memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | (populate ? MAP_POPULATE : 0),
                  -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
  } else {
    memory = std::malloc(size);
    if (memory == nullptr) throw std::bad_alloc();
  }
  Block* block = static_cast<Block*>(memory);
  block->previous = nullptr;
  block->size = size;
  block->populated = size >= kMappedBlockSize && !populate ? 0 : size;
  return block;
}

void free_block(Block* block) {
  unpoison(block);
  if (block->size >= kMappedBlockSize) munmap(block, block->size);
  else std::free(block);
}

void free_chain(Block* block) {
  while (block != nullptr) {
    Block* previous = block->previous;
    free_block(block);
    block = previous;
  }
}

}  // namespace

ArenaBlocks::~ArenaBlocks() {
  free_chain(free_);
  free_chain(lent_);
}

Block* ArenaBlocks::take(std::size_t size, std::size_t at_least) {
  Block** best = nullptr;
  for (Block** link = &free_; *link != nullptr; link = &(*link)->previous) {
    if ((*link)->size >= at_least && (best == nullptr || (*link)->size > (*best)->size)) best = link;
  }
  if (best == nullptr) {
    if (size > budget_ - std::min(taken_, budget_)) throw std::bad_alloc();
    Block* block = new_block(size, false);
    taken_ += block->size;
    return block;
  }
  Block* block = *best;
  *best = block->previous;
  block->previous = nullptr;
  unpoison(block);
  // An arena that needs far less than the large block it asks for, where the
  // free one is larger still (a stage growing by a little after the stage
  // before it gave back a large document's blocks), takes what it needs of
  // it, in whole pages: the rest stays free for the stages to come, which
  // would otherwise take fresh pages.
  if (size >= kMappedBlockSize && at_least <= size / 2 && block->size >= 2 * size) {
    const std::size_t piece = whole_pages(std::max(at_least, kMappedBlockSize));
    if (block->size >= piece + kMappedBlockSize) {
      auto* rest = reinterpret_cast<Block*>(reinterpret_cast<char*>(block) + piece);
      rest->previous = nullptr;
      rest->size = block->size - piece;
      rest->populated = block->populated > piece ? block->populated - piece : 0;
      block->size = piece;
      block->populated = std::min(block->populated, piece);
      give(rest);
    }
  }
  return block;
}

void ArenaBlocks::release_unused(std::size_t keep) {
  std::size_t kept = 0;
  for (Block** link = &free_; *link != nullptr;) {
    Block* block = *link;
    if (block->size >= kMappedBlockSize && kept < keep) {
      kept += block->size;
      link = &block->previous;
      continue;
    }
    *link = block->previous;
    taken_ -= block->size;
    free_block(block);
  }
}

void* ArenaBlocks::borrow(std::size_t bytes, bool populate) {
  Block* block = new_block(std::max(sizeof(Block) + bytes, kMappedBlockSize), populate);
  block->previous = lent_;
  lent_ = block;
  return block + 1;
}

void ArenaBlocks::give_back(void* borrowed, std::size_t used) {
  Block* block = static_cast<Block*>(borrowed) - 1;
  const std::size_t kept = std::max(whole_pages(sizeof(Block) + used), kMappedBlockSize);
  if (kept < block->size) {
    munmap(reinterpret_cast<char*>(block) + kept, block->size - kept);
    block->size = kept;
  }
  block->populated = std::min(block->size, std::max(block->populated, whole_pages(sizeof(Block) + used)));
  give_back(borrowed);
}

void ArenaBlocks::give_back(void* borrowed) {
  Block* block = static_cast<Block*>(borrowed) - 1;
  Block** link = &lent_;
  while (*link != block) link = &(*link)->previous;
  *link = block->previous;
  block->previous = nullptr;
  taken_ += block->size;
  give(block);
}

void* ArenaBlocks::hand_over(std::size_t bytes) {
  const std::size_t size = whole_pages(std::max<std::size_t>(bytes, 1));
  void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  move_free_pages(static_cast<char*>(memory), size);
#if defined(VELLUM_ASAN)
  ASAN_UNPOISON_MEMORY_REGION(memory, size);
#endif
  return memory;
}

void* ArenaBlocks::extend_handed_over(void* memory, std::size_t bytes, std::size_t new_bytes) {
  const std::size_t size = whole_pages(std::max<std::size_t>(bytes, 1));
  const std::size_t new_size = whole_pages(std::max<std::size_t>(new_bytes, 1));
  if (new_size <= size) return memory;
  // The system moves the pages without copying them where the mapping is one
  // region; pages moved in from several blocks may be several, and are copied.
  void* grown = mremap(memory, size, new_size, MREMAP_MAYMOVE);
  if (grown == MAP_FAILED) {
    grown = mmap(nullptr, new_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (grown == MAP_FAILED) throw std::bad_alloc();
    std::memcpy(grown, memory, size);
    munmap(memory, size);
  }
  return grown;
}

void ArenaBlocks::take_back(void* pages, std::size_t bytes) {
  if (bytes < kMappedBlockSize) {
    if (bytes != 0) munmap(pages, bytes);
    return;
  }
  Block* block = static_cast<Block*>(pages);
  block->previous = nullptr;
  block->size = bytes;
  block->populated = bytes;
  taken_ += bytes;
  give(block);
}

std::size_t ArenaBlocks::move_into(void* at, std::size_t bytes) {
  const std::size_t moved = move_free_pages(static_cast<char*>(at), whole_pages(bytes));
#if defined(VELLUM_ASAN)
  ASAN_UNPOISON_MEMORY_REGION(at, moved);
#endif
  return moved;
}

std::size_t ArenaBlocks::move_free_pages(char* at, std::size_t bytes) {
  std::size_t left = bytes;
  for (Block** link = &free_; *link != nullptr && left != 0;) {
    Block* block = *link;
    // Pages never written move as fresh ones: the end of a block an arena
    // did not reach goes back to the system, and a block mostly unwritten
    // stays for an arena, which populates its pages with one call.
    if (block->size >= kMappedBlockSize && block->populated < block->size) {
      const std::size_t written = whole_pages(block->populated);
      if (written >= kMappedBlockSize && written < block->size) {
        unpoison(block);
        munmap(reinterpret_cast<char*>(block) + written, block->size - written);
        taken_ -= block->size - written;
        block->size = block->populated = written;
        poison(block);
      }
    }
    if (block->size < kMappedBlockSize || whole_pages(block->populated) < block->size) {
      link = &block->previous;
      continue;
    }
    // A block's last pages move; where only a part of it moves, its header
    // stays where it is, over what is left of it. Both sizes are whole pages.
    const std::size_t moved = std::min(block->size, left);
    const std::size_t size_left = block->size - moved;
    Block* const previous = block->previous;
    unpoison(block);
    if (mremap(reinterpret_cast<char*>(block) + size_left, moved, moved, MREMAP_MAYMOVE | MREMAP_FIXED, at) ==
        MAP_FAILED) {
      poison(block);
      break;  // the rest of the mapping is fresh pages
    }
    at += moved;
    left -= moved;
    taken_ -= moved;
    if (size_left == 0) {
      *link = previous;  // the whole block moved: its header is gone from here
    } else if (size_left < kMappedBlockSize) {
      // Too small to be told from an allocator's block: it goes now.
      *link = previous;
      taken_ -= size_left;
      munmap(block, size_left);
    } else {
      block->size = block->populated = size_left;
      poison(block);
      link = &block->previous;
    }
  }
  return bytes - left;
}

void ArenaBlocks::free_handed_over(void* memory, std::size_t bytes) {
  munmap(memory, whole_pages(std::max<std::size_t>(bytes, 1)));
}

void ArenaBlocks::give(Block* blocks) {
  while (blocks != nullptr) {
    Block* previous = blocks->previous;
    poison(blocks);
    blocks->previous = free_;
    free_ = blocks;
    blocks = previous;
  }
}

Arena::Arena(std::size_t first_block_size)
    : first_block_size_(std::max<std::size_t>(first_block_size, 256)), next_block_size_(first_block_size_) {}

Arena::Arena(ArenaBlocks& blocks, std::size_t first_block_size) : Arena(&blocks, first_block_size) {}

Arena::Arena(ArenaBlocks* blocks, std::size_t first_block_size) : Arena(first_block_size) { blocks_ = blocks; }

Arena::~Arena() { release(); }

void Arena::release() {
  note_populated();
  if (blocks_ != nullptr) blocks_->give(head_);
  else free_chain(head_);
  head_ = nullptr;
  ranges_.clear();
  cursor_ = limit_ = nullptr;
  next_block_size_ = first_block_size_;
  reserved_ = 0;
}

bool Arena::contains(const void* byte) const {
  auto p = reinterpret_cast<std::uintptr_t>(byte);
  // Most bytes asked about lie outside every block (a view into the document):
  // the blocks do not overlap, so the last one ends last.
  if (ranges_.empty() || p < ranges_.front().start || p >= ranges_.back().end) return false;
  // The last range that starts at or before the byte (the first does), by
  // halving without branches: the callers ask at every text they copy or
  // view, and which half holds the byte is not predictable.
  const Range* range = ranges_.data();
  for (std::size_t count = ranges_.size(); count > 1;) {
    std::size_t half = count / 2;
    range = range[half].start <= p ? range + half : range;
    count -= half;
  }
  return p < range->end;
}

void* Arena::allocate_slow(std::size_t size, std::size_t align) {
  // The head block has pages past the limit not yet populated (a fresh
  // mapped block's limit is where its populated pages end): enough of them
  // for this request, when it fits.
  if (head_ != nullptr && limit_ != reinterpret_cast<char*>(head_) + head_->size) {
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(head_);
    const std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(cursor_) + (align - 1)) & ~(std::uintptr_t(align) - 1);
    if (p + size <= start + head_->size) {
      limit_ = populate_head(p + size - start);
      return allocate(size, align);
    }
  }
  // Blocks double up to 8 MiB so that large documents need few system calls;
  // an oversized request gets a block of its own size. A shared block may be
  // larger than asked for: the arena uses all of it.
  std::size_t needed = sizeof(Block) + size + align;
  std::size_t block_size = std::max(next_block_size_, needed);
  next_block_size_ = std::min<std::size_t>(next_block_size_ * 2, std::size_t(8) << 20);
  if (block_size > budget_ - std::min(reserved_, budget_)) throw std::bad_alloc();
  note_populated();
  Block* block = blocks_ != nullptr ? blocks_->take(block_size, needed) : new_block(block_size, false);
  block->previous = head_;
  head_ = block;
  reserved_ += block->size;
  Range range{reinterpret_cast<std::uintptr_t>(block + 1), reinterpret_cast<std::uintptr_t>(block) + block->size};
  ranges_.insert(std::upper_bound(ranges_.begin(), ranges_.end(), range.start,
                                  [](std::uintptr_t value, const Range& r) { return value < r.start; }),
                 range);
  cursor_ = reinterpret_cast<char*>(block + 1);
  // A block is used up to its populated pages, whether fresh or given back
  // by another arena, and populated further a step at a time.
  limit_ = reinterpret_cast<char*>(block) + block->populated;
  if (block->populated < needed) limit_ = populate_head(needed);
  return allocate(size, align);
}

void Arena::note_populated() {
  if (head_ == nullptr) return;
  head_->populated = std::max(head_->populated, static_cast<std::size_t>(limit_ - reinterpret_cast<char*>(head_)));
}

char* Arena::populate_head(std::size_t bytes) {
  const std::size_t from = static_cast<std::size_t>(limit_ - reinterpret_cast<char*>(head_)) / kPopulateStep * kPopulateStep;
  const std::size_t to = std::min(head_->size, (bytes + kPopulateStep - 1) / kPopulateStep * kPopulateStep);
  if (!populate_pages(head_, from, to)) return reinterpret_cast<char*>(head_) + head_->size;
  return reinterpret_cast<char*>(head_) + to;
}

}  // namespace vellum
