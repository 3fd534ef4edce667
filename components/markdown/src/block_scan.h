// Recognizers for the block starts of one line. Each takes the rest of the line
// (without its line ending) beginning at the first non-space character and
// answers without looking at other lines, so the block parser stays one pass.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vellum::markdown::block_scan {

inline bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

// Three or more of '*', '-' or '_' with only spaces and tabs between and after.
bool thematic_break(std::string_view rest);

struct AtxHeading {
  int depth = 0;               // 0: not a heading
  std::size_t content_begin = 0;  // content within rest, leading and trailing whitespace
  std::size_t content_end = 0;    // and the closing sequence removed
  std::size_t end = 0;            // end of the heading's last non-space character
};
AtxHeading atx_heading(std::string_view rest);

struct FenceOpen {
  std::size_t length = 0;  // 0: not a fence
  char marker = 0;
  std::size_t info_begin = 0;  // info string within rest, trimmed
  std::size_t info_end = 0;
};
FenceOpen fence_open(std::string_view rest);

// A closing fence for an opening of marker and length: returns the length of
// the closing sequence, 0 when the line is not one.
std::size_t fence_close(std::string_view rest, char marker, std::size_t length);

// Setext underline: '=' gives 1, '-' gives 2, otherwise 0. end = end of the sequence.
int setext_underline(std::string_view rest, std::size_t* end);

// The HTML block kind (1 to 7) that the line starts, 0 for none.
int html_block_start(std::string_view rest);
// Whether the line meets the end condition of an HTML block of kind 1 to 5.
bool html_block_end(std::string_view line, int kind);

struct ListMarker {
  std::size_t width = 0;  // 0: not a marker; bytes of the marker itself
  bool ordered = false;
  char delimiter = 0;     // '-', '+', '*' for bullets; '.' or ')' for ordered
  std::uint32_t start = 0;
};
// The marker must be followed by a space, a tab or the end of the line.
ListMarker list_marker(std::string_view rest);

// "[^label]:" at the start of rest. Returns the length through the colon (0 when
// none) and the label between "[^" and "]".
std::size_t footnote_definition_start(std::string_view rest, std::string_view* label);

}  // namespace vellum::markdown::block_scan
