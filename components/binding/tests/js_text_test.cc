// The conversions between our UTF-8 and the forms V8 keeps strings in. The
// replacements of ill-formed UTF-8 are those Node.js gives for the same bytes
// (Buffer.from(bytes).toString()), which is what the strings must equal.
#include "js_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vellum::binding {
namespace {

// Long enough that the sixteen-at-a-time paths run before and after the point of interest.
const std::string kRun = "An ASCII run that is longer than sixteen bytes. ";

struct Utf8Case {
  const char* name;
  std::string utf8;
  bool one_byte;
  std::u16string expected;
};

// The text as V8 would hold it, checked against the form it was expected in:
// a one-byte form is exact, a two-byte form has room for a unit a byte.
std::u16string js_text(const std::string& utf8, bool one_byte) {
  JsForm form = js_form(utf8);
  EXPECT_EQ(form.two_byte, !one_byte);
  if (form.two_byte) {
    EXPECT_EQ(form.length, utf8.size());
  }
  std::u16string got;
  if (form.two_byte) {
    got.resize(form.length);
    got.resize(write_js_form(utf8, form, got.data()));
  } else {
    std::string bytes(form.length, '\0');
    EXPECT_EQ(write_js_form(utf8, form, bytes.data()), form.length);
    for (char byte : bytes) got.push_back(static_cast<unsigned char>(byte));
  }
  return got;
}

TEST(JsForm, OneByteOrUtf16AsV8WouldDecode) {
  const Utf8Case cases[] = {
      {"empty", "", true, u""},
      {"ASCII keeps its bytes", kRun + "end", true, u"An ASCII run that is longer than sixteen bytes. end"},
      {"NUL survives", std::string("a\0b", 3), true, std::u16string(u"a\0b", 3)},
      {"Latin-1 letters", kRun + "caf\xC3\xA9 \xC3\xBF", true, u"An ASCII run that is longer than sixteen bytes. caf\u00E9 \u00FF"},
      {"a wide character late, after Latin-1", kRun + "\xC3\xA9" + kRun + "\xE2\x82\xAC" + kRun, false,
       u"An ASCII run that is longer than sixteen bytes. \u00E9An ASCII run that is longer than sixteen bytes. "
       u"\u20ACAn ASCII run that is longer than sixteen bytes. "},
      {"astral character as a surrogate pair", "x\xF0\x9F\x98\x80y", false, u"x\U0001F600y"},
      {"truncated sequence at the end", "a\xC3", false, u"a\uFFFD"},
      {"lone continuation byte", "\x80", false, u"\uFFFD"},
      {"truncated sequence before ASCII", "\xE2\x82" "a", false, u"\uFFFDa"},
      {"encoded surrogate", "\xED\xA0\x80", false, u"\uFFFD\uFFFD\uFFFD"},
      {"truncated four-byte sequence", "\xF0\x9F\x98", false, u"\uFFFD"},
      {"overlong two-byte form", "\xC0\xAF", false, u"\uFFFD\uFFFD"},
      {"overlong three-byte form", "\xE0\x80\xAF", false, u"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"bytes that never start a sequence", "\xF5" "a\xFF", false, u"\uFFFDa\uFFFD"},
  };
  for (const Utf8Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(js_text(c.utf8, c.one_byte), c.expected);
  }
}

TEST(JsForm, AsciiTextsOfEveryLengthAreOneByteAsTheyAre) {
  for (std::size_t length = 0; length <= 40; ++length) {
    SCOPED_TRACE(length);
    std::string text(length, 'a');
    for (std::size_t i = 0; i < length; ++i) text[i] = static_cast<char>(1 + (i * 37) % 127);  // every ASCII byte
    EXPECT_EQ(js_text(text, true), std::u16string(text.begin(), text.end()));
    EXPECT_EQ(js_form(text).length, length);
  }
}

// The sixteen-byte steps meet each kind of sequence at every offset around
// them: at the start of a block, inside it, split by its end, and cut short by
// the text's end.
TEST(JsForm, EverySequenceAtEveryOffsetAroundTheWideSteps) {
  struct Kind {
    const char* name;
    std::string utf8;
    bool one_byte;
    std::u16string units;
  } kinds[] = {
      {"Latin-1", "\xC3\xA9", true, u"\u00E9"},
      {"two bytes above U+00FF", "\xC4\x80", false, u"\u0100"},
      {"three bytes", "\xE2\x80\x99", false, u"\u2019"},
      {"three bytes after Latin-1", "\xC3\xA9\xE2\x80\x94", false, u"\u00E9\u2014"},
      {"four bytes", "\xF0\x9F\x98\x80", false, u"\U0001F600"},
      {"encoded surrogate", "\xED\xA0\x80", false, u"\uFFFD\uFFFD\uFFFD"},
      {"overlong three bytes", "\xE0\x9F\xBF", false, u"\uFFFD\uFFFD\uFFFD"},
      {"three bytes cut short", "\xE2\x80", false, u"\uFFFD"},
      {"Latin-1 lead cut short", "\xC3", false, u"\uFFFD"},
      {"lone continuation byte", "\xA9", false, u"\uFFFD"},
  };
  for (const Kind& kind : kinds) {
    for (std::size_t before = 0; before <= 40; ++before) {
      for (std::size_t after : {0, 1, 15, 16, 17, 33}) {
        SCOPED_TRACE(testing::Message() << kind.name << ", " << before << " ASCII before, " << after << " after");
        const std::string utf8 = std::string(before, 'a') + kind.utf8 + std::string(after, 'z');
        const std::u16string expected = std::u16string(before, u'a') + kind.units + std::u16string(after, u'z');
        ASSERT_EQ(js_text(utf8, kind.one_byte), expected);
      }
    }
  }
}

TEST(Utf8FromUtf16, WritesWhatNodeApiReadsAsUtf8) {
  struct Case {
    const char* name;
    std::u16string units;
    std::string expected;
  } cases[] = {
      {"empty", u"", ""},
      {"ASCII", u"An ASCII run that is longer than sixteen bytes. end", kRun + "end"},
      {"NUL survives", std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
      {"two- and three-byte characters", u"An ASCII run that is longer than sixteen bytes. \u00E9\u20AC!",
       kRun + "\xC3\xA9\xE2\x82\xAC!"},
      {"surrogate pair", u"x\U0001F600y", "x\xF0\x9F\x98\x80y"},
      {"lone high surrogate", std::u16string(u"a\xD800" u"b"), "a\xEF\xBF\xBD" "b"},
      {"lone high surrogate at the end", std::u16string(u"a\xD83D"), "a\xEF\xBF\xBD"},
      {"lone low surrogate", std::u16string(u"\xDC00"), "\xEF\xBF\xBD"},
      {"reversed pair", std::u16string(u"\xDE00\xD83D"), "\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(utf8_from_utf16(c.units.data(), c.units.size()), c.expected);
  }
}

// The sixteen-unit steps meet each kind of character at every offset around
// them: at the start of a block, inside it, split by its end (a pair's two
// halves in two blocks), and at the text's very end.
TEST(Utf8FromUtf16, EveryCharacterAtEveryOffsetAroundTheWideSteps) {
  struct Kind {
    const char* name;
    std::u16string units;
    std::string utf8;
  } kinds[] = {
      {"two bytes", u"\u00E9", "\xC3\xA9"},
      {"three bytes", u"\u2019", "\xE2\x80\x99"},
      {"two in a row", u"\u2014\u00E9", "\xE2\x80\x94\xC3\xA9"},
      {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
      {"lone high surrogate", std::u16string(1, char16_t{0xD83D}), "\xEF\xBF\xBD"},
      {"lone low surrogate", std::u16string(1, char16_t{0xDE00}), "\xEF\xBF\xBD"},
      {"high surrogate before a two-byte character", std::u16string(u"\xD83D\u00E9"), "\xEF\xBF\xBD\xC3\xA9"},
  };
  for (const Kind& kind : kinds) {
    for (std::size_t before = 0; before <= 40; ++before) {
      for (std::size_t after : {0, 1, 15, 16, 17, 33}) {
        SCOPED_TRACE(testing::Message() << kind.name << ", " << before << " ASCII before, " << after << " after");
        std::u16string units(before, u'a');
        units += kind.units;
        units.append(after, u'z');
        std::string expected = std::string(before, 'a') + kind.utf8 + std::string(after, 'z');
        ASSERT_EQ(utf8_from_utf16(units.data(), units.size()), expected);
      }
    }
  }
}

}  // namespace
}  // namespace vellum::binding
