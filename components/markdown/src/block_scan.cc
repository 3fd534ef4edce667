/*
 * Decides from the text of a single line which Markdown block it opens, continues or closes. The
 * public functions keep no state and never consult one another, so one line can satisfy several:
 * "---" passes both thematic_break and setext_underline, and "* * *" passes both thematic_break
 * and list_marker. The order in which a caller asks therefore settles such ties. Offsets and
 * lengths count bytes from the start of the view passed in, and zero or false means no match. HTML
 * detection works in layers: fixed openers first, then tag names, and a parse of the whole tag
 * last.
 */
#include "block_scan.h"

#include <algorithm>
#include <array>

namespace vellum::markdown::block_scan {
namespace {

// Fixed ASCII ranges keep the result independent of the locale and well defined for bytes that are
// negative as char, unlike the <cctype> functions.
bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// True when i is at or past the end, so a construct that fills the line exactly also passes.
bool only_whitespace_from(std::string_view s, std::size_t i) {
  for (; i < s.size(); ++i) {
    if (!is_space_or_tab(s[i])) return false;
  }
  return true;
}

// Only s is folded, so lower must already be lowercase.
bool starts_with_ignoring_case(std::string_view s, std::size_t at, std::string_view lower) {
  // Testing at first keeps the unsigned subtraction from wrapping.
  if (at > s.size() || s.size() - at < lower.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    if (ascii_lower(s[at + i]) != lower[i]) return false;
  }
  return true;
}

bool contains_ignoring_case(std::string_view s, std::string_view lower) {
  if (lower.size() > s.size()) return false;
  for (std::size_t i = 0; i + lower.size() <= s.size(); ++i) {
    // The first byte is compared without folding, which is enough because the needles used here
    // begin with '<'. A needle must not be empty.
    if (s[i] == lower[0] && starts_with_ignoring_case(s, i, lower)) return true;
  }
  return false;
}

constexpr std::array<std::string_view, 62> kBlockTagNames = {
    "address", "article", "aside", "base", "basefont", "blockquote", "body", "caption", "center",
    "col", "colgroup", "dd", "details", "dialog", "dir", "div", "dl", "dt", "fieldset", "figcaption",
    "figure", "footer", "form", "frame", "frameset", "h1", "h2", "h3", "h4", "h5", "h6", "head",
    "header", "hr", "html", "iframe", "legend", "li", "link", "main", "menu", "menuitem", "nav",
    "noframes", "ol", "optgroup", "option", "p", "param", "search", "section", "summary", "table",
    "tbody", "td", "tfoot", "th", "thead", "title", "tr", "track", "ul"};

// The binary search needs this order, so a new name goes in at its sorted place, in lowercase.
static_assert(std::is_sorted(kBlockTagNames.begin(), kBlockTagNames.end()), "searched by halves");

bool is_block_tag_name(std::string_view name) {
  // Ten is the length of the longest names, "blockquote" and "figcaption". The limit also protects
  // the buffer below, so both must grow if a longer name is added.
  if (name.size() > 10) return false;
  char lower[10];
  for (std::size_t i = 0; i < name.size(); ++i) lower[i] = ascii_lower(name[i]);
  return std::binary_search(kBlockTagNames.begin(), kBlockTagNames.end(), std::string_view(lower, name.size()));
}

// Spaces and tabs (the line has no line endings inside).
std::size_t skip_whitespace(std::string_view s, std::size_t i) {
  while (i < s.size() && is_space_or_tab(s[i])) ++i;
  return i;
}

// A complete open tag starting at s[0] == '<'; returns its length or 0.
std::size_t open_tag(std::string_view s) {
  std::size_t i = 1;
  if (i >= s.size() || !is_ascii_letter(s[i])) return 0;
  while (i < s.size() && (is_ascii_letter(s[i]) || is_ascii_digit(s[i]) || s[i] == '-')) ++i;
  // Each pass either finishes the tag or consumes one attribute, leaving i directly after it so
  // that the next pass can see whether whitespace follows.
  for (;;) {
    std::size_t after_space = skip_whitespace(s, i);
    if (after_space >= s.size()) return 0;
    char c = s[after_space];
    if (c == '>') return after_space + 1;
    if (c == '/') return (after_space + 1 < s.size() && s[after_space + 1] == '>') ? after_space + 2 : 0;
    if (after_space == i) return 0;  // attributes need whitespace before them
    if (!(is_ascii_letter(c) || c == '_' || c == ':')) return 0;
    i = after_space + 1;
    while (i < s.size() && (is_ascii_letter(s[i]) || is_ascii_digit(s[i]) || s[i] == '_' || s[i] == '.' ||
                            s[i] == ':' || s[i] == '-')) {
      ++i;
    }
    // A separate index is used because i must stay before the whitespace when no '=' follows;
    // otherwise the second attribute in "<a b c>" would seem to lack its separator.
    std::size_t before_equals = skip_whitespace(s, i);
    if (before_equals < s.size() && s[before_equals] == '=') {
      std::size_t v = skip_whitespace(s, before_equals + 1);
      if (v >= s.size()) return 0;
      char q = s[v];
      if (q == '"' || q == '\'') {
        std::size_t close = s.find(q, v + 1);
        if (close == std::string_view::npos) return 0;
        i = close + 1;
      } else {
        std::size_t j = v;
        while (j < s.size()) {
          char u = s[j];
          // A slash does not end an unquoted value: in "<a b=c/>" the value is "c/" and the tag
          // then closes at '>'.
          if (u == ' ' || u == '\t' || u == '"' || u == '\'' || u == '=' || u == '<' || u == '>' || u == '`') break;
          ++j;
        }
        // An unquoted value needs at least one character, so "<a b=>" is no tag.
        if (j == v) return 0;
        i = j;
      }
    }
  }
}

// Expects s to begin with "</", which the caller has checked. Attributes are not accepted, so "</a
// b>" gives 0.
std::size_t closing_tag(std::string_view s) {
  std::size_t i = 2;
  if (i >= s.size() || !is_ascii_letter(s[i])) return 0;
  while (i < s.size() && (is_ascii_letter(s[i]) || is_ascii_digit(s[i]) || s[i] == '-')) ++i;
  i = skip_whitespace(s, i);
  return (i < s.size() && s[i] == '>') ? i + 1 : 0;
}

}  // namespace

bool thematic_break(std::string_view rest) {
  if (rest.empty()) return false;
  char marker = rest[0];
  if (marker != '*' && marker != '-' && marker != '_') return false;
  int count = 0;
  for (char c : rest) {
    if (c == marker) {
      ++count;
    } else if (!is_space_or_tab(c)) {
      return false;
    }
  }
  return count >= 3;
}

// For "## a ##" the content first spans 3 to 7; the closing run starts at 5 after a space, so the
// end moves to 5 and is then trimmed to 4, leaving "a". In "# a#" the last '#' touches the text
// and stays.
AtxHeading atx_heading(std::string_view rest) {
  AtxHeading result;
  std::size_t hashes = 0;
  while (hashes < rest.size() && rest[hashes] == '#') ++hashes;
  if (hashes == 0 || hashes > 6) return result;
  // "#" alone is a heading with empty content, while "#a" is not one.
  if (hashes < rest.size() && !is_space_or_tab(rest[hashes])) return result;
  std::size_t begin = skip_whitespace(rest, hashes);
  std::size_t end = rest.size();
  while (end > begin && is_space_or_tab(rest[end - 1])) --end;
  result.end = end > hashes ? end : hashes;
  // A closing sequence of '#' counts only after whitespace (or as the whole content).
  std::size_t close = end;
  while (close > begin && rest[close - 1] == '#') --close;
  if (close < end) {
    // The hashes are the whole content, as in "### ###", so the heading is empty.
    if (close == begin) {
      end = begin;
    } else if (is_space_or_tab(rest[close - 1])) {
      end = close;
      while (end > begin && is_space_or_tab(rest[end - 1])) --end;
    }
  }
  result.depth = static_cast<int>(hashes);
  result.content_begin = begin;
  result.content_end = end;
  return result;
}

FenceOpen fence_open(std::string_view rest) {
  FenceOpen result;
  if (rest.empty() || (rest[0] != '`' && rest[0] != '~')) return result;
  char marker = rest[0];
  std::size_t n = 0;
  while (n < rest.size() && rest[n] == marker) ++n;
  if (n < 3) return result;
  std::size_t begin = skip_whitespace(rest, n);
  std::size_t end = rest.size();
  while (end > begin && is_space_or_tab(rest[end - 1])) --end;
  // A backtick in the info string rules out a backtick fence, so a line such as "```a```" can
  // remain inline code. Tilde fences have no such limit.
  if (marker == '`' && rest.substr(begin, end - begin).find('`') != std::string_view::npos) return result;
  result.length = n;
  result.marker = marker;
  result.info_begin = begin;
  result.info_end = end;
  return result;
}

std::size_t fence_close(std::string_view rest, char marker, std::size_t length) {
  std::size_t n = 0;
  while (n < rest.size() && rest[n] == marker) ++n;
  // The closing run may be longer than the opening one but may carry no info string.
  if (n < length || !only_whitespace_from(rest, n)) return 0;
  return n;
}

// One marker character is enough, and end is written only on a match. Whether a paragraph precedes
// the line is for the caller to know.
int setext_underline(std::string_view rest, std::size_t* end) {
  if (rest.empty() || (rest[0] != '=' && rest[0] != '-')) return 0;
  char marker = rest[0];
  std::size_t n = 0;
  while (n < rest.size() && rest[n] == marker) ++n;
  if (!only_whitespace_from(rest, n)) return 0;
  *end = n;
  return marker == '=' ? 1 : 2;
}

int html_block_start(std::string_view rest) {
  if (rest.size() < 2 || rest[0] != '<') return 0;
  if (rest[1] == '!') {
    if (rest.substr(0, 4) == "<!--") return 2;
    if (rest.substr(0, 9) == "<![CDATA[") return 5;
    if (rest.size() > 2 && is_ascii_letter(rest[2])) return 4;
    return 0;
  }
  if (rest[1] == '?') return 3;
  bool closing = rest[1] == '/';
  std::size_t name_begin = closing ? 2 : 1;
  std::size_t name_end = name_begin;
  while (name_end < rest.size() && (is_ascii_letter(rest[name_end]) || is_ascii_digit(rest[name_end]))) ++name_end;
  // The length test comes first, so rest[name_begin] is not read past the end for "</".
  if (name_end == name_begin || !is_ascii_letter(rest[name_begin])) return 0;
  std::string_view name = rest.substr(name_begin, name_end - name_begin);
  char after = name_end < rest.size() ? rest[name_end] : '\0';
  bool at_end = name_end == rest.size();
  // Closing tags skip kind 1, so "</pre>" alone on a line goes on to the complete-tag test and
  // gives 7.
  if (!closing) {
    static constexpr std::string_view kRaw[] = {"pre", "script", "style", "textarea"};
    for (std::string_view raw : kRaw) {
      if (starts_with_ignoring_case(name, 0, raw) && name.size() == raw.size() &&
          (at_end || is_space_or_tab(after) || after == '>')) {
        return 1;
      }
    }
  }
  if (is_block_tag_name(name) &&
      (at_end || is_space_or_tab(after) || after == '>' ||
       (after == '/' && name_end + 1 < rest.size() && rest[name_end + 1] == '>'))) {
    return 6;
  }
  // Kind 7 needs a complete tag with nothing but whitespace after it: "<a>" qualifies, "<a>text"
  // does not.
  std::size_t tag = closing ? closing_tag(rest) : open_tag(rest);
  if (tag == 0 || !only_whitespace_from(rest, tag)) return 0;
  if (!closing) {
    // The raw-text elements only start kind 1; a bare "<pre" with other text after is not kind 7.
    std::size_t i = 1;
    while (i < rest.size() && (is_ascii_letter(rest[i]) || is_ascii_digit(rest[i]) || rest[i] == '-')) ++i;
    // This name includes hyphens, unlike the one above, so "<pre-x>" can still be kind 7 while
    // "<pre/>" is rejected.
    std::string_view full = rest.substr(1, i - 1);
    static constexpr std::string_view kRaw[] = {"pre", "script", "style", "textarea"};
    for (std::string_view raw : kRaw) {
      if (full.size() == raw.size() && starts_with_ignoring_case(full, 0, raw)) return 0;
    }
  }
  return 7;
}

bool html_block_end(std::string_view line, int kind) {
  switch (kind) {
    case 1:
      return contains_ignoring_case(line, "</script>") || contains_ignoring_case(line, "</pre>") ||
             contains_ignoring_case(line, "</style>") || contains_ignoring_case(line, "</textarea>");
    case 2:
      return line.find("-->") != std::string_view::npos;
    case 3:
      return line.find("?>") != std::string_view::npos;
    case 4:
      return line.find('>') != std::string_view::npos;
    case 5:
      return line.find("]]>") != std::string_view::npos;
    default:
      return false;
  }
}

ListMarker list_marker(std::string_view rest) {
  ListMarker result;
  if (rest.empty()) return result;
  char c = rest[0];
  std::size_t width = 0;
  if (c == '-' || c == '+' || c == '*') {
    width = 1;
    result.delimiter = c;
  } else if (is_ascii_digit(c)) {
    std::uint32_t value = 0;
    // Reading up to ten digits lets the check below tell nine from too many. Nine digits fit in 32
    // bits, and a value that wrapped on the tenth is discarded.
    while (width < rest.size() && width < 10 && is_ascii_digit(rest[width])) {
      value = value * 10 + static_cast<std::uint32_t>(rest[width] - '0');
      ++width;
    }
    if (width > 9 || width >= rest.size() || (rest[width] != '.' && rest[width] != ')')) return result;
    result.delimiter = rest[width];
    result.ordered = true;
    result.start = value;
    ++width;
  } else {
    return result;
  }
  // The delimiter and start may already be set, so a fresh object is returned. "12.a" ends here,
  // while "12." gives width 3 and start 12.
  if (width < rest.size() && !is_space_or_tab(rest[width])) return ListMarker{};
  result.width = width;
  return result;
}

std::size_t footnote_definition_start(std::string_view rest, std::string_view* label) {
  if (rest.size() < 5 || rest[0] != '[' || rest[1] != '^') return 0;
  std::size_t i = 2;
  // The label is limited to 999 bytes, and the test after the loop rejects a longer one.
  while (i < rest.size() && i - 2 <= 999) {
    char c = rest[i];
    if (c == ']') break;
    if (c == '[' || c == ' ' || c == '\t') return 0;
    // An escaped bracket or backslash is stepped over as a pair, so "\]" does not end the label.
    // The backslash stays in the returned text.
    if (c == '\\' && i + 1 < rest.size() && (rest[i + 1] == '[' || rest[i + 1] == ']' || rest[i + 1] == '\\')) {
      i += 2;
      continue;
    }
    ++i;
  }
  if (i >= rest.size() || rest[i] != ']' || i == 2 || i - 2 > 999) return 0;
  if (i + 1 >= rest.size() || rest[i + 1] != ':') return 0;
  *label = rest.substr(2, i - 2);
  // For "[^ab]:" i is 4, the label has 2 bytes and the result is 6, just past the colon.
  return i + 2;
}

}  // namespace vellum::markdown::block_scan
