/*
 * Splits ECMAScript and JSX source into tokens on demand, with pos_ as the single read position.
 * The caller chooses the entry point by context: next for ordinary code, next_jsx_child and
 * next_jsx_tag inside JSX, and the rescan methods to read a token again when only the grammar can
 * tell its meaning, as with a slash that starts a regular expression. When one of these returns
 * false, fail has stored a diagnostic in error_. Token text is a view of the source, or an arena
 * copy where it had to be decoded, so source and arena must outlive the tokens.
 */
#include "lexer.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "lexer_jsx_entities.h"
#include "unicode/unicode.h"

namespace vellum::ecmascript {

namespace {

// Byte classes for the hot loops.
enum : std::uint8_t { kIdStart = 1, kIdPart = 2, kSpace = 4, kDigit = 8, kHex = 16 };

// One table lookup replaces several range checks per byte. Entries from 0x80 up stay zero, so
// byte_is is false for every byte of a non-ASCII character and the scanners must test for those
// separately. CR and LF are left out of kSpace because skip_space has to record them as newlines.
struct ByteClasses {
  std::uint8_t table[256] = {};
  constexpr ByteClasses() {
    for (char32_t c = 0; c < 0x80; ++c) {
      if (unicode::is_ascii_identifier_start(c)) table[c] |= kIdStart;
      if (unicode::is_ascii_identifier_part(c)) table[c] |= kIdPart;
    }
    for (int c = '0'; c <= '9'; ++c) table[c] |= kDigit | kHex;
    for (int c = 'a'; c <= 'f'; ++c) table[c] |= kHex;
    for (int c = 'A'; c <= 'F'; ++c) table[c] |= kHex;
    table[static_cast<int>(' ')] = kSpace;
    table[static_cast<int>('\t')] = kSpace;
    table[0x0B] = kSpace;
    table[0x0C] = kSpace;
  }
};
constexpr ByteClasses kClasses;

inline bool byte_is(unsigned char c, std::uint8_t cls) { return kClasses.table[c] & cls; }

// Returns -1 for a character that is no hex digit, so callers use the sign as the test. Number
// scanning also uses it for smaller radixes by comparing the result: 'e' gives 14, which is not
// below 10 and so ends a decimal digit run.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool is_space_cp(std::uint32_t cp) {
  if (cp < 0x80) return cp == ' ' || cp == '\t' || cp == 0x0B || cp == 0x0C;
  // U+FEFF is a format character and not in category Zs, so it needs its own test. The line
  // separators U+2028 and U+2029 are not in Zs either; skip_space handles them before it calls
  // this, since they count as newlines.
  if (cp == 0xA0 || cp == 0xFEFF) return true;
  return unicode::general_category(cp) == unicode::GeneralCategory::Zs;
}

// Decodes one code point of the source, accepting WTF-8-free UTF-8 only.
std::uint32_t decode_at(std::string_view s, std::uint32_t p, std::uint32_t* len) {
  std::size_t l = 1;
  char32_t cp = unicode::decode_utf8(s, p, &l);
  *len = static_cast<std::uint32_t>(l);
  return cp;
}

// The value of a decimal literal too large or too small for a double: Infinity
// or 0, decided by its decimal exponent (strtod would depend on the locale).
double out_of_range_value(std::string_view digits) {
  std::int64_t exponent = 0;
  std::size_t i = 0;
  bool seen_nonzero = false, in_fraction = false;
  std::int64_t magnitude = 0;  // position of the first significant digit
  for (; i < digits.size() && digits[i] != 'e' && digits[i] != 'E'; ++i) {
    char c = digits[i];
    if (c == '.') { in_fraction = true; continue; }
    if (!seen_nonzero) {
      // Digits before the point raise magnitude from the first nonzero one on, and zeros right
      // after the point lower it. Leading zeros before the point change nothing, so "0012" has
      // magnitude 2.
      if (c != '0') { seen_nonzero = true; if (!in_fraction) ++magnitude; }
      else if (in_fraction) --magnitude;
    } else if (!in_fraction) {
      ++magnitude;
    }
  }
  if (i < digits.size()) {
    ++i;
    bool negative = i < digits.size() && digits[i] == '-';
    if (i < digits.size() && (digits[i] == '-' || digits[i] == '+')) ++i;
    // The exponent stops growing once it reaches 100000000, so a very long digit run cannot
    // overflow the integer.
    for (; i < digits.size(); ++i)
      if (exponent < 100000000) exponent = exponent * 10 + (digits[i] - '0');
    if (negative) exponent = -exponent;
  }
  return magnitude + exponent > 0 ? HUGE_VAL : 0.0;
}

}  // namespace

// Surrogates are written like any other code point (WTF-8), as cooked strings need.
void append_wtf8(std::string& out, std::uint32_t cp) { unicode::append_utf8(out, cp); }

bool is_id_start_cp(std::uint32_t cp) { return unicode::is_identifier_start(cp); }
bool is_id_part_cp(std::uint32_t cp) { return unicode::is_identifier_part(cp); }

namespace {
template <std::size_t N>
inline bool word_is(std::string_view n, const char (&w)[N]) {
  // N counts the terminating zero of the literal, hence N - 1. The length is compared first, so
  // memcmp never reads past the end of the name.
  return n.size() == N - 1 && std::memcmp(n.data(), w, N - 1) == 0;
}
}  // namespace

