// Literal text built from values: string escapes, numbers, template raw text,
// JSX text and attribute strings.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "ecmascript/printer.h"
#include "printer_literals.h"
#include "ecmascript/testing/builder.h"

namespace vellum::ecmascript {
namespace {

using namespace printer_detail;
using testing::TreeBuilder;

// What one of the append functions writes into an empty text.
template <class Append>
std::string written(Append append) {
  std::string text;
  {
    Output out(text);
    append(out);
  }
  return text;
}

std::string string_literal_text(std::string_view value) {
  return written([&](Output& out) { append_string_literal(out, value); });
}

std::string attribute_string_text(std::string_view value) {
  return written([&](Output& out) { append_jsx_attribute_string(out, value); });
}

TEST(PrinterLiterals, StringEscapes) {
  using namespace std::string_literals;
  struct Row {
    std::string value;
    const char* expected;
  } rows[] = {
      {"plain", "\"plain\""},
      {"a\"b", R"("a\"b")"},
      {"it's", R"("it's")"},
      {"back\\slash", R"("back\\slash")"},
      {"line\nfeed\rreturn", R"("line\nfeed\rreturn")"},
      {"\xE2\x80\xA8|\xE2\x80\xA9", R"("\u2028|\u2029")"},
      {"\0"s, R"("\0")"},
      {"\0a"s, R"("\0a")"},
      {"\0"s + "1", R"("\x001")"},  // \01 would be a legacy octal escape
      {"\0"s + "9", R"("\x009")"},
      {"\x01\x1F\x7F", R"("\x01\x1F\x7F")"},
      {"tab\there", R"("tab\x09here")"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\""},
      {"\xE2\x80\xA7", "\"\xE2\x80\xA7\""},  // U+2027 is no line terminator
      {"\xED\xA0\x80", R"("\uD800")"},      // lone high surrogate (WTF-8)
      {"x\xED\xBF\xBFy", R"("x\uDFFFy")"},  // lone low surrogate
      {"\xED\x9F\xBF", "\"\xED\x9F\xBF\""},  // U+D7FF, an ordinary character
      {"end\xED", "\"end\xED\""},            // a truncated sequence is left alone
      {"end\xE2\x80", "\"end\xE2\x80\""},
      {"\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 and long enough", "\"\xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x80\x94 and long enough\""},
      {"", "\"\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.expected);
    EXPECT_EQ(string_literal_text(row.value), row.expected);
  }
}

// The escapes are found sixteen bytes at a time, the last bytes of a longer
// text with an overlapping load: each escape at every place around those
// edges, alone and two together.
TEST(PrinterLiterals, StringEscapesAtEveryPlace) {
  struct Piece {
    std::string value;
    std::string escaped;
  } pieces[] = {
      {"\"", "\\\""},
      {"\n", "\\n"},
      {"\x7F", "\\x7F"},
      {std::string(1, '\0'), "\\0"},
      {"\xE2\x80\xA8", "\\u2028"},
      {"\xED\xA0\x80", "\\uD800"},
      {"\xE2\x82\xAC", "\xE2\x82\xAC"},  // a lead byte of the separators' that starts another character
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},
  };
  for (const Piece& first : pieces) {
    for (const Piece& second : pieces) {
      for (std::size_t before = 0; before <= 34; ++before) {
        for (std::size_t between : {std::size_t(0), std::size_t(1), std::size_t(15), std::size_t(17)}) {
          for (std::size_t after : {std::size_t(0), std::size_t(1), std::size_t(14), std::size_t(16)}) {
            const std::string a(before, 'a'), b(between, 'b'), c(after, 'c');
            SCOPED_TRACE(::testing::Message() << before << " " << between << " " << after << " " << first.escaped
                                            << " " << second.escaped);
            const std::string value = a + first.value + b + second.value + c;
            const std::string literal = "\"" + a + first.escaped + b + second.escaped + c + "\"";
            EXPECT_EQ(string_literal_text(value), literal);
            EXPECT_EQ(written([&](Output& out) { append_string_literal_in_braces(out, value); }), "{" + literal + "}");
          }
        }
      }
    }
  }
}

TEST(PrinterLiterals, NumbersReadBackAsTheSameValue) {
  struct Row {
    double value;
    const char* expected;  // nullptr: only the read-back is checked
  } rows[] = {
      {0, "0"},
      {1, "1"},
      {0.1, "0.1"},
      {123456, "123456"},
      {1e21, "1e+21"},
      {1e-7, "1e-07"},
      {0.30000000000000004, "0.30000000000000004"},
      {9007199254740993.0, nullptr},
      {5e-324, nullptr},
      {1.7976931348623157e308, nullptr},
      {2.5e-5, nullptr},
      {123456789012345680000.0, nullptr},
  };
  for (const Row& row : rows) {
    char buf[32];
    std::string text(buf, format_number(row.value, buf));
    SCOPED_TRACE(text);
    if (row.expected) {
      EXPECT_EQ(text, row.expected);
    }
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), row.value);
  }
}

TEST(PrinterLiterals, OtherLiteralKinds) {
  TreeBuilder t;
  EXPECT_EQ(print(*t.boolean(true)), "true");
  EXPECT_EQ(print(*t.boolean(false)), "false");
  EXPECT_EQ(print(*t.null()), "null");
  EXPECT_EQ(print(*t.regex("a/b", "gu")), "/a/b/gu");
  EXPECT_EQ(print(*t.regex("", "")), "/(?:)/");  // "//" would start a comment
  EXPECT_EQ(print(*t.bigint("123")), "123n");
  EXPECT_EQ(print(*t.num_raw("0b101", 5)), "0b101");
  EXPECT_EQ(print(*t.str_raw("a", "'a'")), "'a'");
  EXPECT_EQ(print(*t.str("\n")), "\"\\n\"");
}

TEST(PrinterLiterals, TemplateRawFromCookedValue) {
  struct Row {
    const char* cooked;
    const char* raw;
  } rows[] = {
      {"plain", "plain"},
      {"a`b", "a\\`b"},
      {"${x}", "\\${x}"},
      {"$x {y}", "$x {y}"},
      {"back\\slash", "back\\\\slash"},
      {"cr\rlf\n", "cr\\rlf\n"},
      {"\xED\xA0\x80", "\\uD800"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.cooked);
    EXPECT_EQ(written([&](Output& out) { append_template_raw(out, row.cooked); }), row.raw);
  }
  // A template element without raw text is written from its cooked value.
  TreeBuilder t;
  TemplateLiteral* literal = t.template_({"", "b"}, {t.id("x")});
  literal->quasis[0]->raw = {};
  literal->quasis[0]->cooked = std::string_view("a`");
  EXPECT_EQ(print(*literal), "`a\\`${x}b`");
}

TEST(PrinterLiterals, JsxTextAndAttributeStrings) {
  EXPECT_EQ(written([](Output& out) { append_jsx_text(out, "a{b}<c>&d"); }), R"(a{"{"}b{"}"}{"<"}c{">"}{"&"}d)");

  struct Row {
    const char* value;
    const char* expected;
  } rows[] = {
      {"", R"("")"},
      {"plain", R"("plain")"},
      {"say \"hi\"", R"('say "hi"')"},
      {"it's", R"("it's")"},
      {"it's \"x\"", R"({"it's \"x\""})"},
      {"a&amp;b", R"({"a&amp;b"})"},  // & would start a character reference
      {"line\nbreak", "\"line\nbreak\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.value);
    EXPECT_EQ(attribute_string_text(row.value), row.expected);
  }
  // A value that needs the braced form leaves nothing of its first try behind.
  EXPECT_EQ(written([](Output& out) {
              out.append("a=");
              append_jsx_attribute_string(out, "x & \"y\" and 'z', long enough");
            }),
            R"(a={"x & \"y\" and 'z', long enough"})");
  // A short value's form depends on its own bytes only, not on those past
  // its copy (here quotes and ampersands left in the string's capacity).
  for (const char* value : {"v", "it's", "fifteen bytes!!"}) {
    SCOPED_TRACE(value);
    std::string text(20000, '"');
    std::memset(text.data() + 10000, '&', 10000);
    text.clear();
    {
      Output out(text);
      out.append("a=");
      append_jsx_attribute_string(out, value);
    }
    EXPECT_EQ(text, std::string("a=\"") + value + "\"");
  }
  // Longer values are looked at sixteen bytes at a time: a quote or an & at
  // any place decides the form.
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      std::string value(length, 'v');
      SCOPED_TRACE(::testing::Message() << length << " " << at);
      value[at] = '"';
      EXPECT_EQ(attribute_string_text(value), "'" + value + "'");
      value[at] = '&';
      EXPECT_EQ(attribute_string_text(value), "{\"" + value + "\"}");
      value[at] = '\'';
      EXPECT_EQ(attribute_string_text(value), "\"" + value + "\"");
      value[length - 1 - at] = '"';  // both quotes: a string literal
      if (length - 1 - at != at) {
        EXPECT_EQ(attribute_string_text(value), std::string("{").append(string_literal_text(value)).append("}"));
      }
    }
  }
}

}  // namespace
}  // namespace vellum::ecmascript
