// On-demand ECMAScript tokenizer. The parser asks for one token at a time and
// tells the lexer when a "/" starts a regular expression, when a "}" resumes a
// template, and when JSX text or JSX tag tokens are expected, so no context
// guessing happens here. Tokens point into the source; only literals with
// escapes get a decoded copy in the arena.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "utils/arena.h"
#include "utils/diagnostic.h"
#include "utils/stack_guard.h"

namespace vellum::ecmascript {

enum class Tok : std::uint8_t {
  Eof,
  Name,         // identifier or keyword (see Token::keyword)
  PrivateName,  // #name; value is the name without "#"
  Number,
  BigInt,
  String,
  Template,  // a template chunk; value cooked (unless invalid_escape), raw in raw
  Regex,     // value: the pattern, flags: the flags (after rescan_regex)
  JsxText,
  // punctuators
  LBrace, RBrace, LParen, RParen, LBracket, RBracket,
  Semi, Comma, Colon, Dot, Ellipsis, Question, QuestionDot, Arrow, Backquote,
  Assign, Eq, NotEq, StrictEq, StrictNotEq,
  Lt, Gt, LtEq, GtEq,
  Plus, Minus, Star, Slash, Percent, StarStar,
  PlusPlus, MinusMinus,
  Shl, Shr, UShr,
  BitAnd, BitOr, BitXor, Bang, Tilde,
  AndAnd, OrOr, Nullish,
  PlusAssign, MinusAssign, StarAssign, SlashAssign, PercentAssign, StarStarAssign,
  ShlAssign, ShrAssign, UShrAssign, BitAndAssign, BitOrAssign, BitXorAssign,
  AndAndAssign, OrOrAssign, NullishAssign,
};

// Reserved and contextual words. Recognised once per identifier token.
enum class Kw : std::uint8_t {
  None,
  // reserved words
  Break, Case, Catch, Class, Const, Continue, Debugger, Default, Delete, Do, Else, Export,
  Extends, Finally, For, Function, If, Import, In, Instanceof, New, Return, Super, Switch,
  This, Throw, Try, Typeof, Var, Void, While, With, Null, True, False, Enum,
  // contextual and strict-mode words
  Let, Static, Yield, Await, Async, Of, Get, Set, As, From, Target, Meta,
  Implements, Interface, Package, Private, Protected, Public, Arguments, Eval, Constructor,
};

// Words that are always reserved (keywords, null, true, false, enum).
inline bool is_reserved_word(Kw k) { return k >= Kw::Break && k <= Kw::Enum; }
// Words reserved in strict mode only.
inline bool is_strict_reserved(Kw k) {
  return k == Kw::Implements || k == Kw::Interface || k == Kw::Package || k == Kw::Private ||
         k == Kw::Protected || k == Kw::Public || k == Kw::Static || k == Kw::Yield || k == Kw::Let;
}
Kw keyword_of(std::string_view name);

struct Token {
  Tok type = Tok::Eof;
  Kw keyword = Kw::None;
  bool newline_before = false;  // a line terminator lies between the previous token and this one
  bool escaped = false;          // identifier written with \u escapes, or string with any escape
  bool legacy_octal = false;     // legacy octal number, or string with an octal or \8 \9 escape
  bool invalid_escape = false;   // template chunk whose cooked value is absent
  bool tail = false;             // template chunk that ends with "`"
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::string_view value;  // name, cooked string, regex pattern, cooked template, bigint digits
  std::string_view raw;    // template raw (CR/CRLF normalised), JSX text raw
  std::string_view flags;  // regex flags
  double number = 0;
};

class Lexer {
 public:
  Lexer(std::string_view source, Arena& arena, bool module_goal);

  // Reads the next ordinary token into `token`. Returns false on a lexical
  // error (see error()).
  bool next(Token& token);
  // Re-reads the current "/" or "/=" token (starting at `start`) as a regular expression.
  bool rescan_regex(Token& token);
  // Re-reads from the "}" at `start` as the continuation of a template.
  bool rescan_template(Token& token);
  // JSX: text between tags up to "<" or "{" (at `pos`), or a token inside a tag
  // (names may contain "-", strings have no escapes).
  bool next_jsx_child(Token& token);
  bool next_jsx_tag(Token& token);
  // Re-reads the current name token as a JSX name (with "-").
  bool rescan_jsx_name(Token& token);

  struct State {
    std::uint32_t pos;
    bool last_was_newline;
  };
  State save() const { return {pos_, last_was_newline_}; }
  void restore(State s) { pos_ = s.pos; last_was_newline_ = s.last_was_newline; }
  std::uint32_t pos() const { return pos_; }
  // Why next() failed, placed in the source; also a template's first bad escape.
  const Diagnostic& error() const { return error_; }
  std::string_view source() const { return src_; }
  // The guard that bounds the recursion of regular-expression checks.
  void set_stack_guard(const StackGuard* stack) { stack_ = stack; }

 private:
  bool fail(std::uint32_t start, std::uint32_t end, std::string message);
  // Skips whitespace and comments; returns false on an unterminated comment.
  bool skip_space(bool& newline);
  void skip_line_comment();
  bool lex_identifier(Token& token, std::uint32_t start, bool private_name);
  bool lex_number(Token& token, std::uint32_t start);
  bool lex_string(Token& token, std::uint32_t start, char quote);
  bool lex_template_chunk(Token& token, std::uint32_t start);
  bool lex_punctuator(Token& token, std::uint32_t start);
  // Reads one escape (pos_ just after the backslash) into out. Returns false on
  // a hard error; in a template an invalid escape only sets `bad` (with its place
  // and message), since a tagged template may hold it.
  bool read_escape(std::string& out, bool in_template, bool& octal, bool& bad, std::uint32_t& bad_pos,
                   std::string& bad_message);
  bool read_code_point_escape(std::uint32_t& cp, std::uint32_t& err_pos);  // after "\u"
  bool at_line_terminator(std::uint32_t p, std::uint32_t* length) const;

  std::string_view src_;
  Arena& arena_;
  bool module_;
  std::uint32_t pos_ = 0;
  bool last_was_newline_ = true;  // for HTML close comments "-->" at line start
  Diagnostic error_{"", 0, 0};  // placed at 0 until a failure places it
  std::string scratch_;
  const StackGuard* stack_ = nullptr;
};

// Appends a code point as WTF-8 (lone surrogates encoded like ordinary code points).
void append_wtf8(std::string& out, std::uint32_t cp);
bool is_id_start_cp(std::uint32_t cp);
bool is_id_part_cp(std::uint32_t cp);

// Validates a regular-expression body and flags; returns an empty string when
// valid, else a description of the first problem. Groups nest at most 1000
// deep, and only as deep as the guard (when given) allows.
std::string validate_regex(std::string_view pattern, std::string_view flags, const StackGuard* stack = nullptr);
// Whether \p{name} (value empty) or \p{name=value} names a property.
bool is_regex_property(std::string_view name, std::string_view value);

}  // namespace vellum::ecmascript