// Selects by length and, for the crowded lengths, by first character, so an ordinary identifier is
// rejected after very few comparisons. The result covers words that are reserved only in some
// contexts or not at all, such as of, get, async and eval; whether one may be used as a name is
// left to the caller. A new word must go under its exact length and first letter, or it will not
// be found.
Kw keyword_of(std::string_view n) {
#define is(w) word_is(n, w)
  switch (n.size()) {
    case 2:
      if (is("if")) return Kw::If;
      if (is("in")) return Kw::In;
      if (is("do")) return Kw::Do;
      if (is("of")) return Kw::Of;
      if (is("as")) return Kw::As;
      break;
    case 3:
      switch (n[0]) {
        case 'f': if (is("for")) return Kw::For; break;
        case 'l': if (is("let")) return Kw::Let; break;
        case 'n': if (is("new")) return Kw::New; break;
        case 't': if (is("try")) return Kw::Try; break;
        case 'v': if (is("var")) return Kw::Var; break;
        case 'g': if (is("get")) return Kw::Get; break;
        case 's': if (is("set")) return Kw::Set; break;
      }
      break;
    case 4:
      switch (n[0]) {
        case 'c': if (is("case")) return Kw::Case; break;
        case 'e': if (is("else")) return Kw::Else; if (is("enum")) return Kw::Enum; if (is("eval")) return Kw::Eval; break;
        case 'n': if (is("null")) return Kw::Null; break;
        case 't': if (is("this")) return Kw::This; if (is("true")) return Kw::True; break;
        case 'v': if (is("void")) return Kw::Void; break;
        case 'w': if (is("with")) return Kw::With; break;
        case 'f': if (is("from")) return Kw::From; break;
        case 'm': if (is("meta")) return Kw::Meta; break;
      }
      break;
    case 5:
      switch (n[0]) {
        case 'b': if (is("break")) return Kw::Break; break;
        case 'c': if (is("catch")) return Kw::Catch; if (is("class")) return Kw::Class; if (is("const")) return Kw::Const; break;
        case 'f': if (is("false")) return Kw::False; break;
        case 's': if (is("super")) return Kw::Super; break;
        case 't': if (is("throw")) return Kw::Throw; break;
        case 'w': if (is("while")) return Kw::While; break;
        case 'y': if (is("yield")) return Kw::Yield; break;
        case 'a': if (is("await")) return Kw::Await; if (is("async")) return Kw::Async; break;
      }
      break;
    case 6:
      switch (n[0]) {
        case 'd': if (is("delete")) return Kw::Delete; break;
        case 'e': if (is("export")) return Kw::Export; break;
        case 'i': if (is("import")) return Kw::Import; break;
        case 'r': if (is("return")) return Kw::Return; break;
        case 's': if (is("switch")) return Kw::Switch; if (is("static")) return Kw::Static; break;
        case 't': if (is("typeof")) return Kw::Typeof; if (is("target")) return Kw::Target; break;
        case 'p': if (is("public")) return Kw::Public; break;
      }
      break;
    case 7:
      if (is("default")) return Kw::Default;
      if (is("extends")) return Kw::Extends;
      if (is("finally")) return Kw::Finally;
      if (is("package")) return Kw::Package;
      if (is("private")) return Kw::Private;
      break;
    case 8:
      if (is("continue")) return Kw::Continue;
      if (is("debugger")) return Kw::Debugger;
      if (is("function")) return Kw::Function;
      break;
    case 9:
      if (is("interface")) return Kw::Interface;
      if (is("protected")) return Kw::Protected;
      if (is("arguments")) return Kw::Arguments;
      break;
    case 10:
      if (is("instanceof")) return Kw::Instanceof;
      if (is("implements")) return Kw::Implements;
      break;
    case 11:
      if (is("constructor")) return Kw::Constructor;
      break;
  }
  return Kw::None;
#undef is
}

Lexer::Lexer(std::string_view source, Arena& arena, bool module_goal)
    : src_(source), arena_(arena), module_(module_goal) {
  // A "#!" line is skipped only at the very start of the source. The loop stops in front of the
  // line terminator, so skip_space still sees it and the first token is marked as following a
  // newline.
  if (src_.size() >= 2 && src_[0] == '#' && src_[1] == '!') {
    pos_ = 2;
    std::uint32_t len = 0;
    while (pos_ < src_.size() && !at_line_terminator(pos_, &len)) ++pos_;
  }
}

// The result is always false, so a scanner can report and give up with a single return statement.
// A later call replaces the earlier diagnostic.
bool Lexer::fail(std::uint32_t start, std::uint32_t end, std::string message) {
  error_ = diagnostic_at(std::move(message), start, end);
  return false;
}

// The caller must make sure that p is inside the source. CR LF counts as one terminator of length
// 2, and U+2028 and U+2029 are recognised by their UTF-8 bytes E2 80 A8 and E2 80 A9, with length
// 3. On false, length is left unwritten, so it must not be read then.
bool Lexer::at_line_terminator(std::uint32_t p, std::uint32_t* length) const {
  unsigned char c = static_cast<unsigned char>(src_[p]);
  if (c == '\n') { *length = 1; return true; }
  if (c == '\r') { *length = (p + 1 < src_.size() && src_[p + 1] == '\n') ? 2 : 1; return true; }
  if (c == 0xE2 && p + 2 < src_.size() && static_cast<unsigned char>(src_[p + 1]) == 0x80 &&
      (static_cast<unsigned char>(src_[p + 2]) == 0xA8 || static_cast<unsigned char>(src_[p + 2]) == 0xA9)) {
    *length = 3;
    return true;
  }
  return false;
}

// Leaves pos_ on the line terminator and does not consume it: the loop in skip_space has to meet
// it to set the newline flag. Only the byte 0xE2 can begin U+2028 or U+2029, so other non-ASCII
// bytes are passed without a closer look.
void Lexer::skip_line_comment() {
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  const char* p = src_.data();
  while (pos_ < n) {
    unsigned char c = static_cast<unsigned char>(p[pos_]);
    if (c == '\n' || c == '\r') return;
    if (c == 0xE2) {
      std::uint32_t len;
      if (at_line_terminator(pos_, &len)) return;
    }
    ++pos_;
  }
}

// Moves pos_ to the next token or the end of the source, and sets newline if a line terminator was
// crossed, which automatic semicolon insertion depends on. The flag is only ever set here, so the
// caller must start it at false. An unterminated block comment is the one failure.
bool Lexer::skip_space(bool& newline) {
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  while (pos_ < n) {
    unsigned char c = static_cast<unsigned char>(src_[pos_]);
    if (byte_is(c, kSpace)) { ++pos_; continue; }
    if (c == '\n' || c == '\r') { ++pos_; newline = true; continue; }
    if (c == '/') {
      // A slash that opens no comment is the start of a token, so scanning stops on it. This test
      // also keeps the read of the following byte inside the source.
      if (pos_ + 1 >= n) return true;
      char d = src_[pos_ + 1];
      if (d == '/') {
        pos_ += 2;
        skip_line_comment();
        continue;
      }
      if (d == '*') {
        std::uint32_t start = pos_;
        pos_ += 2;
        bool closed = false;
        const char* p = src_.data();
        while (pos_ < n) {
          unsigned char e = static_cast<unsigned char>(p[pos_]);
          // Only "*", CR, LF and the lead byte of LS/PS need a closer look.
          if (e != '*' && e != '\n' && e != '\r' && e != 0xE2) { ++pos_; continue; }
          if (e == '*') {
            if (pos_ + 1 < n && p[pos_ + 1] == '/') { pos_ += 2; closed = true; break; }
            ++pos_;
            continue;
          }
          std::uint32_t len;
          if (at_line_terminator(pos_, &len)) {
            newline = true;
            pos_ += len;
            continue;
          }
          ++pos_;
        }
        if (!closed) return fail(start, n, "Unterminated comment");
        continue;
      }
      return true;
    }
    // Scripts accept HTML-like comments and modules do not: "x<!--y" is just x in a script, but in
    // a module it yields the tokens <, ! and -- between x and y. The closing form "-->" counts
    // only with nothing but space and comments before it on the line, so that "x-->0" remains a
    // decrement and a comparison.
    if (!module_) {
      if (c == '<' && src_.substr(pos_, 4) == "<!--") {
        pos_ += 4;
        skip_line_comment();
        continue;
      }
      if (c == '-' && (newline || last_was_newline_) && src_.substr(pos_, 3) == "-->") {
        pos_ += 3;
        skip_line_comment();
        continue;
      }
    }
    // Here the character is outside ASCII. If it is neither a line separator nor a space, pos_
    // stays on it and the token scanner decides whether it can begin an identifier.
    if (c >= 0x80) {
      std::uint32_t len;
      std::uint32_t cp = decode_at(src_, pos_, &len);
      if (cp == 0x2028 || cp == 0x2029) { pos_ += len; newline = true; continue; }
      if (is_space_cp(cp)) { pos_ += len; continue; }
    }
    return true;
  }
  return true;
}

