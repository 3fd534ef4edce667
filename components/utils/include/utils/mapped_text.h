// A long text written into memory the compilation has already written: a
// mapping made of the pages of the blocks its arenas gave back, moved there
// as the text grows (ArenaBlocks::hand_over), fresh pages only once those
// are used up. A fresh page costs the system about ten times one moved. The
// text owns its mapping and may hand it on to whoever keeps the text (the
// binding, for an external string); it never moves once the writing ends.
#pragma once

#include <cstddef>
#include <string_view>
#include <utility>

#include "utils/arena.h"

namespace vellum {

class MappedText {
 public:
  MappedText() = default;
  // Room for `room` bytes is mapped at once, only address space until the
  // text grows into it (or `expected` bytes where the system refuses that
  // much), so that growing seldom moves the text: a mapping made of several
  // blocks' pages is copied when it must grow. The pages come from
  // `blocks`, which must outlive the writing, not the text.
  MappedText(ArenaBlocks& blocks, std::size_t expected, std::size_t room);
  ~MappedText();
  MappedText(MappedText&& other) noexcept { *this = std::move(other); }
  MappedText& operator=(MappedText&& other) noexcept;

  // Whether the text has a mapping (one made with blocks does, until released).
  bool mapped() const { return data_ != nullptr; }
  char* data() { return data_; }
  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  std::string_view view() const { return {data_, size_}; }

  // The bytes that may be written from data() on; grow makes it at least
  // `bytes`, the written ones kept. Throws std::bad_alloc where it cannot.
  std::size_t capacity() const { return filled_; }
  void grow(std::size_t bytes);
  // The text's length once written; the whole pages after it go back to the
  // blocks (those moved in) or to the system, and no more room is made.
  void finish(std::size_t size);

  // The mapping, now the caller's (free it with ArenaBlocks::free_handed_over
  // and the size returned); the text is left empty.
  std::pair<char*, std::size_t> release();

 private:
  void free();

  ArenaBlocks* blocks_ = nullptr;
  char* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t filled_ = 0;  // bytes from data_ on made of pages moved in, or given up on
  std::size_t room_ = 0;    // bytes mapped
};

}  // namespace vellum
