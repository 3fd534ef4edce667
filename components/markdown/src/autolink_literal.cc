#include "autolink_literal.h"

#include "inline_scan.h"
#include "unicode/unicode.h"

namespace vellum::markdown {
namespace {

bool may_precede_literal(std::string_view text, std::size_t pos) {
  if (pos == 0) return true;
  char c = text[pos - 1];
  if (c == '*' || c == '_' || c == '~' || c == '(') return true;
  if (static_cast<unsigned char>(c) < 0x80) return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
  // The previous byte is only the tail of a longer UTF-8 sequence here, so the whole character is
  // decoded backwards. A no-break space is in category Zs and is accepted.
  std::size_t len = 0;
  char32_t cp = unicode::decode_utf8_before(text, pos, &len);
  return unicode::general_category(cp) == unicode::GeneralCategory::Zs;
}

// Bytes from 0x80 up all pass, which keeps multi-byte characters whole. "_" passes too, because
// its place is judged later by valid_domain.
bool is_domain_byte(char c) {
  return is_ascii_alnum(c) || c == '-' || c == '_' || c == '.' || static_cast<unsigned char>(c) >= 0x80;
}

// Trims the trailing punctuation, unbalanced ")" and entity-like "&name;" endings
// that GFM leaves out of a literal; returns the new end.
std::size_t trim_literal_end(std::string_view text, std::size_t start, std::size_t end) {
  std::size_t open = 0, close = 0;
  for (std::size_t i = start; i < end; ++i) {
    if (text[i] == '(') ++open;
    else if (text[i] == ')') ++close;
  }
  while (end > start) {
    char c = text[end - 1];
    if (c == '?' || c == '!' || c == '.' || c == ',' || c == ':' || c == '*' || c == '_' || c == '~') {
      --end;
    } else if (c == ')' && close > open) {
      --close;
      --end;
    } else if (c == ';') {
      std::size_t j = end - 1;
      while (j > start && is_ascii_alnum(text[j - 1])) --j;
      // At least one letter or digit must stand between "&" and ";". So "/c&amp;" is cut back to
      // "/c", while "/c&;" keeps its ending.
      if (j < end - 1 && j > start && text[j - 1] == '&') {
        end = j - 1;
      } else {
        break;
      }
    } else {
      break;
    }
  }
  return end;
}

// A domain for www. and http(s):// literals: no "_" in the last two segments.
bool valid_domain(std::string_view domain, bool need_dot) {
  while (!domain.empty() && domain.back() == '.') domain.remove_suffix(1);
  if (domain.empty()) return false;
  std::size_t dots = 0;
  // Each dot shifts the flags by one segment, so "a_b.c.d" passes and "a.b_c.d" fails. Trailing
  // dots are removed beforehand, as they would count as empty segments and push an underscore out
  // of the last two.
  bool underscore_recent = false;  // in the last or second-last segment
  bool underscore_last = false;
  for (char c : domain) {
    if (c == '.') {
      ++dots;
      underscore_recent = underscore_last;
      underscore_last = false;
    } else if (c == '_') {
      underscore_last = true;
    }
  }
  if (underscore_recent || underscore_last) return false;
  return !need_dot || dots > 0;
}

}  // namespace

bool match_www_or_url_literal(std::string_view text, std::size_t pos, bool in_brackets, LiteralMatch& out) {
  std::string_view rest = text.substr(pos);
  std::size_t domain_start;
  LiteralMatch::Kind kind;
  if (rest.substr(0, 4) == "www.") {
    domain_start = pos;
    kind = LiteralMatch::Kind::Www;
  } else if (rest.substr(0, 7) == "http://") {
    domain_start = pos + 7;
    kind = LiteralMatch::Kind::Url;
  } else if (rest.substr(0, 8) == "https://") {
    domain_start = pos + 8;
    kind = LiteralMatch::Kind::Url;
  } else {
    return false;
  }
  if (!may_precede_literal(text, pos)) return false;
  std::size_t i = domain_start;
  while (i < text.size() && is_domain_byte(text[i])) ++i;
  std::size_t domain_end = i;
  // Checking the domain before scanning the path keeps rejected candidates cheap:
  // trimming the end later can only drop characters that never make a domain valid.
  bool need_dot = kind == LiteralMatch::Kind::Www;
  std::string_view scanned = text.substr(domain_start, domain_end - domain_start);
  if ((need_dot && scanned.size() <= 4) || !valid_domain(scanned, need_dot)) return false;
  // The path takes anything up to whitespace or "<"; inside brackets "]" ends it as well, leaving
  // that bracket to the surrounding construct.
  while (i < text.size() && text[i] != '<' && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' &&
         text[i] != '\r' && text[i] != '\f' && !(in_brackets && text[i] == ']'))
    ++i;
  std::size_t end = trim_literal_end(text, pos, i);
  if (end < domain_end) domain_end = end;
  std::string_view domain = text.substr(domain_start, domain_end - domain_start);
  if (kind == LiteralMatch::Kind::Www) {
    if (domain.size() <= 4) return false;  // "www." alone
  }
  if (!valid_domain(domain, kind == LiteralMatch::Kind::Www)) return false;
  out = {pos, end, kind};
  return true;
}

// Expects at_pos to be the index of the "@", which it does not check. Nothing before lower_bound
// is taken, neither for the local part nor for a prefix.
bool match_email_literal(std::string_view text, std::size_t at_pos, std::size_t lower_bound, LiteralMatch& out) {
  auto local = [](char c) { return is_ascii_alnum(c) || c == '.' || c == '+' || c == '-' || c == '_'; };
  std::size_t start = at_pos;
  while (start > lower_bound && local(text[start - 1])) --start;
  if (start == at_pos) return false;
  std::size_t i = at_pos + 1;
  std::size_t dots = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '.') {
      if (i + 1 >= text.size() || !(is_ascii_alnum(text[i + 1]) || text[i + 1] == '-' || text[i + 1] == '_')) break;
      ++dots;
    } else if (!(is_ascii_alnum(c) || c == '-' || c == '_')) {
      break;
    }
    ++i;
  }
  if (i == at_pos + 1 || dots == 0) return false;
  char last = text[i - 1];
  // An ending in "-" or "_" refuses the whole match instead of being trimmed off.
  if (last == '-' || last == '_') return false;
  LiteralMatch::Kind kind = LiteralMatch::Kind::Email;
  bool xmpp = false;
  // The local part stops at ":", so a prefix sits directly before start. Adding to lower_bound,
  // instead of subtracting from start first, keeps the index from wrapping near the beginning of
  // the text.
  if (start >= lower_bound + 7 && text.substr(start - 7, 7) == "mailto:") {
    start -= 7;
    kind = LiteralMatch::Kind::PrefixedEmail;
  } else if (start >= lower_bound + 5 && text.substr(start - 5, 5) == "xmpp:") {
    start -= 5;
    kind = LiteralMatch::Kind::PrefixedEmail;
    xmpp = true;
  }
  if (xmpp && i + 1 < text.size() && text[i] == '/') {
    std::size_t j = i + 1;
    while (j < text.size() && (is_ascii_alnum(text[j]) || text[j] == '@' || text[j] == '.')) ++j;
    while (j > i + 1 && text[j - 1] == '.') --j;
    if (j > i + 1) i = j;
  }
  out = {start, i, kind};
  return true;
}

}  // namespace vellum::markdown