// The same Token may be passed in again and again, so the flags and the keyword are reset for each
// token. Fields such as value, raw, number and tail are not cleared; they mean something only for
// the token types whose scanner writes them. A slash is returned as a punctuator here, and the
// parser asks for rescan_regex where an expression may start.
bool Lexer::next(Token& t) {
  bool newline = false;
  if (!skip_space(newline)) return false;
  // Cleared after the first skip, so for later tokens only a newline found in the current call
  // lets skip_space accept "-->".
  last_was_newline_ = false;
  t.newline_before = newline;
  t.escaped = false;
  t.legacy_octal = false;
  t.invalid_escape = false;
  t.keyword = Kw::None;
  std::uint32_t start = pos_;
  t.start = start;
  if (pos_ >= src_.size()) {
    t.type = Tok::Eof;
    t.end = pos_;
    return true;
  }
  unsigned char c = static_cast<unsigned char>(src_[pos_]);
  // Non-ASCII spaces were consumed above, so any byte from 0x80 up can only begin an identifier or
  // be an error. A backslash may begin a name as well, through a Unicode escape.
  if (byte_is(c, kIdStart) || c == '\\' || c >= 0x80) return lex_identifier(t, start, false);
  if (byte_is(c, kDigit)) return lex_number(t, start);
  switch (c) {
    case '"':
    case '\'':
      return lex_string(t, start, static_cast<char>(c));
    case '`':
      return lex_template_chunk(t, start);
    case '.':
      // A dot followed by a digit begins a number, as in ".5". Otherwise it goes on to the
      // punctuators, which tell "." from "...".
      if (pos_ + 1 < src_.size() && byte_is(static_cast<unsigned char>(src_[pos_ + 1]), kDigit)) return lex_number(t, start);
      break;
    case '#':
      if (pos_ + 1 < src_.size()) {
        // pos_ moves past "#" while start stays on it, so a private name's value excludes the "#"
        // and its span includes it.
        ++pos_;
        unsigned char d = static_cast<unsigned char>(src_[pos_]);
        if (byte_is(d, kIdStart) || d == '\\' || d >= 0x80) return lex_identifier(t, start, true);
      }
      return fail(start, start + 1, "Unexpected character `#`");
    default:
      break;
  }
  return lex_punctuator(t, start);
}

// Reads either the braced form or exactly four hex digits. On failure cp is left unset, and
// err_pos and pos_ both stand at the character that did not fit. Nothing is reported here, because
// a template may contain a bad escape and still be valid; the caller decides.
bool Lexer::read_code_point_escape(std::uint32_t& cp, std::uint32_t& err_pos) {
  // pos_ is just after "\u"
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  err_pos = pos_;
  if (pos_ < n && src_[pos_] == '{') {
    ++pos_;
    std::uint32_t value = 0;
    std::uint32_t digits = 0;
    while (pos_ < n && hex_value(src_[pos_]) >= 0) {
      value = value * 16 + static_cast<std::uint32_t>(hex_value(src_[pos_]));
      // The limit is checked after every digit, so value cannot overflow however many digits
      // follow, while any number of leading zeros is accepted.
      if (value > 0x10FFFF) { err_pos = pos_; return false; }
      ++pos_;
      ++digits;
    }
    if (digits == 0 || pos_ >= n || src_[pos_] != '}') { err_pos = pos_; return false; }
    ++pos_;
    cp = value;
    return true;
  }
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    if (pos_ >= n || hex_value(src_[pos_]) < 0) { err_pos = pos_; return false; }
    value = value * 16 + static_cast<std::uint32_t>(hex_value(src_[pos_]));
    ++pos_;
  }
  cp = value;
  return true;
}

// Most names are plain ASCII and end in the first loop as a view of the source. A backslash or a
// non-ASCII byte switches to the slow loop, which goes on from the prefix already read and builds
// the decoded name in scratch_.
bool Lexer::lex_identifier(Token& t, std::uint32_t start, bool private_name) {
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  std::uint32_t name_start = pos_;
  // Fast path: ASCII without escapes.
  while (pos_ < n && byte_is(static_cast<unsigned char>(src_[pos_]), kIdPart)) ++pos_;
  bool slow = pos_ < n && (src_[pos_] == '\\' || static_cast<unsigned char>(src_[pos_]) >= 0x80);
  if (!slow) {
    t.value = src_.substr(name_start, pos_ - name_start);
    if (t.value.empty()) return fail(start, start + 1, "Unexpected character");
  } else {
    scratch_.assign(src_.data() + name_start, pos_ - name_start);
    bool escaped = false;
    while (pos_ < n) {
      unsigned char c = static_cast<unsigned char>(src_[pos_]);
      // An empty buffer means that no character has been accepted yet, so the stricter rule for a
      // first character applies. A digit can thus continue a name but not begin it, even when
      // written as an escape.
      bool first = scratch_.empty();
      if (c == '\\') {
        std::uint32_t esc = pos_;
        if (pos_ + 1 >= n || src_[pos_ + 1] != 'u') return fail(esc, esc + 1, "Expected a Unicode escape (`\\u`) in an identifier");
        pos_ += 2;
        std::uint32_t cp = 0, err = 0;
        if (!read_code_point_escape(cp, err)) return fail(esc, pos_, "Invalid Unicode escape sequence");
        if (first ? !is_id_start_cp(cp) : !is_id_part_cp(cp)) return fail(esc, pos_, "Invalid Unicode escape in an identifier");
        append_wtf8(scratch_, cp);
        escaped = true;
        continue;
      }
      if (c < 0x80) {
        if (!byte_is(c, kIdPart)) break;
        if (first && !byte_is(c, kIdStart)) break;
        scratch_.push_back(static_cast<char>(c));
        ++pos_;
        continue;
      }
      std::uint32_t len;
      std::uint32_t cp = decode_at(src_, pos_, &len);
      if (first ? !is_id_start_cp(cp) : !is_id_part_cp(cp)) break;
      scratch_.append(src_.data() + pos_, len);
      pos_ += len;
    }
    if (scratch_.empty()) {
      std::uint32_t len;
      std::uint32_t cp = decode_at(src_, pos_, &len);
      // A real U+FFFD takes three bytes in the source, so a replacement character of length 1
      // means that the byte could not be decoded.
      if (cp == unicode::kReplacementCharacter && len == 1) return fail(start, pos_ + 1, "Invalid UTF-8 in the source");
      return fail(start, pos_ + len, "Unexpected character `" + std::string(src_.substr(pos_, len)) + "`");
    }
    // Only an escape makes the decoded name differ from the source. A name with plain non-ASCII
    // letters remains a view and costs no arena memory.
    t.value = escaped ? arena_.copy(scratch_) : src_.substr(name_start, pos_ - name_start);
    t.escaped = escaped;
  }
  t.type = private_name ? Tok::PrivateName : Tok::Name;
  t.keyword = private_name ? Kw::None : keyword_of(t.value);
  t.end = pos_;
  return true;
}

