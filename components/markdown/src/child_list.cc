// A parent's children, with the list's capacity in the slot before its first child.
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "markdown/mdast.h"

namespace vellum::markdown {

// Moves the list to a new array of capacity + 1 slots; the old array is left to the arena.
// capacity must be at least size_, because every current child is copied over.
void ChildList::grow(Arena& arena, std::size_t capacity) {
  if (capacity > UINT32_MAX) throw std::length_error("too many children for the Markdown tree");
  static_assert(sizeof(std::uintptr_t) == sizeof(Node*));
  Node** slots = arena.allocate_array<Node*>(capacity + 1);
  // Slot 0 holds the capacity and child_data_ points at slot 1.
  reinterpret_cast<std::uintptr_t*>(slots)[0] = capacity;
  Node** fresh = slots + 1;
  if (parent_->size_) std::memcpy(static_cast<void*>(fresh), parent_->child_data_, parent_->size_ * sizeof(Node*));
  parent_->child_data_ = fresh;
}

void ChildList::insert(Arena& arena, std::size_t index, Node* child) {
  if (!parent_) return;
  std::size_t size = parent_->size_;
  // Doubling zero would stay zero, so an empty list starts at 4, then goes to 8 and 16.
  if (size == capacity()) grow(arena, size == 0 ? 4 : size * 2);
  Node** data = parent_->child_data_;
  // index may equal size, which moves nothing and appends; a larger index would wrap the unsigned
  // count.
  std::memmove(static_cast<void*>(data + index + 1), data + index, (size - index) * sizeof(Node*));
  data[index] = child;
  parent_->size_ = static_cast<std::uint32_t>(size + 1);
}

void ChildList::reserve(Arena& arena, std::size_t capacity) {
  if (parent_ && capacity > this->capacity()) grow(arena, capacity);
}

void ChildList::assign(Arena& arena, std::span<Node* const> children) {
  if (!parent_) return;
  // Zeroed first so that grow does not copy children about to be replaced.
  parent_->size_ = 0;
  reserve(arena, children.size());
  if (!children.empty()) std::memcpy(static_cast<void*>(parent_->child_data_), children.data(), children.size() * sizeof(Node*));
  parent_->size_ = static_cast<std::uint32_t>(children.size());
}

void ChildList::erase(std::size_t index) {
  if (!parent_) return;
  Node** data = parent_->child_data_;
  // index must be below size_. Erasing index 1 of 3 moves one pointer down.
  std::memmove(static_cast<void*>(data + index), data + index + 1, (parent_->size_ - index - 1) * sizeof(Node*));
  --parent_->size_;
}

void ChildList::clear() {
  if (parent_) parent_->size_ = 0;
}

}  // namespace vellum::markdown
