/*
 * Recognises link parts, autolinks and raw HTML by walking forward from a position, and resolves
 * escapes in raw text. Destinations and titles come back as offsets in a Span, autolinks and HTML
 * as a length, so nothing is copied until append_unescaped builds a value; Span::plain tells when
 * that step changes nothing. Searches that miss their terminator are noted in a ScanMemo, which
 * holds offsets and so must serve one text only.
 */
#include "inline_scan.h"

#include <algorithm>
#include <initializer_list>

#include "entities.h"

namespace vellum::markdown {
namespace {

bool is_ascii_control(unsigned char c) { return c < 0x20 || c == 0x7F; }

// The bytes a bare link destination stops to look at: "\\", the parentheses,
// the space and the controls. Every other byte belongs to the destination.
constexpr struct DestinationStops {
  bool at[256] = {};
  constexpr DestinationStops() {
    for (int c = 0; c < 0x20; ++c) at[c] = true;
    at[0x7F] = true;
    // "&" does not end a destination. It is a stop only so that the scan can clear plain when it
    // meets one.
    for (char c : {' ', '\\', '(', ')', '&'}) at[static_cast<unsigned char>(c)] = true;
  }
} kDestinationStops;

// Finds needle from start; uses and updates the memo of a failed search.
std::size_t find_memo(std::string_view text, std::string_view needle, std::size_t start, std::size_t& memo) {
  // A miss from one start covers the later starts too, so only an earlier one is searched again.
  // After a miss from 40, a call from 55 returns at once and a call from 10 searches. The initial
  // kNoMatch is the largest value and blocks nothing.
  if (start >= memo) return kNoMatch;
  std::size_t at = text.find(needle, start);
  if (at == std::string_view::npos) {
    memo = start;
    return kNoMatch;
  }
  return at;
}

std::size_t scan_tag_name(std::string_view text, std::size_t i) {
  if (i >= text.size() || !is_ascii_alpha(text[i])) return kNoMatch;
  ++i;
  while (i < text.size() && (is_ascii_alnum(text[i]) || text[i] == '-')) ++i;
  return i;
}

std::size_t scan_attribute_value(std::string_view text, std::size_t i, ScanMemo& memo) {
  if (i >= text.size()) return kNoMatch;
  char c = text[i];
  if (c == '"' || c == '\'') {
    // Each quote character has its own memo, as a missing double quote says nothing about single
    // ones.
    std::size_t& m = c == '"' ? memo.double_quote : memo.single_quote;
    std::size_t close = find_memo(text, std::string_view(&text[i], 1), i + 1, m);
    return close == kNoMatch ? kNoMatch : close + 1;
  }
  std::size_t start = i;
  while (i < text.size()) {
    char d = text[i];
    if (d == ' ' || d == '\t' || d == '\n' || d == '\r' || d == '"' || d == '\'' || d == '=' || d == '<' ||
        d == '>' || d == '`')
      break;
    ++i;
  }
  // An unquoted value must have at least one character, so "<a b=>" is no tag.
  return i == start ? kNoMatch : i;
}

// Returns the length of the tag from pos, or 0. Each round of the loop takes one attribute or the
// end of the tag, and i stays just past what has been accepted.
std::size_t scan_open_tag(std::string_view text, std::size_t pos, ScanMemo& memo) {
  std::size_t i = scan_tag_name(text, pos + 1);
  if (i == kNoMatch) return 0;
  for (;;) {
    std::size_t after_ws = skip_whitespace_one_line_ending(text, i);
    if (after_ws >= text.size()) return 0;
    char c = text[after_ws];
    if (c == '>') return after_ws + 1 - pos;
    if (c == '/') return after_ws + 1 < text.size() && text[after_ws + 1] == '>' ? after_ws + 2 - pos : 0;
    // An attribute needs whitespace before it.
    if (after_ws == i) return 0;
    if (!(is_ascii_alpha(c) || c == '_' || c == ':')) return 0;
    i = after_ws + 1;
    while (i < text.size() && (is_ascii_alnum(text[i]) || text[i] == '_' || text[i] == '.' || text[i] == ':' ||
                               text[i] == '-'))
      ++i;
    // The position after the whitespace is not stored in i unless a "=" follows. In "<a b c>" the
    // next round must still see the space after b, or c would fail the test for whitespace before
    // an attribute.
    std::size_t before_eq = skip_whitespace_one_line_ending(text, i);
    if (before_eq < text.size() && text[before_eq] == '=') {
      std::size_t value = skip_whitespace_one_line_ending(text, before_eq + 1);
      std::size_t end = scan_attribute_value(text, value, memo);
      if (end == kNoMatch) return 0;
      i = end;
    }
  }
}

}  // namespace

std::size_t skip_whitespace_one_line_ending(std::string_view text, std::size_t pos) {
  bool seen_line_ending = false;
  while (pos < text.size()) {
    char c = text[pos];
    if (c == ' ' || c == '\t') {
      ++pos;
    } else if (c == '\n' && !seen_line_ending) {
      // The second "\n" stops the skip, so a blank line is not crossed: from 0 in "\n \nx" the
      // result is 2.
      seen_line_ending = true;
      ++pos;
    } else {
      break;
    }
  }
  return pos;
}

// Writes out only on success. An opening "<" commits to the pointy form: if that fails, the text
// is not tried as a bare destination.
bool scan_link_destination(std::string_view text, std::size_t pos, Span& out) {
  std::size_t n = text.size();
  bool plain = true;
  if (pos < n && text[pos] == '<') {
    std::size_t i = pos + 1;
    while (i < n) {
      char c = text[i];
      if (c == '\n' || c == '<') return false;
      if (c == '>') {
        // "<>" succeeds with begin equal to end, an empty destination, which the bare form
        // refuses.
        out = {pos + 1, i, i + 1, plain};
        return true;
      }
      if (c == '\\' || c == '&') plain = false;
      if (c == '\\' && i + 1 < n && is_ascii_punctuation(text[i + 1])) {
        i += 2;
      } else {
        ++i;
      }
    }
    return false;
  }
  std::size_t i = pos;
  int depth = 0;
  while (i < n) {
    // The cast keeps bytes of 0x80 and above from becoming negative table indexes where char is
    // signed.
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (!kDestinationStops.at[c]) {
      ++i;
      continue;
    }
    if (c == '\\' || c == '&') plain = false;
    // Stepping over both characters keeps an escaped parenthesis out of the depth count.
    if (c == '\\' && i + 1 < n && is_ascii_punctuation(text[i + 1])) {
      i += 2;
      continue;
    }
    if (c == '(') {
      if (++depth > kMaxDestinationParens) return false;
    } else if (c == ')') {
      // An unmatched ")" belongs to the surrounding link and is left unread. From 0 in "b(c)d)"
      // the depth goes to 1 and back to 0, and the scan stops at 5 with "b(c)d".
      if (depth == 0) break;
      --depth;
    } else if (c == ' ' || is_ascii_control(c)) {
      break;
    }
    ++i;
  }
  if (i == pos || depth != 0) return false;
  out = {pos, i, i, plain};
  return true;
}

bool scan_link_title(std::string_view text, std::size_t pos, Span& out, ScanMemo* memo) {
  std::size_t n = text.size();
  if (pos >= n) return false;
  char open = text[pos];
  char close;
  int slot;
  switch (open) {
    case '"': close = '"'; slot = 0; break;
    case '\'': close = '\''; slot = 1; break;
    case '(': close = ')'; slot = 2; break;
    default: return false;
  }
  if (memo && pos + 1 >= memo->title[slot]) return false;
  std::size_t i = pos + 1;
  bool plain = true;
  while (i < n) {
    char c = text[i];
    if (c == '\\' || c == '&') plain = false;
    if (c == '\\' && i + 1 < n && is_ascii_punctuation(text[i + 1])) {
      i += 2;
      continue;
    }
    if (c == close) {
      out = {pos + 1, i, i + 1, plain};
      return true;
    }
    // This failure leaves the memo alone: the scan stopped early, so a ")" may still follow for a
    // later title.
    if (open == '(' && c == '(') return false;
    ++i;
  }
  if (memo) memo->title[slot] = std::min(memo->title[slot], pos + 1);
  return false;
}

// The label must hold something other than spaces, tabs and line endings, and no unescaped "[".
std::size_t scan_link_label(std::string_view text, std::size_t pos) {
  std::size_t n = text.size();
  if (pos >= n || text[pos] != '[') return kNoMatch;
  std::size_t i = pos + 1;
  std::size_t characters = 0;
  bool blank = true;
  while (i < n) {
    char c = text[i];
    if (c == ']') {
      return blank ? kNoMatch : i + 1;
    }
    if (c == '[') return kNoMatch;
    if (c == '\\' && i + 1 < n && is_ascii_punctuation(text[i + 1])) {
      blank = false;
      i += 2;
      characters += 2;
    } else {
      if (c != ' ' && c != '\t' && c != '\n') blank = false;
      // UTF-8 continuation bytes are not counted, so the limit is in code points: "é" takes two
      // bytes but adds one. An escape pair adds two.
      if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
      ++i;
    }
    if (characters > kMaxLabelLength) return kNoMatch;
  }
  return kNoMatch;
}

std::size_t scan_autolink(std::string_view text, std::size_t pos, bool& is_email) {
  std::size_t n = text.size();
  std::size_t i = pos + 1;
  // URI: scheme of 2 to 32 characters, ":", then no controls, spaces, "<" or ">".
  if (i < n && is_ascii_alpha(text[i])) {
    std::size_t j = i + 1;
    // The run may reach 33 characters, one over the limit, so that an overlong scheme fails the
    // length test below.
    while (j < n && j - i < 33 && (is_ascii_alnum(text[j]) || text[j] == '+' || text[j] == '.' || text[j] == '-'))
      ++j;
    std::size_t scheme = j - i;
    if (scheme >= 2 && scheme <= 32 && j < n && text[j] == ':') {
      ++j;
      while (j < n) {
        unsigned char c = static_cast<unsigned char>(text[j]);
        if (c == '>') {
          is_email = false;
          return j + 1 - pos;
        }
        // Leaving the loop falls through to the email form, which then fails at the ":" because
        // local excludes it.
        if (c == '<' || c == ' ' || is_ascii_control(c)) break;
        ++j;
      }
    }
  }
  // Email.
  std::size_t j = i;
  auto local = [](char c) {
    return is_ascii_alnum(c) || (c != '"' && c != '(' && c != ')' && c != ',' && c != ':' && c != ';' &&
                                 c != '<' && c != '>' && c != '@' && c != '[' && c != '\\' && c != ']' &&
                                 is_ascii_punctuation(c));
  };
  while (j < n && local(text[j])) ++j;
  if (j == i || j >= n || text[j] != '@') return 0;
  ++j;
  for (;;) {
    std::size_t label_start = j;
    if (j >= n || !is_ascii_alnum(text[j])) return 0;
    while (j < n && (is_ascii_alnum(text[j]) || text[j] == '-') && j - label_start < 63) ++j;
    // The test above took at least one character, so j - 1 lies inside this label. A label may not
    // end in "-".
    if (text[j - 1] == '-') return 0;
    if (j < n && text[j] == '>') {
      is_email = true;
      return j + 1 - pos;
    }
    if (j < n && text[j] == '.') {
      ++j;
      continue;
    }
    // A label of 64 characters also ends here: the loop stops after 63, and the next character is
    // neither ">" nor ".".
    return 0;
  }
}

// The character after "<" picks the one form to try; there is no fallback to another. Closing tags
// take no attributes, only whitespace before ">".
std::size_t scan_html(std::string_view text, std::size_t pos, ScanMemo& memo) {
  std::size_t n = text.size();
  std::size_t i = pos + 1;
  if (i >= n) return 0;
  char c = text[i];
  if (is_ascii_alpha(c)) return scan_open_tag(text, pos, memo);
  if (c == '/') {
    std::size_t j = scan_tag_name(text, i + 1);
    if (j == kNoMatch) return 0;
    j = skip_whitespace_one_line_ending(text, j);
    return j < n && text[j] == '>' ? j + 1 - pos : 0;
  }
  if (c == '?') {
    std::size_t close = find_memo(text, "?>", i + 1, memo.instruction);
    return close == kNoMatch ? 0 : close + 2 - pos;
  }
  if (c != '!') return 0;
  // i is below n, so i + 1 is at most n and substr cannot throw. The short substr calls below
  // clamp at the end of the text.
  std::string_view rest = text.substr(i + 1);
  if (rest.substr(0, 2) == "--") {
    // These two forms need their own tests because their dashes overlap the opener. The search
    // below starts after "<!--" and would miss them, running on to a later "-->".
    if (rest.substr(2, 1) == ">") return 5;     // <!-->
    if (rest.substr(2, 2) == "->") return 6;    // <!--->
    std::size_t close = find_memo(text, "-->", i + 3, memo.comment);
    return close == kNoMatch ? 0 : close + 3 - pos;
  }
  if (rest.substr(0, 7) == "[CDATA[") {
    std::size_t close = find_memo(text, "]]>", i + 8, memo.cdata);
    return close == kNoMatch ? 0 : close + 3 - pos;
  }
  if (!rest.empty() && is_ascii_alpha(rest[0])) {
    std::size_t close = find_memo(text, ">", i + 2, memo.declaration);
    return close == kNoMatch ? 0 : close + 1 - pos;
  }
  return 0;
}

// Copies runs without "\\" or "&" whole and decides at each of those bytes. An escape is consumed
// before a reference can be seen, so with both flags set "\\&amp;" gives the literal text "&amp;".
void append_unescaped(std::string& out, std::string_view raw, bool escapes, bool references) {
  std::size_t i = 0;
  std::size_t n = raw.size();
  while (i < n) {
    std::size_t run = i;
    while (run < n && raw[run] != '\\' && raw[run] != '&') ++run;
    out.append(raw.data() + i, run - i);
    i = run;
    if (i >= n) break;
    char c = raw[i];
    if (c == '\\' && escapes && i + 1 < n && is_ascii_punctuation(raw[i + 1])) {
      out.push_back(raw[i + 1]);
      i += 2;
    } else if (c == '&' && references) {
      std::size_t len = match_character_reference(raw, i, out);
      if (len == 0) {
        out.push_back('&');
        ++i;
      } else {
        i += len;
      }
    } else {
      // A backslash that escapes nothing, or a byte whose flag is off, stands for itself. Stepping
      // past it keeps the loop moving.
      out.push_back(c);
      ++i;
    }
  }
}

}  // namespace vellum::markdown
