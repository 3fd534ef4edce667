// Maps byte offsets of a document to points. Lines end after "\n", after a "\r"
// not followed by "\n", and after "\r\n".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "markdown/mdast.h"
#include "utils/diagnostic.h"

namespace vellum::markdown {

class LineIndex {
 public:
  explicit LineIndex(std::string_view text);

  // Offsets from 0 up to and including the text's length have a point.
  std::optional<Point> point(std::size_t offset) const;
  // The same, found without a search when the offset lies on line `near` or a
  // few lines after it (1-based; any other value costs the search).
  std::optional<Point> point(std::size_t offset, std::size_t near) const;
  std::size_t size() const { return size_; }
  // Lines are counted from 1; even an empty text has one.
  std::size_t line_count() const { return line_starts_.size(); }
  std::size_t line_start(std::size_t line) const { return line_starts_[line - 1]; }
  // The offset just past line `line`'s ending (1-based), where the next line
  // starts; past the last line, the text's length plus 1.
  std::size_t next_line_start(std::size_t line) const {
    return line < line_starts_.size() ? line_starts_[line] : size_ + 1;
  }

  // The point of a diagnostic's offset; none without a place or past the text.
  std::optional<Point> point(const Diagnostic& diagnostic) const;
  // The message with its place in front, "line:column: message"; a diagnostic
  // the index cannot place reads "0:0: message".
  std::string placed_message(const Diagnostic& diagnostic) const;

 private:
  std::vector<std::uint32_t> line_starts_;
  std::size_t size_;
};

}  // namespace vellum::markdown
