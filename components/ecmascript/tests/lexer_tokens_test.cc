/*
 * Drives the lexer without the parser and compares what it puts in a token (type, text, number,
 * marks and byte range) with tables of short sources. Most tests go through a helper that reads
 * one token in the ordinary mode, while the spacing test joins the tokens of a whole text into one
 * string. The regex and JSX tests build their own lexer because those modes have calls of their
 * own: a regex is rescanned from a slash already read, and JSX text is asked for directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lexer.h"

namespace vellum::ecmascript {
namespace {

// Lexes the first token of `source` in the ordinary mode.
struct Lexed {
  bool ok;
  Token token;
  // Filled when ok is false and empty otherwise, so a test can stream it into a failed assertion.
  std::string error;
};

// The lexer lives only for this call, so the message is kept as a string, and the arena comes from
// the caller so that it outlives the returned token. Text after the first token goes unread; a
// test that needs the whole source consumed must compare token.end with its length.
Lexed lex_one(std::string_view source, Arena& arena, bool module_goal = true) {
  Lexer lexer(source, arena, module_goal);
  Lexed out{};
  out.ok = lexer.next(out.token);
  if (!out.ok) out.error = lexer.error().message;
  return out;
}

TEST(LexerNumbers, EveryFormHasItsValue) {
  struct Case {
    const char* source;
    // "017" is octal, 1 * 8 + 7 = 15, but the 9 in "019" makes it decimal 19.
    // "0x10000000000000001" is 2^64 + 1, which a double cannot hold, so both sides round to 2^64.
    // "0.001e311" shows that overflow cannot be judged by the exponent alone: 311 is past a
    // double's range, yet the value is 1e308.
    double value;
  } cases[] = {
      {"0", 0},           {"42", 42},         {"1_000_000", 1000000}, {"3.25", 3.25},
      {".5", 0.5},        {"5.", 5},          {"1e3", 1000},          {"2E-2", 0.02},
      {"1_0.0_1e1_0", 10.01e10},              {"0x1F", 31},           {"0XFF_FF", 65535},
      {"0o17", 15},       {"0b1010_1010", 170}, {"017", 15},          {"019", 19},
      {"08.5", 8.5},      {"0x1fffffffffffff", 9007199254740991.0},
      {"0x10000000000000001", 18446744073709551617.0},
      {"1e400", INFINITY},
      {"123456789e99999999999", INFINITY},
      {"1e-400", 0},
      {"0.0000001e-400", 0},
      {"0.001e311", 1e308},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Arena arena;
    Lexed r = lex_one(c.source, arena);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.token.type, Tok::Number);
    // An exact comparison: the lexer must round to the same double as the C++ literal in the
    // table.
    EXPECT_EQ(r.token.number, c.value);
    // Shows that the whole literal was taken. Without it, "5." read as "5" would still have the
    // right value.
    EXPECT_EQ(r.token.end, std::string_view(c.source).size());
  }
}

// The lexer marks these forms and still returns a token; strict mode turns the mark into an error
// in the parser. A lone zero, or a zero before a dot, is an ordinary decimal.
TEST(LexerNumbers, LegacyOctalAndLeadingZeroAreMarked) {
  for (const char* source : {"017", "09", "00"}) {
    SCOPED_TRACE(source);
    Arena arena;
    EXPECT_TRUE(lex_one(source, arena).token.legacy_octal);
  }
  Arena arena;
  EXPECT_FALSE(lex_one("0", arena).token.legacy_octal);
  EXPECT_FALSE(lex_one("0.5", arena).token.legacy_octal);
}

// The digits come out as decimal text without prefix, separators or the final n. The long
// hexadecimal case is 2^80 - 1, too large for a 64-bit integer or an exact double, so the
// conversion has to work on digits of any length.
TEST(LexerNumbers, BigIntDigitsAreDecimal) {
  struct Case {
    const char* source;
    const char* digits;
  } cases[] = {
      {"0n", "0"}, {"123n", "123"}, {"1_000n", "1000"}, {"0x10n", "16"}, {"0b11n", "3"}, {"0o777n", "511"},
      {"0xffffffffffffffffffffn", "1208925819614629174706175"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Arena arena;
    Lexed r = lex_one(c.source, arena);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.token.type, Tok::BigInt);
    EXPECT_EQ(r.token.value, c.digits);
  }
}

TEST(LexerNumbers, MalformedNumbersAreRejected) {
  for (const char* source : {"1__0", "1_", "0x_1", "0_1", "1._5", "1_.5", "1e_5", "1e", "0x", "3in", "1.5n", "1e3n", "017n",
                             "08n", "0b2", "5\\u0061"}) {
    SCOPED_TRACE(source);
    Arena arena;
    EXPECT_FALSE(lex_one(source, arena).ok);
  }
}

TEST(LexerStrings, EscapesAreCooked) {
  struct Case {
    const char* source;
    // A std::string rather than a C string, since the "\0" cases hold a NUL byte that would cut a
    // C string short.
    std::string value;
    // "\0" alone is not marked, but "\08" is because a digit follows, and so is "\8". The
    // two-escape pair joins as 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
    bool octal;
  } cases[] = {
      {R"("plain")", "plain", false},
      {R"('a\nb\tc')", "a\nb\tc", false},
      {R"("\x41\u0042\u{43}")", "ABC", false},
      {R"("\u{1F600}")", "\xF0\x9F\x98\x80", false},
      {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80", false},   // a pair written as two escapes
      {R"("\uD800")", "\xED\xA0\x80", false},              // lone surrogate as WTF-8
      {R"("\0")", std::string(1, '\0'), false},
      {R"("\101")", "A", true},
      {R"("\08")", std::string("\0" "8", 2), true},
      {R"("\8")", "8", true},
      {"\"a\\\nb\"", "ab", false},                         // line continuation
      {"\"a\\\r\nb\"", "ab", false},
      {"\"\xE2\x80\xA8\"", "\xE2\x80\xA8", false},         // LS may stand unescaped in a string
      {R"("\q")", "q", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Arena arena;
    Lexed r = lex_one(c.source, arena);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.token.type, Tok::String);
    EXPECT_EQ(std::string(r.token.value), c.value);
    EXPECT_EQ(r.token.legacy_octal, c.octal);
  }
}

// A raw line feed ends a quoted string early, and 0x110000 is one past the last code point,
// 0x10FFFF.
TEST(LexerStrings, BrokenStringsReportWhy) {
  struct Case {
    const char* source;
    const char* message;
  } cases[] = {
      {"\"abc", "Unterminated string literal"},
      {"'ab\ncd'", "Unterminated string literal"},
      {R"("\x4")", "Invalid hexadecimal escape sequence"},
      {R"("\u12")", "Invalid Unicode escape sequence"},
      {R"("\u{110000}")", "Invalid Unicode escape sequence"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Arena arena;
    Lexed r = lex_one(c.source, arena);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.message);
  }
}

TEST(LexerTemplates, CookedAndRawValues) {
  struct Case {
    const char* source;
    const char* cooked;  // nullptr: absent
    const char* raw;
    // False when the chunk stops at "${", true when it stops at the closing backquote.
    bool tail;
  } cases[] = {
      {"`abc`", "abc", "abc", true},
      {"`a\\nb`", "a\nb", "a\\nb", true},
      {"`a\r\nb`", "a\nb", "a\nb", true},  // CRLF is normalised in both
      {"`a\rb`", "a\nb", "a\nb", true},
      {"`x${", "x", "x", false},
      {"`\\unicode`", nullptr, "\\unicode", true},  // bad escape: no cooked value
      {"`\\01`", nullptr, "\\01", true},
      {"`\\0`", "\0", "\\0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Arena arena;
    Lexed r = lex_one(c.source, arena);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.token.type, Tok::Template);
    EXPECT_EQ(r.token.tail, c.tail);
    EXPECT_EQ(std::string(r.token.raw), c.raw);
    // A bad escape does not fail the lexer, because a tagged template may contain one; the token
    // carries the mark and the parser reports it for untagged templates.
    EXPECT_EQ(r.token.invalid_escape, c.cooked == nullptr);
    if (c.cooked) {
      // "\0" is the one cooked value that is a NUL byte.
      EXPECT_EQ(std::string(r.token.value), std::string(c.cooked, std::strlen(c.cooked) + (c.cooked[0] == 0)));
    }
  }
}

TEST(LexerIdentifiers, EscapesAndUnicode) {
  struct Case {
    const char* source;
    const char* name;
    // Keywords also arrive as Tok::Name; this field tells them apart from plain names.
    Kw keyword;
    bool escaped;
  } cases[] = {
      {"abc", "abc", Kw::None, false},
      {"$_x9", "$_x9", Kw::None, false},
      {"\\u0061bc", "abc", Kw::None, true},
      {"a\\u{62}c", "abc", Kw::None, true},
      {"caf\xC3\xA9", "caf\xC3\xA9", Kw::None, false},
      {"\xCF\x80", "\xCF\x80", Kw::None, false},
      {"\\u0069f", "if", Kw::If, true},  // an escaped keyword is still recognised (and rejected by the parser)
      {"yield", "yield", Kw::Yield, false},
      {"a\xE2\x80\x8D", "a\xE2\x80\x8D", Kw::None, false},  // ZWJ continues an identifier
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Arena arena;
    Lexed r = lex_one(c.source, arena);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.token.type, Tok::Name);
    EXPECT_EQ(std::string(r.token.value), c.name);
    EXPECT_EQ(r.token.keyword, c.keyword);
    EXPECT_EQ(r.token.escaped, c.escaped);
  }
  // An escape must itself name a character allowed at that place: U+0030 is a digit and cannot
  // start a name, and U+002D is a hyphen. "\x61" is not a Unicode escape, and the last case is the
  // euro sign.
  for (const char* bad : {"\\u0030abc", "a\\u002D", "\\x61", "\xE2\x82\xAC"}) {
    SCOPED_TRACE(bad);
    Arena arena;
    EXPECT_FALSE(lex_one(bad, arena).ok);
  }
}

// Types of all tokens of a text, with '|' before tokens that follow a line terminator.
std::string token_stream(std::string_view source, bool module_goal) {
  Arena arena;
  Lexer lexer(source, arena, module_goal);
  std::string out;
  Token t;
  while (true) {
    // A failure keeps the tokens read so far and adds "!" with the message, so one string shows
    // both.
    if (!lexer.next(t)) return out + "!" + lexer.error().message;
    if (t.type == Tok::Eof) return out;
    if (!out.empty()) out += " ";
    if (t.newline_before) out += "|";
    // The text is cut from the source by the token's own offsets, so a wrong start or end shows up
    // as a wrong string.
    out += std::string(source.substr(t.start, t.end - t.start));
  }
}

TEST(LexerSpacing, CommentsLineTerminatorsAndHtmlComments) {
  struct Case {
    const char* source;
    bool module_goal;
    const char* tokens;
  } cases[] = {
      {"a // c\nb", true, "a |b"},
      {"a /* x */ b", true, "a b"},
      {"a /* \n */ b", true, "a |b"},
      {"a\xE2\x80\xA8" "b", true, "a |b"},          // LS
      {"a\xE2\x80\xA9" "b", true, "a |b"},          // PS
      {"a\r\nb", true, "a |b"},
      {"a\xC2\xA0\xEF\xBB\xBF" "b", true, "a b"},   // NBSP and BOM are spaces
      {"#!/usr/bin/env node\nx", true, "|x"},
      {"a <!-- c\nb", false, "a |b"},                // HTML-like comments in scripts only
      {"a <!-- c", true, "a < ! -- c"},
      {"x\n--> c\ny", false, "x |y"},
      {"x --> c", false, "x -- > c"},               // "-->" only at the start of a line
      {"a ?. b ?.5 : c", true, "a ?. b ? .5 : c"},
      {"a >>>= b", true, "a >>>= b"},
      {"a ?\?= b", true, "a ?\?= b"},  // "?\?" keeps the compiler from reading a trigraph
      {"/* open", true, "!Unterminated comment"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(token_stream(c.source, c.module_goal), c.tokens);
  }
}