// Handles prefixed literals first, then those with a leading zero, then decimals. Every successful
// path ends in finish, which sets the end of the token and checks what follows it.
bool Lexer::lex_number(Token& t, std::uint32_t start) {
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  auto digit_ok = [](char c, int radix) {
    int v = hex_value(c);
    return v >= 0 && v < radix;
  };
  // Reads digits of a radix with "_" separators between digits; returns the count.
  auto read_digits = [&](int radix, bool separators, std::uint32_t& count) -> bool {
    count = 0;
    bool last_sep = false;
    while (pos_ < n) {
      char c = src_[pos_];
      if (c == '_' && separators) {
        if (count == 0 || last_sep) return fail(pos_, pos_ + 1, "Numeric separators must be single and between digits");
        last_sep = true;
        ++pos_;
        continue;
      }
      if (c == '_') return fail(pos_, pos_ + 1, "Numeric separators are not allowed here");
      if (!digit_ok(c, radix)) break;
      last_sep = false;
      ++count;
      ++pos_;
    }
    if (last_sep) return fail(pos_ - 1, pos_, "Numeric separators must be single and between digits");
    return true;
  };
  auto finish = [&]() -> bool {
    if (pos_ < n) {
      unsigned char c = static_cast<unsigned char>(src_[pos_]);
      // A number may not run into a name or another digit. This is what rejects "3in", and also
      // "0b12", where the digit loop stops at the 2 because it is no binary digit.
      bool bad = byte_is(c, kIdStart) || byte_is(c, kDigit) || c == '\\';
      if (!bad && c >= 0x80) {
        std::uint32_t len;
        bad = is_id_start_cp(decode_at(src_, pos_, &len));
      }
      if (bad) return fail(pos_, pos_ + 1, "Identifier directly after number");
    }
    t.end = pos_;
    return true;
  };
  auto cleaned = [&](std::uint32_t from, std::uint32_t to) {
    scratch_.clear();
    for (std::uint32_t i = from; i < to; ++i)
      if (src_[i] != '_') scratch_.push_back(src_[i]);
  };
  char c0 = src_[pos_];
  char c1 = pos_ + 1 < n ? src_[pos_ + 1] : '\0';
  if (c0 == '0' && (c1 == 'x' || c1 == 'X' || c1 == 'o' || c1 == 'O' || c1 == 'b' || c1 == 'B')) {
    int radix = (c1 == 'x' || c1 == 'X') ? 16 : (c1 == 'o' || c1 == 'O') ? 8 : 2;
    pos_ += 2;
    std::uint32_t digits_start = pos_, count = 0;
    if (pos_ < n && src_[pos_] == '_') return fail(pos_, pos_ + 1, "Numeric separators must be single and between digits");
    if (!read_digits(radix, true, count)) return false;
    if (count == 0) return fail(start, pos_, "Expected digits after the number prefix");
    std::uint32_t digits_end = pos_;
    cleaned(digits_start, digits_end);
    if (pos_ < n && src_[pos_] == 'n') {
      ++pos_;
      t.type = Tok::BigInt;
      // ESTree writes the value in decimal. The conversion costs digits x
      // limbs, so very long literals (far beyond any real one) keep their
      // written form instead of making the work quadratic in the input.
      if (scratch_.size() > 600) {
        t.value = arena_.copy(src_.substr(start, digits_end - start));
      } else {
        // Long multiplication: each digit multiplies the whole number by the radix and adds
        // itself. 0x3B9ACA01 ends as the limbs {1, 1}, that is 1 * 1000000000 + 1.
        std::vector<std::uint32_t> limbs{0};  // base 1e9, little-endian
        for (char d : scratch_) {
          std::uint64_t carry = static_cast<std::uint64_t>(hex_value(d));
          for (auto& limb : limbs) {
            std::uint64_t v = static_cast<std::uint64_t>(limb) * static_cast<std::uint64_t>(radix) + carry;
            limb = static_cast<std::uint32_t>(v % 1000000000u);
            carry = v / 1000000000u;
          }
          if (carry) limbs.push_back(static_cast<std::uint32_t>(carry));
        }
        std::string out = std::to_string(limbs.back());
        for (std::size_t i = limbs.size() - 1; i-- > 0;) {
          std::string part = std::to_string(limbs[i]);
          // Every limb below the highest stands for nine decimal digits, so its leading zeros must
          // be restored. The limbs {1, 1} print as "1" followed by "000000001"; without the
          // padding the result would be "11".
          out.append(9 - part.size(), '0');
          out += part;
        }
        t.value = arena_.copy(out);
      }
      return finish();
    }
    std::uint64_t exact = 0;
    bool fits = true;
    double approx = 0;
    for (char d : scratch_) {
      int v = hex_value(d);
      approx = approx * radix + v;
      if (fits) {
        // The bound leaves room for one more hex digit, the largest step of the three radixes:
        // 0x0FFFFFFFFFFFFFFF times 16 plus 15 just fits in 64 bits. Once a value has passed it,
        // the double accumulated alongside is used.
        if (exact > (UINT64_MAX >> 4)) fits = false; else exact = exact * radix + static_cast<unsigned>(v);
      }
    }
    t.type = Tok::Number;
    t.number = fits ? static_cast<double>(exact) : approx;
    return finish();
  }
  bool legacy_zero = false;
  // A zero followed by a digit is octal if no digit is 8 or 9, so "017" is 15, while "019" is the
  // decimal 19. Both set legacy_octal, which lets the caller reject them in strict code.
  if (c0 == '0' && byte_is(static_cast<unsigned char>(c1), kDigit)) {
    // Legacy octal (017) or a decimal with a leading zero (019).
    std::uint32_t p = pos_;
    bool octal = true;
    while (p < n && byte_is(static_cast<unsigned char>(src_[p]), kDigit)) {
      if (src_[p] >= '8') octal = false;
      ++p;
    }
    if (p < n && src_[p] == '_') return fail(p, p + 1, "Numeric separators are not allowed in legacy octal-like literals");
    t.legacy_octal = true;
    if (octal) {
      double v = 0;
      for (std::uint32_t i = pos_; i < p; ++i) v = v * 8 + (src_[i] - '0');
      pos_ = p;
      if (pos_ < n && src_[pos_] == 'n') return fail(start, pos_ + 1, "Invalid BigInt: legacy octal literals have no BigInt form");
      t.type = Tok::Number;
      t.number = v;
      return finish();
    }
    // The digits are already behind pos_, so the integer part below is skipped, but a fraction or
    // an exponent may still follow: "019.5" is 19.5.
    legacy_zero = true;
    pos_ = p;
  }
  std::uint32_t count = 0;
  bool is_integer = true;
  if (!legacy_zero && src_[pos_] != '.') {
    if (c0 == '0' && c1 == '_') return fail(pos_ + 1, pos_ + 2, "Numeric separators are not allowed after a leading 0");
    if (!read_digits(10, true, count)) return false;
  }
  if (pos_ < n && src_[pos_] == '.') {
    is_integer = false;
    ++pos_;
    if (pos_ < n && src_[pos_] == '_') return fail(pos_, pos_ + 1, "Numeric separators must be single and between digits");
    // The count is not checked here, because "5." is a valid number. A lone "." never gets this
    // far, since next requires a digit after it.
    if (!read_digits(10, true, count)) return false;
  }
  if (pos_ < n && (src_[pos_] == 'e' || src_[pos_] == 'E')) {
    is_integer = false;
    ++pos_;
    if (pos_ < n && (src_[pos_] == '+' || src_[pos_] == '-')) ++pos_;
    if (pos_ < n && src_[pos_] == '_') return fail(pos_, pos_ + 1, "Numeric separators must be single and between digits");
    if (!read_digits(10, true, count)) return false;
    if (count == 0) return fail(start, pos_, "Expected digits in the exponent");
  }
  std::uint32_t end_digits = pos_;
  if (pos_ < n && src_[pos_] == 'n') {
    if (!is_integer || legacy_zero) return fail(start, pos_ + 1, "Invalid BigInt literal");
    // The value is the digits without separators and without the "n" suffix, so "1_000n" gives
    // "1000".
    cleaned(start, end_digits);
    ++pos_;
    t.type = Tok::BigInt;
    t.value = arena_.copy(scratch_);
    return finish();
  }
  cleaned(start, end_digits);
  double value = 0;
  // from_chars does not depend on the locale and leaves value untouched when the result is out of
  // range, so that case has to be filled in afterwards.
  auto r = std::from_chars(scratch_.data(), scratch_.data() + scratch_.size(), value);
  if (r.ec == std::errc::result_out_of_range) value = out_of_range_value(scratch_);
  t.type = Tok::Number;
  t.number = value;
  return finish();
}

