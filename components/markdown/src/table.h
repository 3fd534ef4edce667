// GFM tables: the delimiter row that turns a paragraph's last line into a table
// head, and the splitting of rows into cells at unescaped pipes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "inline.h"
#include "markdown/mdast.h"
#include "utils/arena.h"

namespace vellum::markdown::table {

// Document offsets of a cell's content, spaces and tabs around it removed.
struct CellSpan {
  std::uint32_t start;
  std::uint32_t end;
};

// Parses a delimiter row (leading and trailing whitespace already removed):
// cells of hyphens with optional colons. Returns false when the line is not one.
bool delimiter_row(std::string_view row, std::vector<Align>& align, bool* has_pipe);

// Splits the row document[begin, end) (trimmed) into cells. Returns whether
// the row holds an unescaped pipe.
bool split_row(std::string_view document, std::uint32_t begin, std::uint32_t end, std::vector<CellSpan>& cells);

// True for a line that holds no cell at all: one pipe, with nothing but spaces
// and tabs around it. Such a line is no row; it ends the table.
bool cell_free_row(std::string_view line);

// The inline content of a cell: "\|" stands for "|" (also inside code spans, as GFM asks).
InlineSource cell_source(Arena& arena, std::string_view document, CellSpan cell);

}  // namespace vellum::markdown::table
