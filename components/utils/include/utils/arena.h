// Arenas: every tree node and string of a compilation lives in one, and is
// released at once when the arena is. A compilation keeps an arena per stage
// (the Markdown tree, the HTML tree, the program), each released once the next
// stage no longer reads it, with ArenaBlocks handing the memory of a released
// arena to the next. Only trivially destructible objects may be placed in an
// arena, since nothing is ever destroyed piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellum {

class Arena;

// The memory blocks that the arenas of one compilation share: a released arena
// gives its blocks back here and the next arena takes them, so a later stage
// reuses memory an earlier one has already touched, and the peak follows the
// stages alive at once rather than all of them. Owned by the compilation and
// used on its thread; it frees what it holds when it goes, after its arenas.
class ArenaBlocks {
 public:
  ArenaBlocks() = default;
  ~ArenaBlocks();
  ArenaBlocks(const ArenaBlocks&) = delete;
  ArenaBlocks& operator=(const ArenaBlocks&) = delete;

  // The header of each block, before its memory.
  struct Block {
    Block* previous;
    std::size_t size;
    // The bytes from the block's start whose pages are in memory (written,
    // or populated on request): what the next arena, or a hand-over, takes
    // without a fault a page.
    std::size_t populated;
  };

  // At most this many bytes are taken from the system for all the arenas; a
  // block beyond it throws std::bad_alloc, as Arena::set_limit does for one.
  void set_limit(std::size_t bytes) { budget_ = bytes; }

  // Gives the blocks no arena holds back to the system, once the stages left
  // need little arena memory: the large buffers they make (the printed text)
  // then take those pages instead of new ones, and a large document's blocks
  // (mapped from the system) leave the process.
  // Those of at least kMappedBlockSize are kept up to `keep` bytes, for a
  // hand_over to come.
  void release_unused(std::size_t keep = 0);

  // Memory for what outlives the compilation (the result's texts, as the
  // caller writes them for its own use): one mapping of at least `bytes`,
  // made of the pages of the mapped blocks no arena holds, moved there, and
  // of fresh pages for the rest. A page the compilation has already written
  // costs a tenth of a fresh one, which the system must clear and account
  // for. The caller owns the mapping and frees it with free_handed_over.
  // Throws std::bad_alloc where no mapping can be made.
  void* hand_over(std::size_t bytes);
  static void free_handed_over(void* memory, std::size_t bytes);
  // Pages of the free blocks moved into a handed-over mapping at `at`, over
  // up to `bytes` of it (whole pages, `at` on a page): for a mapping made
  // larger than its first use needs, filled as its text grows. Returns how
  // many bytes moved; the rest stays as it was.
  std::size_t move_into(void* at, std::size_t bytes);
  // Whole pages of a handed-over mapping that its text did not need (the
  // mapping ends before them now), taken back as a free block, or given back
  // to the system when too few.
  void take_back(void* pages, std::size_t bytes);
  // A handed-over mapping of `bytes` made `new_bytes` long, its bytes kept,
  // the new room fresh pages. Returns where it now lies; throws
  // std::bad_alloc, the old mapping untouched, where it cannot.
  static void* extend_handed_over(void* memory, std::size_t bytes, std::size_t new_bytes);

  // A mapped block of at least `bytes` for the caller's own use (the
  // document, as the caller reads it in and converts it), then lent to the
  // arenas, or to a hand-over, by give_back, which the caller calls once it
  // no longer reads it: they then take pages already written instead of
  // fresh ones. The block counts towards the limit once given back. With
  // `populate` false, its pages are only taken as they are written: for room
  // that a text may not fill. Throws std::bad_alloc where it cannot be mapped.
  void* borrow(std::size_t bytes, bool populate = true);
  void give_back(void* borrowed);
  // The same, for a block of which only the first `used` bytes were written:
  // the whole pages after them are unmapped, so that no arena or hand-over
  // takes them for written ones.
  void give_back(void* borrowed, std::size_t used);

  // Blocks from this size on are mapped from the system (see new_block).
  static constexpr std::size_t kMappedBlockSize = std::size_t(1) << 20;

 private:
  friend class Arena;
  // The largest free block of at least `at_least` bytes, or a new one of
  // `size`: memory an arena gave back is all used before more is taken. A
  // new one is mapped unpopulated: its arena populates it as it goes (see
  // Arena::allocate_slow).
  Block* take(std::size_t size, std::size_t at_least);
  void give(Block* blocks);  // a chain linked through previous
  // Moves pages of the free mapped blocks to `at`, up to `bytes` (whole
  // pages); returns how many moved.
  std::size_t move_free_pages(char* at, std::size_t bytes);

  Block* free_ = nullptr;
  Block* lent_ = nullptr;  // borrowed and not given back
  std::size_t taken_ = 0;
  std::size_t budget_ = ~std::size_t(0);
};