// Called with pos_ just after the backslash; appends the decoded text to out and moves past the
// escape. Strings and templates differ on malformed escapes: in a string they fail at once, while
// in a template they are recorded in bad and scanning goes on, because a tagged template may
// contain them. A false return is therefore final in both cases.
bool Lexer::read_escape(std::string& out, bool in_template, bool& octal, bool& bad, std::uint32_t& bad_pos,
                        std::string& bad_message) {
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  std::uint32_t esc = pos_ - 1;  // the backslash
  if (pos_ >= n) return fail(esc, pos_, in_template ? "Unterminated template" : "Unterminated string literal");
  unsigned char c = static_cast<unsigned char>(src_[pos_]);
  auto mark_bad = [&](std::string msg) {
    // Only the first bad escape is kept, so the message and position point at the earliest one.
    if (!bad) {
      bad = true;
      bad_pos = esc;
      bad_message = std::move(msg);
    }
  };
  switch (c) {
    case 'n': out.push_back('\n'); ++pos_; return true;
    case 't': out.push_back('\t'); ++pos_; return true;
    case 'r': out.push_back('\r'); ++pos_; return true;
    case 'b': out.push_back('\b'); ++pos_; return true;
    case 'f': out.push_back('\f'); ++pos_; return true;
    case 'v': out.push_back('\v'); ++pos_; return true;
    case '\r':
      // A backslash before a line terminator continues the line and adds nothing to the value. CR
      // LF is consumed as a pair, or the LF left behind would end a string as unterminated.
      ++pos_;
      if (pos_ < n && src_[pos_] == '\n') ++pos_;
      return true;
    case '\n': ++pos_; return true;
    case 'x': {
      ++pos_;
      if (pos_ + 1 < n && hex_value(src_[pos_]) >= 0 && hex_value(src_[pos_ + 1]) >= 0) {
        append_wtf8(out, static_cast<std::uint32_t>(hex_value(src_[pos_]) * 16 + hex_value(src_[pos_ + 1])));
        pos_ += 2;
        return true;
      }
      if (!in_template) return fail(esc, pos_, "Invalid hexadecimal escape sequence");
      mark_bad("Invalid hexadecimal escape sequence");
      return true;
    }
    case 'u': {
      ++pos_;
      std::uint32_t cp = 0, err = 0;
      if (!read_code_point_escape(cp, err)) {
        if (!in_template) return fail(esc, err + 1 > n ? n : err + 1, "Invalid Unicode escape sequence");
        pos_ = err;
        mark_bad("Invalid Unicode escape sequence");
        return true;
      }
      // A surrogate pair written as two escapes is one code point.
      if (cp >= 0xD800 && cp <= 0xDBFF && pos_ + 5 < n && src_[pos_] == '\\' && src_[pos_ + 1] == 'u') {
        std::uint32_t save = pos_;
        pos_ += 2;
        std::uint32_t low = 0, err2 = 0;
        if (read_code_point_escape(low, err2) && low >= 0xDC00 && low <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        } else {
          pos_ = save;
        }
      }
      append_wtf8(out, cp);
      return true;
    }
    default:
      break;
  }
  if (c >= '0' && c <= '9') {
    // "\0" is the NUL character only when no digit follows. "\01" is a legacy octal escape, and so
    // is "\08", which yields NUL and then leaves the 8 as ordinary text.
    if (c == '0' && !(pos_ + 1 < n && byte_is(static_cast<unsigned char>(src_[pos_ + 1]), kDigit))) {
      out.push_back('\0');
      ++pos_;
      return true;
    }
    if (in_template) {
      ++pos_;
      mark_bad(c >= '8' ? "\\8 and \\9 are not allowed in template strings" : "Octal escape sequences are not allowed in template strings");
      return true;
    }
    // The escape is accepted and only flagged; lex_string passes the flag on as legacy_octal. "\8"
    // and "\9" stand for the digits themselves but are flagged the same way.
    octal = true;
    if (c >= '8') {
      out.push_back(static_cast<char>(c));
      ++pos_;
      return true;
    }
    int value = c - '0';
    ++pos_;
    // Keeps the value within one byte: a first digit up to 3 allows two more, so "\377" is 255,
    // while "\400" is read as "\40" followed by a plain 0.
    int max_digits = c <= '3' ? 2 : 1;
    for (int i = 0; i < max_digits && pos_ < n && src_[pos_] >= '0' && src_[pos_] <= '7'; ++i) {
      value = value * 8 + (src_[pos_] - '0');
      ++pos_;
    }
    append_wtf8(out, static_cast<std::uint32_t>(value));
    return true;
  }
  // Any other character stands for itself (LS and PS are line continuations).
  std::uint32_t len;
  std::uint32_t cp = decode_at(src_, pos_, &len);
  if (cp == 0x2028 || cp == 0x2029) {
    pos_ += len;
    return true;
  }
  out.append(src_.data() + pos_, len);
  pos_ += len;
  return true;
}

