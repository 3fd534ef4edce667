// One arena per compilation: every tree node and string of a call lives here and
// is released at once when the arena goes. Only trivially destructible objects may
// be placed in it, since nothing is ever destroyed piece by piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>
#include <type_traits>
#include <utility>

namespace vellum {

class Arena {
 public:
  explicit Arena(std::size_t first_block_size = 64 * 1024);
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

  // Total bytes reserved from the system, for memory reports.
  std::size_t bytes_reserved() const { return reserved_; }

  // At most this many bytes are reserved; an allocation beyond it throws
  // std::bad_alloc, as a failing system allocation does, so that whoever owns
  // the arena can end its work with an error before the machine runs out.
  void set_limit(std::size_t bytes) { budget_ = bytes; }

 private:
  struct Block {
    Block* previous;
    std::size_t size;
  };
  void* allocate_slow(std::size_t size, std::size_t align);

  char* cursor_ = nullptr;
  char* limit_ = nullptr;
  Block* head_ = nullptr;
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
    if (size_ == capacity_) grow(arena, capacity_ == 0 ? 4 : capacity_ * 2);
    data_[size_++] = value;
  }

  void reserve(Arena& arena, std::size_t capacity) {
    if (capacity > capacity_) grow(arena, capacity);
  }

  void insert(Arena& arena, std::size_t index, const T& value) {
    if (size_ == capacity_) grow(arena, capacity_ == 0 ? 4 : capacity_ * 2);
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