class Arena {
 public:
  explicit Arena(std::size_t first_block_size = 64 * 1024);
  // An arena whose blocks come from, and go back to, the shared blocks.
  explicit Arena(ArenaBlocks& blocks, std::size_t first_block_size = 64 * 1024);
  // The same where blocks may be null: the arena then has blocks of its own.
  Arena(ArenaBlocks* blocks, std::size_t first_block_size);
  ~Arena();
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  void* allocate(std::size_t size, std::size_t align) {
    std::uintptr_t p = (reinterpret_cast<std::uintptr_t>(cursor_) + (align - 1)) & ~(std::uintptr_t(align) - 1);
    if (p + size > reinterpret_cast<std::uintptr_t>(limit_) || cursor_ == nullptr) {
      return allocate_slow(size, align);
    }
    cursor_ = reinterpret_cast<char*>(p + size);
    return reinterpret_cast<void*>(p);
  }

  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
  }

  template <class T>
  T* allocate_array(std::size_t count) {
    static_assert(std::is_trivially_destructible_v<T>, "arena objects are never destroyed");
    if (count == 0) return nullptr;
    return static_cast<T*>(allocate(sizeof(T) * count, alignof(T)));
  }

  // Copies the bytes into the arena; the view stays valid for the arena's lifetime.
  std::string_view copy(std::string_view text) {
    if (text.empty()) return {};
    char* p = static_cast<char*>(allocate(text.size(), 1));
    std::memcpy(p, text.data(), text.size());
    return {p, text.size()};
  }

  std::string_view concat(std::string_view a, std::string_view b) {
    if (a.empty()) return copy(b);
    if (b.empty()) return copy(a);
    char* p = static_cast<char*>(allocate(a.size() + b.size(), 1));
    std::memcpy(p, a.data(), a.size());
    std::memcpy(p + a.size(), b.data(), b.size());
    return {p, a.size() + b.size()};
  }

  // Whether the byte lies in this arena's memory: a pass that copies what an
  // earlier stage's arena holds (before that arena is released) asks this.
  bool contains(const void* byte) const;

  // Gives all memory back (to the shared blocks, or to the system); everything
  // allocated is gone, and the arena can be used again.
  void release();

  // The blocks this arena shares, or null: a pass's working memory can take
  // its own arena from them, which the arenas after it then reuse.
  ArenaBlocks* shared_blocks() const { return blocks_; }

  // Total bytes of the blocks this arena holds, for memory reports.
  std::size_t bytes_reserved() const { return reserved_; }

  // At most this many bytes are reserved; an allocation beyond it throws
  // std::bad_alloc, as a failing system allocation does, so that whoever owns
  // the arena can end its work with an error before the machine runs out.
  void set_limit(std::size_t bytes) { budget_ = bytes; }

 private:
  using Block = ArenaBlocks::Block;
  void* allocate_slow(std::size_t size, std::size_t align);
  // The end of the head block's populated pages once those up to `bytes`
  // from its header are (see allocate_slow).
  char* populate_head(std::size_t bytes);
  // Notes in the head block how far its pages are populated, before the
  // arena leaves it.
  void note_populated();

  // The blocks' memory, sorted by address, so contains() is a binary search
  // (a large document's arena has dozens of blocks).
  struct Range {
    std::uintptr_t start;
    std::uintptr_t end;
  };
  std::vector<Range> ranges_;
  char* cursor_ = nullptr;
  char* limit_ = nullptr;
  Block* head_ = nullptr;
  ArenaBlocks* blocks_ = nullptr;
  std::size_t first_block_size_;
  std::size_t next_block_size_;
  std::size_t reserved_ = 0;
  std::size_t budget_ = ~std::size_t(0);
};

// A growable array whose storage lives in an arena. Growing abandons the old
// storage inside the arena (it is freed with the arena), so it suits the many
// short child lists of a syntax tree. It is trivially destructible on purpose.
template <class T>
class ArenaVector {
  static_assert(std::is_trivially_copyable_v<T>, "arena vectors hold plain values");

 public:
  ArenaVector() = default;

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  T& front() { return data_[0]; }
  T& back() { return data_[size_ - 1]; }
  const T& front() const { return data_[0]; }
  const T& back() const { return data_[size_ - 1]; }

  void push_back(Arena& arena, const T& value) {
    if (size_ == capacity_) grow(arena, capacity_ == 0 ? kFirstCapacity : capacity_ * 2);
    data_[size_++] = value;
  }

  void reserve(Arena& arena, std::size_t capacity) {
    if (capacity > capacity_) grow(arena, capacity);
  }

  void insert(Arena& arena, std::size_t index, const T& value) {
    if (size_ == capacity_) grow(arena, capacity_ == 0 ? kFirstCapacity : capacity_ * 2);
    std::memmove(static_cast<void*>(data_ + index + 1), static_cast<const void*>(data_ + index),
                 (size_ - index) * sizeof(T));
    data_[index] = value;
    ++size_;
  }

  void erase(std::size_t index) {
    std::memmove(static_cast<void*>(data_ + index), static_cast<const void*>(data_ + index + 1),
                 (size_ - index - 1) * sizeof(T));
    --size_;
  }

  void pop_back() { --size_; }
  void clear() { size_ = 0; }
  void resize_down(std::size_t size) { if (size < size_) size_ = static_cast<std::uint32_t>(size); }

 private:
  // A first allocation of about 32 bytes: four pointers, but one property
  // record, not four, for the many lists that never grow past their first.
  static constexpr std::size_t kFirstCapacity = sizeof(T) >= 32 ? 1 : 32 / sizeof(T);

  void grow(Arena& arena, std::size_t capacity) {
    T* fresh = arena.allocate_array<T>(capacity);
    if (size_) std::memcpy(static_cast<void*>(fresh), static_cast<const void*>(data_), size_ * sizeof(T));
    data_ = fresh;
    capacity_ = static_cast<std::uint32_t>(capacity);
  }

  T* data_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;
};

}  // namespace vellum