// A string without escapes is returned as a view of the source. U+2028 and U+2029 may stand in a
// string unescaped, so only CR and LF end it early.
bool Lexer::lex_string(Token& t, std::uint32_t start, char quote) {
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  ++pos_;
  std::uint32_t chunk = pos_;
  // Fast path: no escapes.
  while (pos_ < n) {
    char c = src_[pos_];
    if (c == quote || c == '\\' || c == '\n' || c == '\r') break;
    ++pos_;
  }
  if (pos_ < n && src_[pos_] == quote) {
    t.value = src_.substr(chunk, pos_ - chunk);
    ++pos_;
    t.type = Tok::String;
    t.end = pos_;
    return true;
  }
  scratch_.assign(src_.data() + chunk, pos_ - chunk);
  std::string out;
  // The swap lets out use the memory scratch_ has already gathered, and the swap after the copy
  // gives it back for the next token.
  out.swap(scratch_);
  bool octal = false, bad = false;
  std::uint32_t bad_pos = 0;
  std::string bad_message;
  while (true) {
    if (pos_ >= n) return fail(start, pos_, "Unterminated string literal");
    char c = src_[pos_];
    if (c == quote) break;
    if (c == '\n' || c == '\r') return fail(start, pos_, "Unterminated string literal");
    if (c == '\\') {
      ++pos_;
      t.escaped = true;
      // With in_template false, a malformed escape makes this call fail, so bad stays false here
      // and needs no check afterwards.
      if (!read_escape(out, false, octal, bad, bad_pos, bad_message)) return false;
      continue;
    }
    out.push_back(c);
    ++pos_;
  }
  ++pos_;
  t.legacy_octal = octal;
  t.escaped = true;
  t.value = arena_.copy(out);
  out.swap(scratch_);
  t.type = Tok::String;
  t.end = pos_;
  return true;
}

// Reads from an opening backtick, or from the "}" that ends a substitution, up to the closing
// backtick or the next "${". Two texts are produced: raw as written and cooked with escapes
// decoded. Each stays a view of the source until something makes it differ, and only then is it
// copied from the start of the chunk.
bool Lexer::lex_template_chunk(Token& t, std::uint32_t start) {
  // pos_ is at "`" or "}".
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  ++pos_;
  std::uint32_t chunk = pos_;
  std::string cooked;
  std::string raw;
  bool needs_raw = false, needs_cooked = false;
  bool octal = false, bad = false;
  std::uint32_t bad_pos = 0;
  std::string bad_message;
  while (true) {
    if (pos_ >= n) return fail(start, n, "Unterminated template");
    char c = src_[pos_];
    if (c == '`') {
      t.tail = true;
      break;
    }
    if (c == '$' && pos_ + 1 < n && src_[pos_ + 1] == '{') {
      t.tail = false;
      break;
    }
    if (c == '\\') {
      // pos_ is still on the backslash, so the copy holds exactly the text before the escape.
      if (!needs_cooked) { cooked.assign(src_.data() + chunk, pos_ - chunk); needs_cooked = true; }
      std::uint32_t esc_start = pos_;
      ++pos_;
      if (!read_escape(cooked, true, octal, bad, bad_pos, bad_message)) return false;
      // raw keeps the escape as written, with CR/CRLF normalised
      for (std::uint32_t i = esc_start; i < pos_; ++i) {
        if (src_[i] == '\r') {
          // Within an escape a CR can occur only as part of a line continuation. raw is then
          // started with the chunk so far plus the backslash, and the CR, or CR LF, is added as a
          // single LF.
          if (!needs_raw) { raw.assign(src_.data() + chunk, esc_start - chunk); needs_raw = true; raw.append(src_.data() + esc_start, i - esc_start); }
          raw.push_back('\n');
          if (i + 1 < pos_ && src_[i + 1] == '\n') ++i;
        } else if (needs_raw) {
          raw.push_back(src_[i]);
        }
      }
      continue;
    }
    if (c == '\r') {
      // An unescaped CR or CR LF becomes LF in both texts, so "a", CR, LF, "b" gives the same
      // template on each platform.
      if (!needs_cooked) { cooked.assign(src_.data() + chunk, pos_ - chunk); needs_cooked = true; }
      if (!needs_raw) { raw.assign(src_.data() + chunk, pos_ - chunk); needs_raw = true; }
      cooked.push_back('\n');
      raw.push_back('\n');
      ++pos_;
      if (pos_ < n && src_[pos_] == '\n') ++pos_;
      continue;
    }
    if (needs_cooked) cooked.push_back(c);
    if (needs_raw) raw.push_back(c);
    ++pos_;
  }
  std::uint32_t content_end = pos_;
  // Steps over the closing backtick, or over both characters of "${".
  pos_ += t.tail ? 1 : 2;
  t.type = Tok::Template;
  t.end = pos_;
  t.raw = needs_raw ? arena_.copy(raw) : src_.substr(chunk, content_end - chunk);
  t.invalid_escape = bad;
  // The call still succeeds here. error_ is prepared in case the template turns out to be
  // untagged, so the caller must look at invalid_escape and not take a filled error_ as a failure.
  // The value is emptied, while raw remains complete for a tagged template.
  if (bad) {
    t.value = {};
    error_ = diagnostic_at("Bad escape sequence in untagged template literal: " + bad_message, bad_pos, bad_pos + 2);
  } else {
    t.value = needs_cooked ? arena_.copy(cooked) : src_.substr(chunk, content_end - chunk);
  }
  return true;
}

// Used when the parser reaches the "}" that closes a substitution: next has read it as a plain
// RBrace, and only the parser knows that template text follows. Scanning restarts at the token's
// own start, so whatever was read after it is dropped.
bool Lexer::rescan_template(Token& t) {
  pos_ = t.start;
  t.newline_before = false;
  t.escaped = false;
  t.legacy_octal = false;
  t.keyword = Kw::None;
  return lex_template_chunk(t, t.start);
}