TEST(LexerRegex, BodiesFlagsAndValidation) {
  struct Case {
    const char* source;
    bool ok;
    const char* pattern;
    const char* flags;
  } cases[] = {
      {"/ab+c/gi", true, "ab+c", "gi"},
      {"/[/]/", true, "[/]", ""},
      {"/a\\/b/dgimsuy", true, "a\\/b", "dgimsuy"},
      {"/(?<year>\\d{4})-\\k<year>/u", true, "(?<year>\\d{4})-\\k<year>", "u"},
      {"/{*/", true, "{*", ""},            // Annex B leniency without u
      {"/\\1/", true, "\\1", ""},
      {"/\\p{L}\\p{Script=Greek}\\P{ASCII}\\p{gc=Lu}/u", true, "\\p{L}\\p{Script=Greek}\\P{ASCII}\\p{gc=Lu}", "u"},
      {"/\\p{Foo}/", true, "\\p{Foo}", ""},  // without u, \p is an identity escape
      {"/\\p{Foo}/u", false, nullptr, nullptr},
      {"/\\p{Script=Foo}/u", false, nullptr, nullptr},
      {"/a/gg", false, nullptr, nullptr},  // repeated flag
      {"/a/x", false, nullptr, nullptr},
      {"/{*/u", false, nullptr, nullptr},
      {"/\\1/u", false, nullptr, nullptr},
      {"/a{2,1}/", false, nullptr, nullptr},
      {"/(?<a>x)(?<a>y)/", false, nullptr, nullptr},
      {"/[b-a]/", false, nullptr, nullptr},
      {"/(?!a)+/u", false, nullptr, nullptr},
      {"/\\u{110000}/u", false, nullptr, nullptr},
      {"/(/", false, nullptr, nullptr},
      {"/a\n/", false, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Arena arena;
    Lexer lexer(c.source, arena, true);
    Token t;
    ASSERT_TRUE(lexer.next(t));
    ASSERT_EQ(t.type, Tok::Slash);
    // The lexer reads "/" as a plain slash, since only the caller knows whether a division or a
    // regex fits there. The rescan starts from that token and overwrites it with the pattern and
    // flags.
    bool ok = lexer.rescan_regex(t);
    EXPECT_EQ(ok, c.ok) << (ok ? "" : lexer.error().message);
    // Rejected rows have null texts, which must not be compared.
    if (ok && c.ok) {
      EXPECT_EQ(t.value, c.pattern);
      EXPECT_EQ(t.flags, c.flags);
    }
  }
}

TEST(LexerJsx, TextDecodesEntitiesAndKeepsRaw) {
  struct Case {
    const char* source;
    const char* value;
  } cases[] = {
      {"a &amp; b<", "a & b"},
      {"&lt;&gt;&quot;&apos;{", "<>\"'"},
      {"&#65;&#x42;<", "AB"},
      {"&#x1F600;<", "\xF0\x9F\x98\x80"},
      {"&nosuch; &amp<", "&nosuch; &amp"},  // unknown or unterminated: kept as written
      {"&nbsp;&copy;<", "\xC2\xA0\xC2\xA9"},
      {"line\r\nnext<", "line\nnext"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Arena arena;
    Lexer lexer(c.source, arena, true);
    Token t;
    ASSERT_TRUE(lexer.next_jsx_child(t));
    EXPECT_EQ(t.type, Tok::JsxText);
    EXPECT_EQ(std::string(t.value), c.value);
    // Each source ends with the "<" or "{" that stops the text, so raw is everything before it.
    // Unlike a template's raw text, it keeps "\r\n" as written.
    EXPECT_EQ(t.raw, std::string_view(c.source).substr(0, std::string_view(c.source).find_last_of("<{")));
  }
  Arena arena;
  // A bare ">" in JSX text is an error, and the message has to suggest the entity to write
  // instead.
  Lexer lexer("a > b", arena, true);
  Token t;
  EXPECT_FALSE(lexer.next_jsx_child(t));
  EXPECT_NE(lexer.error().message.find("&gt;"), std::string::npos);
}

}  // namespace
}  // namespace vellum::ecmascript
