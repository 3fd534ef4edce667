#include "utils/arena.h"

#include <algorithm>
#include <cstdlib>

namespace vellum {

Arena::Arena(std::size_t first_block_size) : next_block_size_(std::max<std::size_t>(first_block_size, 256)) {}

Arena::~Arena() {
  while (head_ != nullptr) {
    Block* previous = head_->previous;
    std::free(head_);
    head_ = previous;
  }
}

void* Arena::allocate_slow(std::size_t size, std::size_t align) {
  // Blocks double up to 8 MiB so that large documents need few system calls;
  // an oversized request gets a block of its own size.
  std::size_t needed = sizeof(Block) + size + align;
  std::size_t block_size = std::max(next_block_size_, needed);
  next_block_size_ = std::min<std::size_t>(next_block_size_ * 2, std::size_t(8) << 20);
  if (block_size > budget_ - std::min(reserved_, budget_)) throw std::bad_alloc();
  void* memory = std::malloc(block_size);
  if (memory == nullptr) throw std::bad_alloc();
  Block* block = static_cast<Block*>(memory);
  block->previous = head_;
  block->size = block_size;
  head_ = block;
  reserved_ += block_size;
  cursor_ = reinterpret_cast<char*>(block + 1);
  limit_ = reinterpret_cast<char*>(block) + block_size;
  return allocate(size, align);
}

}  // namespace vellum