// Longer operators are tried before their prefixes, so ">>>=" is not split into shorter tokens.
// The at helper gives a zero character past the end of the source, which matches no operator, so
// the lookahead needs no bounds checks.
bool Lexer::lex_punctuator(Token& t, std::uint32_t start) {
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  auto at = [&](std::uint32_t k) -> char { return pos_ + k < n ? src_[pos_ + k] : '\0'; };
  auto emit = [&](Tok type, std::uint32_t len) {
    t.type = type;
    pos_ += len;
    t.end = pos_;
    return true;
  };
  char c = at(0);
  switch (c) {
    case '{': return emit(Tok::LBrace, 1);
    case '}': return emit(Tok::RBrace, 1);
    case '(': return emit(Tok::LParen, 1);
    case ')': return emit(Tok::RParen, 1);
    case '[': return emit(Tok::LBracket, 1);
    case ']': return emit(Tok::RBracket, 1);
    case ';': return emit(Tok::Semi, 1);
    case ',': return emit(Tok::Comma, 1);
    case ':': return emit(Tok::Colon, 1);
    case '~': return emit(Tok::Tilde, 1);
    case '.':
      if (at(1) == '.' && at(2) == '.') return emit(Tok::Ellipsis, 3);
      return emit(Tok::Dot, 1);
    case '?':
      if (at(1) == '?') return at(2) == '=' ? emit(Tok::NullishAssign, 3) : emit(Tok::Nullish, 2);
      // "?." followed by a digit is not optional chaining: "a?.5:1" is a conditional whose first
      // branch is .5, so only the question mark is taken.
      if (at(1) == '.' && !(at(2) >= '0' && at(2) <= '9')) return emit(Tok::QuestionDot, 2);
      return emit(Tok::Question, 1);
    case '=':
      if (at(1) == '>') return emit(Tok::Arrow, 2);
      if (at(1) == '=') return at(2) == '=' ? emit(Tok::StrictEq, 3) : emit(Tok::Eq, 2);
      return emit(Tok::Assign, 1);
    case '!':
      if (at(1) == '=') return at(2) == '=' ? emit(Tok::StrictNotEq, 3) : emit(Tok::NotEq, 2);
      return emit(Tok::Bang, 1);
    case '<':
      if (at(1) == '<') return at(2) == '=' ? emit(Tok::ShlAssign, 3) : emit(Tok::Shl, 2);
      if (at(1) == '=') return emit(Tok::LtEq, 2);
      return emit(Tok::Lt, 1);
    case '>':
      if (at(1) == '>') {
        if (at(2) == '>') return at(3) == '=' ? emit(Tok::UShrAssign, 4) : emit(Tok::UShr, 3);
        return at(2) == '=' ? emit(Tok::ShrAssign, 3) : emit(Tok::Shr, 2);
      }
      if (at(1) == '=') return emit(Tok::GtEq, 2);
      return emit(Tok::Gt, 1);
    case '+':
      if (at(1) == '+') return emit(Tok::PlusPlus, 2);
      if (at(1) == '=') return emit(Tok::PlusAssign, 2);
      return emit(Tok::Plus, 1);
    case '-':
      if (at(1) == '-') return emit(Tok::MinusMinus, 2);
      if (at(1) == '=') return emit(Tok::MinusAssign, 2);
      return emit(Tok::Minus, 1);
    case '*':
      if (at(1) == '*') return at(2) == '=' ? emit(Tok::StarStarAssign, 3) : emit(Tok::StarStar, 2);
      if (at(1) == '=') return emit(Tok::StarAssign, 2);
      return emit(Tok::Star, 1);
    case '/':
      if (at(1) == '=') return emit(Tok::SlashAssign, 2);
      return emit(Tok::Slash, 1);
    case '%':
      if (at(1) == '=') return emit(Tok::PercentAssign, 2);
      return emit(Tok::Percent, 1);
    case '&':
      if (at(1) == '&') return at(2) == '=' ? emit(Tok::AndAndAssign, 3) : emit(Tok::AndAnd, 2);
      if (at(1) == '=') return emit(Tok::BitAndAssign, 2);
      return emit(Tok::BitAnd, 1);
    case '|':
      if (at(1) == '|') return at(2) == '=' ? emit(Tok::OrOrAssign, 3) : emit(Tok::OrOr, 2);
      if (at(1) == '=') return emit(Tok::BitOrAssign, 2);
      return emit(Tok::BitOr, 1);
    case '^':
      if (at(1) == '=') return emit(Tok::BitXorAssign, 2);
      return emit(Tok::BitXor, 1);
    default:
      break;
  }
  std::uint32_t len;
  std::uint32_t cp = decode_at(src_, pos_, &len);
  std::string msg;
  if (cp == 0) msg = "Unexpected character U+0000";
  else if (cp < 0x20 || cp == 0x7F) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "Unexpected character U+%04X", static_cast<unsigned>(cp));
    // A decoding failure and a U+FFFD really written in the source give the same code point, so
    // the bytes EF BF BD are compared to tell them apart. Non-ASCII characters arrive here through
    // next_jsx_tag, as next sends them to lex_identifier.
    msg = buf;
  } else if (cp == unicode::kReplacementCharacter && !(len == 3 && src_.substr(pos_, 3) == "\xEF\xBF\xBD")) {
    msg = "Invalid UTF-8 in the source";
  } else {
    msg = "Unexpected character `" + std::string(src_.substr(pos_, len)) + "`";
  }
  return fail(start, start + len, msg);
}

// Reads the token again as a regular expression from its own start. That works for a Slash and for
// a SlashAssign alike: in "/=/" the "=" is then the first character of the body.
bool Lexer::rescan_regex(Token& t) {
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  std::uint32_t start = t.start;
  pos_ = start + 1;
  bool in_class = false;
  std::uint32_t body_start = pos_;
  while (true) {
    if (pos_ >= n) return fail(start, pos_, "Unterminated regular expression");
    std::uint32_t len;
    char c = src_[pos_];
    // The byte tests come first so that the full check runs only for characters that can begin a
    // line terminator. None may appear in the body, not even after a backslash.
    if ((c == '\n' || c == '\r' || static_cast<unsigned char>(c) == 0xE2) && at_line_terminator(pos_, &len))
      return fail(start, pos_, "Unterminated regular expression");
    if (c == '\\') {
      ++pos_;
      if (pos_ < n && at_line_terminator(pos_, &len)) return fail(start, pos_, "Unterminated regular expression");
      // Skipping one byte is enough even before a multi-byte character, because its remaining
      // bytes are all 0x80 or above and cannot be mistaken for a slash or a bracket.
      if (pos_ < n) ++pos_;
      continue;
    }
    // Inside a character class a slash does not end the expression, so the body of "/[/]/" is
    // "[/]".
    if (c == '[') in_class = true;
    else if (c == ']') in_class = false;
    else if (c == '/' && !in_class) break;
    ++pos_;
  }
  std::uint32_t body_end = pos_;
  ++pos_;
  std::uint32_t flags_start = pos_;
  while (pos_ < n) {
    unsigned char c = static_cast<unsigned char>(src_[pos_]);
    if (c == '\\') return fail(pos_, pos_ + 1, "Invalid regular expression flags");
    if (c < 0x80) {
      if (!byte_is(c, kIdPart)) break;
      ++pos_;
      continue;
    }
    std::uint32_t len;
    if (!is_id_part_cp(decode_at(src_, pos_, &len))) break;
    pos_ += len;
  }
  t.type = Tok::Regex;
  t.value = src_.substr(body_start, body_end - body_start);
  t.flags = src_.substr(flags_start, pos_ - flags_start);
  t.end = pos_;
  // validate_regex answers with an empty string when the pattern and flags are valid, and
  // otherwise with the reason, which is added to the message.
  std::string problem = validate_regex(t.value, t.flags, stack_);
  if (!problem.empty()) {
    return fail(start, pos_, "Invalid regular expression: /" + std::string(t.value) + "/" + std::string(t.flags) + ": " + problem);
  }
  return true;
}

// ---------------------------------------------------------------- JSX

