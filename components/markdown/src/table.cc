/*
 * Recognises the delimiter row of a GFM table, cuts rows into cells, and prepares a cell's text
 * for the inline parser. Cells travel as document offsets until cell_source turns one into text,
 * with stops that lead each position back to the document.
 */
#include "table.h"

#include <cstring>

#include "block_content.h"

namespace vellum::markdown::table {
namespace {

bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool delimiter_row(std::string_view row, std::vector<Align>& align, bool* has_pipe) {
  align.clear();
  *has_pipe = false;
  std::size_t i = 0;
  std::size_t n = row.size();
  if (i < n && row[i] == '|') {
    *has_pipe = true;
    ++i;
  }
  while (i < n) {
    while (i < n && is_space_or_tab(row[i])) ++i;
    bool left = false;
    bool right = false;
    if (i < n && row[i] == ':') {
      left = true;
      ++i;
    }
    std::size_t dashes = 0;
    while (i < n && row[i] == '-') {
      ++dashes;
      ++i;
    }
    // Each column needs a hyphen. This also rejects blanks after a last pipe, hence the need for a
    // trimmed row.
    if (dashes == 0) return false;
    if (i < n && row[i] == ':') {
      right = true;
      ++i;
    }
    while (i < n && is_space_or_tab(row[i])) ++i;
    align.push_back(left && right ? Align::Center : left ? Align::Left : right ? Align::Right : Align::None);
    // A closing pipe ends the loop without opening another column: "| :-- | --: |" gives Left and
    // Right, nothing more.
    if (i < n) {
      if (row[i] != '|') return false;
      *has_pipe = true;
      ++i;
    }
  }
  return !align.empty();
}

bool split_row(std::string_view document, std::uint32_t begin, std::uint32_t end, std::vector<CellSpan>& cells) {
  cells.clear();
  bool has_pipe = false;
  std::uint32_t i = begin;
  if (i < end && document[i] == '|') {
    has_pipe = true;
    ++i;
  }
  std::uint32_t cell_start = i;
  auto push = [&](std::uint32_t s, std::uint32_t e) {
    while (s < e && is_space_or_tab(document[s])) ++s;
    while (e > s && is_space_or_tab(document[e - 1])) --e;
    cells.push_back(CellSpan{s, e});
  };
  while (i < end) {
    char c = document[i];
    // A backslash and the byte after it are skipped together, so \| doesn't split, but in \\| the
    // pipe does.
    if (c == '\\' && i + 1 < end) {
      i += 2;
      continue;
    }
    if (c == '|') {
      has_pipe = true;
      push(cell_start, i);
      cell_start = i + 1;
    }
    ++i;
  }
  // After a closing pipe cell_start equals end and no empty cell is added; a||b still yields its
  // empty middle cell.
  if (cell_start < end) push(cell_start, end);
  return has_pipe;
}

bool cell_free_row(std::string_view line) {
  while (!line.empty() && is_space_or_tab(line.front())) line.remove_prefix(1);
  while (!line.empty() && is_space_or_tab(line.back())) line.remove_suffix(1);
  return line == "|";
}

InlineSource cell_source(Arena& arena, std::string_view document, CellSpan cell) {
  std::string_view raw = document.substr(cell.start, cell.end - cell.start);
  if (raw.find("\\|") == std::string_view::npos) {
    Stop* stop = arena.make<Stop>(Stop{0, cell.start});
    return InlineSource{raw, stop, 1};
  }
  // Each removed backslash shifts the mapping: one stop after each.
  std::size_t changes = 0;
  // Counts each backslash, an upper bound for the stops needed, as only those before a pipe are
  // removed.
  for (char c : raw) changes += c == '\\';
  char* out = static_cast<char*>(arena.allocate(raw.size(), 1));
  Stop* stops = arena.allocate_array<Stop>(changes + 1);
  std::size_t w = 0;
  std::size_t s = 0;
  stops[s++] = Stop{0, cell.start};
  for (std::size_t r = 0; r < raw.size(); ++r) {
    char c = raw[r];
    if (c == '\\' && r + 1 < raw.size()) {
      if (raw[r + 1] == '|') {
        out[w++] = '|';
        ++r;
        // For a\|b at document offset 10 the output is a|b and this stop is {2, 13}: output offset
        // 2 is the b at 13.
        stops[s++] = Stop{static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(cell.start + r + 1)};
        continue;
      }
      // Another escape stays for the inline parser, together with what it escapes.
      out[w++] = c;
      // Copying both bytes keeps the second backslash of \\\| from being taken for the start of an
      // escape; the third one then escapes the pipe.
      out[w++] = raw[++r];
      continue;
    }
    out[w++] = c;
  }
  return InlineSource{std::string_view(out, w), stops, s};
}

}  // namespace vellum::markdown::table
