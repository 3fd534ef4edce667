// Places in the document, shared by the Markdown tree, the HTML tree and the
// messages about them.
#pragma once

#include <cstdint>

namespace vellum {

// line and column from 1 (columns count bytes), offset from 0.
struct Point {
  std::uint32_t line = 1;
  std::uint32_t column = 1;
  std::uint32_t offset = 0;
};

// end is the point just past the node.
struct Position {
  Point start;
  Point end;
};

// A place in the document kept as its byte offset alone.
struct Offset {
  std::uint32_t offset = 0;
};

// Where a node of a tree is in the document: the offset of its first byte and
// of the byte just past it. The trees keep no lines and columns, which their
// readers rarely want (the document's line index gives them): two offsets are
// 8 bytes of every record instead of 24.
struct Extent {
  Offset start;
  Offset end;

  constexpr Extent() = default;
  constexpr Extent(Offset start, Offset end) : start(start), end(end) {}
  // From a place with lines and columns, which are dropped.
  constexpr Extent(const Point& start, const Point& end) : start{start.offset}, end{end.offset} {}
  constexpr Extent(const Position& position) : Extent(position.start, position.end) {}
};

// Maps a byte of an embedded ECMAScript text back to the document: the byte at
// value_offset of the value came from the byte at document_offset.
struct Stop {
  std::uint32_t value_offset;
  std::uint32_t document_offset;
};

// Sizes on 64-bit targets: growing them is a decision seen in review.
#if UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(Point) == 12);
static_assert(sizeof(Position) == 24);
static_assert(sizeof(Stop) == 8);
static_assert(sizeof(Extent) == 8);
#endif

}  // namespace vellum
