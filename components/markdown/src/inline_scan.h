// Scanners for the pieces of inline syntax that several places need: link
// destinations, titles and labels (inline links and definitions), autolinks and
// raw HTML. Each works on the content text at a position and never allocates.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellum::markdown {

inline constexpr std::size_t kNoMatch = static_cast<std::size_t>(-1);
// CommonMark caps link labels at 999 characters.
inline constexpr std::size_t kMaxLabelLength = 999;
// Nesting limit for unescaped parentheses in a bare destination.
inline constexpr int kMaxDestinationParens = 32;

inline bool is_ascii_punctuation(char c) {
  return (c >= 0x21 && c <= 0x2F) || (c >= 0x3A && c <= 0x40) || (c >= 0x5B && c <= 0x60) ||
         (c >= 0x7B && c <= 0x7E);
}
inline bool is_ascii_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
inline bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
inline bool is_ascii_alnum(char c) { return is_ascii_alpha(c) || is_ascii_digit(c); }
inline bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

// Remembers searches that ran to the end of the text without success, so that a
// run of unterminated openers (say "<!--" a thousand times) costs linear time:
// a search for the same terminator from a later start cannot succeed either.
struct ScanMemo {
  std::size_t comment = kNoMatch;      // "-->"
  std::size_t instruction = kNoMatch;  // "?>"
  std::size_t cdata = kNoMatch;        // "]]>"
  std::size_t declaration = kNoMatch;  // ">"
  std::size_t double_quote = kNoMatch; // '"' in attribute values
  std::size_t single_quote = kNoMatch; // "'" in attribute values
  std::size_t title[3] = {kNoMatch, kNoMatch, kNoMatch};  // '"', "'", ")" closing a title
};

// Spaces and tabs with at most one line ending among them.
std::size_t skip_whitespace_one_line_ending(std::string_view text, std::size_t pos);

struct Span {
  std::size_t begin = 0;  // raw text of the part, delimiters excluded
  std::size_t end = 0;
  std::size_t next = 0;   // position just past the part
  bool plain = false;     // no backslash or "&" in the raw text: it is its own value
};

// A link destination at pos (pointy "<...>" or bare). Bare destinations must be nonempty.
bool scan_link_destination(std::string_view text, std::size_t pos, Span& out);
// A link title at pos ("...", '...' or (...)). memo may be null.
bool scan_link_title(std::string_view text, std::size_t pos, Span& out, ScanMemo* memo);
// A link label "[...]" at pos: returns the position after "]" or kNoMatch.
std::size_t scan_link_label(std::string_view text, std::size_t pos);

// "<scheme:...>" or "<email>" at pos: returns the length or 0.
std::size_t scan_autolink(std::string_view text, std::size_t pos, bool& is_email);
// Raw inline HTML at pos (which is "<"): returns the length or 0.
std::size_t scan_html(std::string_view text, std::size_t pos, ScanMemo& memo);

// Appends raw with backslash escapes and character references resolved as asked
// and U+0000 replaced by U+FFFD.
void append_unescaped(std::string& out, std::string_view raw, bool escapes, bool references);

}  // namespace vellum::markdown
