// Early errors of regular-expression literals: the pattern grammar of
// ECMAScript 2022, strict with the u flag and with the web-compatibility
// (Annex B) leniency without it. Only validity is decided; nothing is compiled.
#include <cctype>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "lexer.h"
#include "unicode/unicode.h"

namespace vellum::ecmascript {

namespace {

// Decides whether the body and flags of a regular expression literal are well formed, and names
// the first problem found. validate_regex checks the flags, then gives the pattern to a validator
// that decodes it into chars_ and walks it twice: a flat scan for capturing groups, then a
// recursive descent from disjunction through alternative and term. The descent relies on the
// totals of the scan, since a backreference may come before its group. The parsing methods share
// pos_ as their cursor and signal failure with false, or kNone where a character is returned,
// leaving the message in error_.
constexpr std::int64_t kNone = -1;
// Class atoms that stand for a set (\d, \w, \p{..}) cannot end a range.
constexpr std::int64_t kClassSet = -2;

// With the u flag an escaped punctuation mark is legal only if listed here, or if it is "/" (or
// "-" in a class), so adding to this list widens what character_escape() accepts.
bool is_syntax_char(std::uint32_t c) {
  switch (c) {
    case '^': case '$': case '\\': case '.': case '*': case '+': case '?':
    case '(': case ')': case '[': case ']': case '{': case '}': case '|':
      return true;
    default:
      return false;
  }
}

// The -1 for a non-digit also covers the 0xFFFFFFFF that peek() gives past the end, so callers
// need no bounds check.
int hex_digit(std::uint32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Good for one pattern: validate() adds to the group count and the name sets without clearing
// them, so a second call would count every group twice. The stack guard is borrowed and may be
// null.
class RegexValidator {
 public:
  RegexValidator(std::string_view pattern, bool unicode, const StackGuard* stack) : unicode_(unicode), stack_(stack) {
    // Decode once; without the u flag the pattern is a sequence of UTF-16 units.
    for (std::size_t i = 0; i < pattern.size();) {
      std::size_t len = 1;
      char32_t cp = unicode::decode_utf8(pattern, i, &len);
      // U+1F600 leaves 0xF600 after the subtraction; its upper bits 0x3D give the unit 0xD83D and
      // its low ten bits 0x200 give 0xDE00.
      if (!unicode && cp > 0xFFFF) {
        chars_.push_back(0xD800 + ((cp - 0x10000) >> 10));
        chars_.push_back(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        chars_.push_back(cp);
      }
      i += len;
    }
  }

  std::string validate() {
    scan_groups();
    // Must be settled between scan and parse: one named group anywhere makes "\k" a reference
    // throughout the pattern, even before that group. Without one, and without u, "\k" is a plain
    // k.
    named_groups_mode_ = unicode_ || !group_names_.empty();
    pos_ = 0;
    if (!disjunction(0)) return error_;
    // The outermost disjunction has no group to close, so a ")" stops it with input left over, as
    // in "a)b".
    if (pos_ < chars_.size()) {
      if (peek() == ')') return "Unmatched ')'";
      if (peek() == ']' || peek() == '}') return "Lone quantifier brackets";
      return "Unexpected character";
    }
    for (auto& name : backreference_names_)
      if (!group_names_.count(name)) return "Invalid named capture referenced";
    return {};
  }

 private:
  std::uint32_t peek(std::size_t k = 0) const { return pos_ + k < chars_.size() ? chars_[pos_ + k] : 0xFFFFFFFF; }
  bool at_end() const { return pos_ >= chars_.size(); }
  bool eat(std::uint32_t c) {
    if (peek() == c) {
      ++pos_;
      return true;
    }
    return false;
  }
  // Keeps the first message. The innermost rule fails first, so a caller that then adds its own,
  // as after a bad name in "\k<", does not replace the more exact one.
  bool fail(const char* message) {
    if (error_.empty()) error_ = message;
    return false;
  }

  // Counts capturing groups and collects group names (for \k and backreferences).
  void scan_groups() {
    bool in_class = false;
    for (std::size_t i = 0; i < chars_.size(); ++i) {
      std::uint32_t c = chars_[i];
      // The escaped character is skipped so that "\(" opens no group and "\]" closes no class.
      // Classes are skipped too: "[(](a)" has one group.
      if (c == '\\') { ++i; continue; }
      if (in_class) { if (c == ']') in_class = false; continue; }
      if (c == '[') { in_class = true; continue; }
      if (c != '(') continue;
      // After "(?" only a named group captures; "(?:" and the four lookarounds must leave the
      // count alone, or "\1" would be accepted without a group.
      if (i + 1 < chars_.size() && chars_[i + 1] == '?') {
        if (i + 2 < chars_.size() && chars_[i + 2] == '<' && i + 3 < chars_.size() && chars_[i + 3] != '=' && chars_[i + 3] != '!') {
          ++group_count_;
          std::u32string name;
          // Names hold identifier characters and escapes only; stopping at anything
          // else keeps this scan linear when a name is never closed.
          for (std::size_t j = i + 3; j < chars_.size() && chars_[j] != '>'; ++j) {
            std::uint32_t c = chars_[j];
            bool name_char = c >= 0x80 || c == '$' || c == '_' || c == '\\' || c == '{' || c == '}' ||
                             (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z');
            if (!name_char) break;
            name.push_back(c);
          }
          group_names_.insert(name);
        }
        continue;
      }
      ++group_count_;
    }
  }

  bool disjunction(int depth) {
    // Each group or lookaround adds a level of recursion, so a long run of "(" would otherwise
    // exhaust the stack. The outermost level is 0; depth 1000 still passes and 1001 fails.
    if (depth > 1000 || (stack_ && !stack_->has_room())) return fail("Pattern nests too deep");
    if (!alternative(depth)) return false;
    while (eat('|'))
      if (!alternative(depth)) return false;
    return true;
  }

  bool alternative(int depth) {
    // Stops before "|" or ")" without consuming it, as these belong to disjunction() and the
    // enclosing group. Nothing at all is a valid alternative, so "a||b" and "()" pass.
    while (!at_end() && peek() != '|' && peek() != ')') {
      if (!term(depth)) return false;
    }
    return true;
  }

  // Reads {n}, {n,}, {n,m} at pos_ when present; with `consume` false only tests.
  bool quantifier_braces(bool consume) {
    // An incomplete form such as "{,5}" or "{2" puts pos_ back here, so that without the u flag
    // its characters can be read again as literals.
    std::size_t save = pos_;
    if (!eat('{')) return false;
    std::uint64_t min = 0, max = 0;
    std::size_t digits = 0;
    while (peek() >= '0' && peek() <= '9') {
      // Stops growing past 2^40 but still consumes the digits, so a count of any length cannot
      // overflow 64 bits.
      if (min < (1ull << 40)) min = min * 10 + (peek() - '0');
      ++pos_;
      ++digits;
    }
    if (!digits) { pos_ = save; return false; }
    bool has_max = false;
    max = min;
    if (eat(',')) {
      std::size_t d2 = 0;
      max = 0;
      while (peek() >= '0' && peek() <= '9') {
        if (max < (1ull << 40)) max = max * 10 + (peek() - '0');
        ++pos_;
        ++d2;
      }
      has_max = d2 > 0;
      if (!has_max) max = UINT64_MAX;
    }
    if (!eat('}')) { pos_ = save; return false; }
    // Bounds such as "{3,1}" still have the shape of a quantifier, hence the true result; the flag
    // is what makes quantifier() fail.
    if (has_max && max < min) {
      if (consume) { fail("numbers out of order in {} quantifier"); }
      else { pos_ = save; }
      quantifier_order_error_ = true;
      return true;
    }
    if (!consume) pos_ = save;
    return true;
  }

  bool is_quantifier_start() {
    std::uint32_t c = peek();
    if (c == '*' || c == '+' || c == '?') return true;
    if (c == '{') return quantifier_braces(false);
    return false;
  }

  // Succeeds without consuming anything when no quantifier follows. It takes one at most, so in
  // "a**" the next term() meets the second "*" and has nothing to repeat.
  bool quantifier() {
    std::uint32_t c = peek();
    if (c == '*' || c == '+' || c == '?') {
      ++pos_;
    } else if (c == '{') {
      quantifier_order_error_ = false;
      if (!quantifier_braces(true)) return true;
      if (quantifier_order_error_) return false;
    } else {
      return true;
    }
    eat('?');
    return true;
  }

  // Reads one assertion, or one atom with its quantifier. Assertions are tested first because
  // "(?=" and "\b" begin like a group and an escape.
  bool term(int depth) {
    std::uint32_t c = peek();
    // Assertions
    if (c == '^' || c == '$') { ++pos_; return no_quantifier(); }
    if (c == '\\' && (peek(1) == 'b' || peek(1) == 'B')) { pos_ += 2; return no_quantifier(); }
    if (c == '(' && peek(1) == '?' && (peek(2) == '=' || peek(2) == '!' ||
                                       (peek(2) == '<' && (peek(3) == '=' || peek(3) == '!')))) {
      bool lookbehind = peek(2) == '<';
      pos_ += lookbehind ? 4 : 3;
      if (!disjunction(depth + 1)) return false;
      if (!eat(')')) return fail("Unterminated group");
      // Without u, lookaheads may still be quantified (web compatibility).
      if (lookbehind || unicode_) return no_quantifier();
      return quantifier();
    }
    // Atoms
    switch (c) {
      case '*': case '+': case '?':
        return fail("Nothing to repeat");
      case '{':
        // Tells a misplaced quantifier from a stray brace: "{2}" with nothing before it fails in
        // both modes, while "{x" is an error with u and a literal without.
        if (unicode_) return fail(is_quantifier_start() ? "Nothing to repeat" : "Lone quantifier brackets");
        if (is_quantifier_start()) return fail("Nothing to repeat");
        ++pos_;
        break;
      case '}':
      case ']':
        if (unicode_) return fail("Lone quantifier brackets");
        ++pos_;
        break;
      case '.':
        ++pos_;
        break;
      case '(': {
        ++pos_;
        // The lookarounds were taken above, so only "(?:" and "(?<name>" are left; "(?i)" is an
        // invalid group.
        if (eat('?')) {
          if (eat(':')) {
          } else if (eat('<')) {
            if (!group_name()) return false;
          } else {
            return fail("Invalid group");
          }
        }
        if (!disjunction(depth + 1)) return false;
        if (!eat(')')) return fail("Unterminated group");
        break;
      }
      case '[':
        if (!character_class()) return false;
        break;
      case '\\':
        ++pos_;
        if (!atom_escape()) return false;
        break;
      default:
        ++pos_;
        break;
    }
    return quantifier();
  }

  // Rejects "^*" and "\b+". A "{" that completes no quantifier passes and is left for the next
  // term() to judge.
  bool no_quantifier() {
    if (is_quantifier_start()) return fail("Nothing to repeat");
    return true;
  }

  bool group_name() {
    std::u32string name;
    if (!group_name_chars(name)) return false;
    // Uniqueness holds for the whole pattern, also across alternatives: "(?<a>x)|(?<a>y)" is
    // rejected.
    if (!declared_names_.insert(name).second) return fail("Duplicate capture group name");
    return true;
  }

  // Reads a name up to ">" (pos_ just after "<").
  bool group_name_chars(std::u32string& name) {
    while (true) {
      if (at_end()) return fail("Invalid capture group name");
      std::uint32_t c = peek();
      if (c == '>') { ++pos_; break; }
      if (c == '\\') {
        ++pos_;
        if (!eat('u')) return fail("Invalid capture group name");
        std::uint32_t cp;
        if (!unicode_escape_body(cp, true)) return fail("Invalid Unicode escape");
        c = cp;
      } else {
        ++pos_;
        // A surrogate pair written literally in a non-u pattern is one character.
        if (c >= 0xD800 && c <= 0xDBFF && peek() >= 0xDC00 && peek() <= 0xDFFF) {
          c = 0x10000 + ((c - 0xD800) << 10) + (peek() - 0xDC00);
          ++pos_;
        }
      }
      bool ok = name.empty() ? is_id_start_cp(c) : (is_id_part_cp(c));
      if (!ok) return fail("Invalid capture group name");
      name.push_back(c);
    }
    if (name.empty()) return fail("Invalid capture group name");
    return true;
  }

  // After "\u": XXXX (with a following \uXXXX low surrogate joined), or {X...} in u mode.
  bool unicode_escape_body(std::uint32_t& cp, bool force_unicode) {
    bool u = unicode_ || force_unicode;
    std::size_t save = pos_;
    if (u && eat('{')) {
      std::uint64_t v = 0;
      std::size_t digits = 0;
      while (hex_digit(peek()) >= 0) {
        v = v * 16 + static_cast<std::uint64_t>(hex_digit(peek()));
        // Tested at every digit, so v cannot overflow however many digits follow, and leading
        // zeros do no harm.
        if (v > 0x10FFFF) return false;
        ++pos_;
        ++digits;
      }
      if (!digits || !eat('}')) return false;
      cp = static_cast<std::uint32_t>(v);
      return true;
    }
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      int d = hex_digit(peek());
      if (d < 0) { pos_ = save; return false; }
      v = v * 16 + static_cast<std::uint32_t>(d);
      ++pos_;
    }
    if (u && v >= 0xD800 && v <= 0xDBFF && peek() == '\\' && peek(1) == 'u') {
      std::size_t s2 = pos_;
      pos_ += 2;
      std::uint32_t lo = 0;
      bool ok = true;
      for (int i = 0; i < 4 && ok; ++i) {
        int d = hex_digit(peek());
        if (d < 0) ok = false;
        else { lo = lo * 16 + static_cast<std::uint32_t>(d); ++pos_; }
      }
      if (ok && lo >= 0xDC00 && lo <= 0xDFFF) v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
      else pos_ = s2;
    }
    cp = v;
    return true;
  }

  bool property_escape() {
    // pos_ after "p" or "P"
    if (!eat('{')) return fail("Invalid property name");
    std::string name, value;
    bool eq = false;
    while (!at_end() && peek() != '}') {
      std::uint32_t c = peek();
      // The range test must come first: std::isalnum is undefined for values that do not fit an
      // unsigned char, and chars_ may hold any code point.
      bool ok = (c < 0x80 && (std::isalnum(static_cast<int>(c)) || c == '_')) || (c == '=' && !eq);
      if (!ok) return fail("Invalid property name");
      if (c == '=') eq = true;
      else (eq ? value : name).push_back(static_cast<char>(c));
      ++pos_;
    }
    // eq keeps "\p{Script=}" apart from "\p{Script}", since both leave value empty.
    if (name.empty() || (eq && value.empty()) || !eat('}')) return fail("Invalid property name");
    if (!is_regex_property(name, value)) return fail("Invalid property name");
    return true;
  }

  // After a "\" outside a class.
  bool atom_escape() {
    std::uint32_t c = peek();
    if (c >= '1' && c <= '9') {
      std::uint64_t n = 0;
      std::size_t save = pos_;
      while (peek() >= '0' && peek() <= '9') {
        if (n < (1ull << 40)) n = n * 10 + (peek() - '0');
        ++pos_;
      }
      // The count covers the whole pattern, so "\2(a)(b)" is a valid forward reference. All digits
      // form one number: with two groups, "\12" is not group 1 followed by a 2.
      if (n <= group_count_) return true;
      if (unicode_) return fail("Invalid escape");
      pos_ = save;  // without u: a legacy octal escape or an identity escape, never an error
      character_escape(false);
      return true;
    }
    if (c == 'k') {
      if (named_groups_mode_) {
        ++pos_;
        if (!eat('<')) return fail("Invalid named reference");
        std::u32string name;
        if (!group_name_chars(name)) return fail("Invalid named reference");
        backreference_names_.push_back(name);
        return true;
      }
      ++pos_;
      return true;
    }
    if (c == 'd' || c == 'D' || c == 's' || c == 'S' || c == 'w' || c == 'W') {
      ++pos_;
      return true;
    }
    if ((c == 'p' || c == 'P') && unicode_) {
      ++pos_;
      return property_escape();
    }
    // Compare with kNone, not with zero: "\0" is valid and yields 0.
    return character_escape(false) != kNone;
  }

  // A character escape after "\"; returns its value, or kNone after failing.
  std::int64_t character_escape(bool in_class) {
    std::uint32_t c = peek();
    if (at_end()) {
      fail("\\ at end of pattern");
      return kNone;
    }
    ++pos_;
    switch (c) {
      case 'f': return '\f';
      case 'n': return '\n';
      case 'r': return '\r';
      case 't': return '\t';
      case 'v': return '\v';
      case 'c': {
        std::uint32_t l = peek();
        if ((l >= 'a' && l <= 'z') || (l >= 'A' && l <= 'Z')) {
          ++pos_;
          // "\cJ" and "\cj" both give 10 (74 % 32 and 106 % 32), the line feed.
          return l % 32;
        }
        // Only in a class without u: "[\c1]" holds 49 % 32 = 17, while outside a class "\c1" is a
        // backslash, a c and a 1.
        if (!unicode_ && in_class && ((l >= '0' && l <= '9') || l == '_')) {
          ++pos_;
          return l % 32;
        }
        if (unicode_) {
          fail("Invalid unicode escape");
          return kNone;
        }
        --pos_;  // "\" stands for itself
        return '\\';
      }
      case '0':
        if (!(peek() >= '0' && peek() <= '9')) return 0;
        if (unicode_) {
          fail("Invalid decimal escape");
          return kNone;
        }
        [[fallthrough]];
      case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
        if (unicode_) {
          fail("Invalid escape");
          return kNone;
        }
        std::uint32_t v = c - '0';
        if (peek() >= '0' && peek() <= '7') {
          v = v * 8 + (peek() - '0');
          ++pos_;
          // A third digit is taken only after a first digit of 0 to 3, which keeps the value
          // within 255: "\377" is 255, but "\400" is "\40" (32) and a plain 0.
          if (c <= '3' && peek() >= '0' && peek() <= '7') {
            v = v * 8 + (peek() - '0');
            ++pos_;
          }
        }
        return v;
      }
      case '8': case '9':
        if (unicode_) {
          fail("Invalid escape");
          return kNone;
        }
        return c;
      case 'x': {
        int a = hex_digit(peek()), b = hex_digit(peek(1));
        if (a >= 0 && b >= 0) {
          pos_ += 2;
          return a * 16 + b;
        }
        if (unicode_) {
          fail("Invalid escape");
          return kNone;
        }
        return 'x';
      }
      case 'u': {
        std::uint32_t cp;
        if (unicode_escape_body(cp, false)) return cp;
        if (unicode_) {
          fail("Invalid unicode escape");
          return kNone;
        }
        return 'u';
      }
      default:
        break;
    }
    if (unicode_) {
      if (is_syntax_char(c) || c == '/' || (in_class && c == '-')) return c;
      fail("Invalid escape");
      return kNone;
    }
    if (c == 'k' && named_groups_mode_) {
      fail("Invalid escape");
      return kNone;
    }
    return c;
  }

  // One class atom; returns its character, kClassSet for a set escape, or kNone on failure.
  std::int64_t class_atom() {
    std::uint32_t c = peek();
    if (c != '\\') {
      ++pos_;
      if (unicode_ && c >= 0xD800 && c <= 0xDBFF && peek() >= 0xDC00 && peek() <= 0xDFFF) {
        std::uint32_t lo = peek();
        ++pos_;
        return 0x10000 + ((c - 0xD800) << 10) + (lo - 0xDC00);
      }
      return c;
    }
    ++pos_;
    std::uint32_t e = peek();
    // Backspace inside a class; outside one, term() has already taken "\b" as a word boundary.
    if (e == 'b') { ++pos_; return '\b'; }
    if (e == '-' && unicode_) { ++pos_; return '-'; }
    if (e == 'd' || e == 'D' || e == 's' || e == 'S' || e == 'w' || e == 'W') { ++pos_; return kClassSet; }
    if ((e == 'p' || e == 'P') && unicode_) {
      ++pos_;
      return property_escape() ? kClassSet : kNone;
    }
    if (e == 'B' && unicode_) {
      fail("Invalid escape");
      return kNone;
    }
    if (e >= '1' && e <= '9' && unicode_) {
      fail("Invalid class escape");
      return kNone;
    }
    if (e == 'k' && !unicode_) { ++pos_; return 'k'; }
    return character_escape(true);
  }

  bool character_class() {
    ++pos_;  // [
    eat('^');
    while (true) {
      if (at_end()) return fail("Unterminated character class");
      // Tested before an atom is read, so "[]" and "[^]" are complete, valid classes.
      if (eat(']')) return true;
      std::int64_t a = class_atom();
      if (a == kNone) return false;
      // In "[a-]" the "-" is a literal. The length test is needed because peek(1) past the end
      // also differs from "]", and "[a-" must end as an unterminated class.
      if (peek() == '-' && peek(1) != ']' && pos_ + 1 < chars_.size()) {
        ++pos_;
        std::int64_t b = class_atom();
        if (b == kNone) return false;
        // A set has no single value to compare. "[\w-z]" fails with u; without it the parts count
        // as separate members. This must precede the order test, where kClassSet would act as a
        // number.
        if (a == kClassSet || b == kClassSet) {
          if (unicode_) return fail("Invalid character class");
          continue;
        }
        // Without u this compares UTF-16 units: a literal range from U+1F600 to U+1F601 contains
        // 0xDE00-0xD83D and fails, though it is valid with u.
        if (a > b) return fail("Range out of order in character class");
      }
    }
  }

  // Code points with the u flag, UTF-16 units without it. pos_ indexes this vector, not the bytes
  // of the pattern.
  std::vector<std::uint32_t> chars_;
  bool unicode_;
  const StackGuard* stack_;
  bool named_groups_mode_ = false;
  bool quantifier_order_error_ = false;
  std::size_t pos_ = 0;
  std::uint64_t group_count_ = 0;
  std::unordered_set<std::u32string> group_names_;
  std::unordered_set<std::u32string> declared_names_;
  std::vector<std::u32string> backreference_names_;
  std::string error_;
};

}  // namespace

std::string validate_regex(std::string_view pattern, std::string_view flags, const StackGuard* stack) {
  const std::string_view valid = "dgimsuy";
  // One slot per letter of valid, indexed by its position there, so the two must grow together. It
  // catches repeats such as "gg".
  bool seen[7] = {};
  for (char f : flags) {
    auto i = valid.find(f);
    if (i == std::string_view::npos || seen[i]) return "Invalid regular expression flags";
    seen[i] = true;
  }
  // Only u changes how the pattern is parsed; the other flags have no effect beyond the check
  // above.
  bool unicode = flags.find('u') != std::string_view::npos;
  return RegexValidator(pattern, unicode, stack).validate();
}

}  // namespace vellum::ecmascript