namespace {

// Decodes one character reference at s[p] == '&'; returns the bytes consumed (0
// when it is not a reference and "&" stands for itself).
std::uint32_t read_jsx_entity(std::string_view s, std::uint32_t p, std::string& out) {
  std::uint32_t n = static_cast<std::uint32_t>(s.size());
  std::uint32_t q = p + 1;
  std::uint32_t count = 0;
  // Looks for the semicolon within ten characters of "&", so a body has at most nine. The limit
  // keeps text with many lone ampersands from being searched to its end each time.
  while (q < n && count++ < 10) {
    char c = s[q];
    if (c == ';') {
      std::string_view body = s.substr(p + 1, q - p - 1);
      std::uint32_t cp = 0;
      bool ok = false;
      if (!body.empty() && body[0] == '#') {
        bool hex = body.size() > 1 && body[1] == 'x';
        std::string_view digits = body.substr(hex ? 2 : 1);
        ok = !digits.empty();
        for (char d : digits) {
          int v = hex_value(d);
          if (v < 0 || (!hex && v > 9)) { ok = false; break; }
          cp = cp * (hex ? 16 : 10) + static_cast<std::uint32_t>(v);
          // Values beyond Unicode are held at 0x110000, so further digits cannot wrap around to a
          // valid code point. Such a reference decodes to U+FFFD.
          if (cp > 0x10FFFF) cp = 0x110000;
        }
        if (cp > 0x10FFFF) cp = 0xFFFD;
      } else {
        cp = lookup_xhtml_entity(body);
        ok = cp != 0;
      }
      if (!ok) return 0;
      append_wtf8(out, cp);
      return q + 1 - p;
    }
    ++q;
  }
  return 0;
}

}  // namespace

// Reads what stands between JSX tags. Space is not skipped, because it belongs to the text. A "<"
// or "{" is returned as a token of its own; otherwise the text runs up to the next one and holds
// at least one character.
bool Lexer::next_jsx_child(Token& t) {
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  t.newline_before = false;
  t.escaped = false;
  t.keyword = Kw::None;
  std::uint32_t start = pos_;
  t.start = start;
  if (pos_ >= n) {
    t.type = Tok::Eof;
    t.end = pos_;
    return true;
  }
  char c0 = src_[pos_];
  if (c0 == '<') { ++pos_; t.type = Tok::Lt; t.end = pos_; return true; }
  if (c0 == '{') { ++pos_; t.type = Tok::LBrace; t.end = pos_; return true; }
  std::string out;
  bool decoded = false;
  while (pos_ < n) {
    char c = src_[pos_];
    if (c == '<' || c == '{') break;
    // These two must be escaped in JSX text, and the message offers both ways to write them.
    if (c == '>' || c == '}') {
      std::string msg = std::string("Unexpected token `") + c + "`. Did you mean `" + (c == '>' ? "&gt;" : "&rbrace;") +
                        "` or `{\"" + c + "\"}`?";
      return fail(pos_, pos_ + 1, msg);
    }
    if (c == '&') {
      // The copy begins at the first reference or CR LF, with the text so far. Without either,
      // value is the same view as raw.
      if (!decoded) { out.assign(src_.data() + start, pos_ - start); decoded = true; }
      std::uint32_t used = read_jsx_entity(src_, pos_, out);
      if (used) { pos_ += used; continue; }
      out.push_back('&');
      ++pos_;
      continue;
    }
    if (c == '\r' && pos_ + 1 < n && src_[pos_ + 1] == '\n') {
      if (!decoded) { out.assign(src_.data() + start, pos_ - start); decoded = true; }
      out.push_back('\n');
      pos_ += 2;
      continue;
    }
    if (decoded) out.push_back(c);
    ++pos_;
  }
  t.type = Tok::JsxText;
  t.end = pos_;
  t.raw = src_.substr(start, pos_ - start);
  t.value = decoded ? arena_.copy(out) : t.raw;
  return true;
}

// Reads tokens inside a JSX tag. Punctuation is taken one character at a time, because text may
// follow the ">" directly: in "<b>=</b>" the usual rules would read ">=" and swallow the first
// character of the text.
bool Lexer::next_jsx_tag(Token& t) {
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  bool newline = false;
  if (!skip_space(newline)) return false;
  t.newline_before = newline;
  t.escaped = false;
  t.legacy_octal = false;
  t.keyword = Kw::None;
  std::uint32_t start = pos_;
  t.start = start;
  if (pos_ >= n) { t.type = Tok::Eof; t.end = pos_; return true; }
  unsigned char c = static_cast<unsigned char>(src_[pos_]);
  auto single = [&](Tok type) { ++pos_; t.type = type; t.end = pos_; return true; };
  switch (c) {
    case '<': return single(Tok::Lt);
    case '>': return single(Tok::Gt);
    case '/': return single(Tok::Slash);
    case '{': return single(Tok::LBrace);
    case '}': return single(Tok::RBrace);
    case '=': return single(Tok::Assign);
    case ':': return single(Tok::Colon);
    case '.': return single(Tok::Dot);
    case '"':
    // An attribute string has no backslash escapes and may span lines; only the matching quote
    // ends it. Character references are decoded, so "a&amp;b" has the value a&b.
    case '\'': {
      ++pos_;
      std::string out;
      bool decoded = false;
      std::uint32_t body = pos_;
      while (true) {
        if (pos_ >= n) return fail(start, n, "Unterminated string literal");
        char d = src_[pos_];
        if (d == static_cast<char>(c)) break;
        if (d == '&') {
          if (!decoded) { out.assign(src_.data() + body, pos_ - body); decoded = true; }
          std::uint32_t used = read_jsx_entity(src_, pos_, out);
          if (used) { pos_ += used; continue; }
          out.push_back('&');
          ++pos_;
          continue;
        }
        if (decoded) out.push_back(d);
        ++pos_;
      }
      t.value = decoded ? arena_.copy(out) : src_.substr(body, pos_ - body);
      ++pos_;
      t.type = Tok::String;
      t.end = pos_;
      return true;
    }
    default:
      break;
  }
  std::uint32_t len = 1;
  std::uint32_t cp = c < 0x80 ? c : decode_at(src_, pos_, &len);
  if (is_id_start_cp(cp)) {
    pos_ += len;
    while (pos_ < n) {
      unsigned char d = static_cast<unsigned char>(src_[pos_]);
      // JSX names may contain "-", so "data-id" is one token. The keyword stays None, and a name
      // such as "for" needs no special handling.
      if (d == '-' || byte_is(d, kIdPart)) { ++pos_; continue; }
      if (d < 0x80) break;
      std::uint32_t l2;
      if (!is_id_part_cp(decode_at(src_, pos_, &l2))) break;
      pos_ += l2;
    }
    t.type = Tok::Name;
    t.value = src_.substr(start, pos_ - start);
    t.end = pos_;
    return true;
  }
  return lex_punctuator(t, start);
}

// For a name that was read by next, which stops at a "-". Scanning resumes at the end of that
// token, so "my" in "my-tag" grows to the whole name, and anything read after it must be read
// again.
bool Lexer::rescan_jsx_name(Token& t) {
  // Extends a name token with "-" parts, as JSX names allow.
  const std::uint32_t n = static_cast<std::uint32_t>(src_.size());
  pos_ = t.end;
  while (pos_ < n) {
    unsigned char d = static_cast<unsigned char>(src_[pos_]);
    if (d == '-' || byte_is(d, kIdPart)) { ++pos_; continue; }
    if (d < 0x80) break;
    std::uint32_t l2;
    if (!is_id_part_cp(decode_at(src_, pos_, &l2))) break;
    pos_ += l2;
  }
  t.value = src_.substr(t.start, pos_ - t.start);
  t.end = pos_;
  return true;
}

}  // namespace vellum::ecmascript
