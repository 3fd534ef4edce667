// The printer's text as it grows. The printer writes a few bytes at a time
// (a name, a quote, a brace), so what a write costs besides its bytes is most
// of what printing costs: here a write checks the room once and copies a short
// text without a call, where std::string's append would also keep its length
// and terminator, and call memcpy, on every write.
//
// The string is given its bytes ahead of the writes, without zeroing them
// first, and its final length when the Output ends; nothing may read the
// string before then. A long text goes into a MappedText instead, which takes
// pages the compilation has already written.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "utils/byte_copy.h"
#include "utils/mapped_text.h"
#include "utils/uninitialized_resize.h"

namespace vellum::ecmascript::printer_detail {

class Output {
 public:
  // Appends to what `text` already holds.
  explicit Output(std::string& text) : text_(&text), data_(text.data()), size_(text.size()), limit_(text.size()) {}
  // Writes the whole of `text`, which is empty and not yet finished.
  explicit Output(MappedText& text) : mapped_(&text), data_(text.data()), size_(0), limit_(text.capacity()) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() {
    if (mapped_ != nullptr) mapped_->finish(size_);
    else text_->resize(size_);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char back() const { return data_[size_ - 1]; }

  void push_back(char c) {
    if (size_ == limit_) grow(1);
    data_[size_++] = c;
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  void append(const char* text, std::size_t n) {
    if (limit_ - size_ < n) grow(n);
    copy(data_ + size_, text, n);
    size_ += n;
  }
  // Room for n more bytes: where they go. The caller writes them through its
  // own pointer (put) and ends with end_write, so that nothing is read back
  // from the Output between two bytes (a byte written through a char pointer
  // could be any object's, the Output's own fields too).
  char* begin_write(std::size_t n) {
    if (limit_ - size_ < n) grow(n);
    return data_ + size_;
  }
  void end_write(char* end) { size_ = static_cast<std::size_t>(end - data_); }
  static char* put(char* to, std::string_view text) {
    copy(to, text.data(), text.size());
    return to + text.size();
  }

  // The n bytes written from `from` on, written again at the end.
  void repeat(std::size_t from, std::size_t n) {
    if (limit_ - size_ < n) grow(n);
    copy(data_ + size_, data_ + from, n);
    size_ += n;
  }

  void append(std::size_t count, char c) {
    if (limit_ - size_ < count) grow(count);
    std::memset(data_ + size_, c, count);
    size_ += count;
  }

 private:
  // The least room a growth makes: the first one holds a small document's
  // whole text; past the string's capacity, it doubles.
  static constexpr std::size_t kBlock = 16 * 1024;

  // Room for n more bytes: all of the string's capacity, grown if need be.
  [[gnu::noinline]] void grow(std::size_t n) {
    if (mapped_ != nullptr) {
      mapped_->grow(size_ + std::max(n, kBlock));
      data_ = mapped_->data();
      limit_ = mapped_->capacity();
      return;
    }
    text_->resize(size_);  // what a move to a larger buffer copies: the written bytes only
    resize_uninitialized(*text_, size_ + std::max(n, kBlock));
    data_ = text_->data();
    limit_ = text_->size();
  }

  static void copy(char* to, const char* from, std::size_t n) { copy_bytes(to, from, n); }

  std::string* text_ = nullptr;
  MappedText* mapped_ = nullptr;
  char* data_;
  std::size_t size_;   // bytes written
  std::size_t limit_;  // the string's length: bytes that may be written
};

}  // namespace vellum::ecmascript::printer_detail
