/*
 * Checks the percent-encoding of URLs through both forms of sanitize_url, with and without an
 * arena. One table runs through both and must give the same text. A second test requires the arena
 * form to hand back the caller's own bytes when nothing needs encoding, so such a result lives
 * only as long as the input.
 */
#include "markdown/sanitize_url.h"

#include <gtest/gtest.h>

#include <string>

namespace vellum::markdown {
namespace {

struct Case {
  const char* name;
  // A std::string can carry a NUL inside the input; the row with one passes its length, 7,
  // explicitly.
  std::string input;
  std::string expected;
};

TEST(SanitizeUrl, PercentEncodes) {
  // A percent sign stays only before two letters or digits: in "%%41" the first becomes %25 and
  // "%41" is kept.
  const Case cases[] = {
      {"empty", "", ""},
      {"plain address", "https://example.com/a/b.html", "https://example.com/a/b.html"},
      {"every kept punctuation", "!#$'()*+,-./:;=?_~@", "!#$'()*+,-./:;=?_~@"},
      {"ampersand kept: the URL is not HTML", "/q?a=1&b=2", "/q?a=1&b=2"},
      {"space", "a b", "a%20b"},
      {"quote and angle brackets are percent-encoded", "\"<x>\"", "%22%3Cx%3E%22"},
      {"brackets, backslash, caret, backtick, braces, bar", "[]\\^`{}|", "%5B%5D%5C%5E%60%7B%7D%7C"},
      {"existing escape kept", "a%20b", "a%20b"},
      {"percent with two letters kept (not only hex)", "%zz", "%zz"},
      {"lone percent", "100%", "100%25"},
      {"percent with one digit at end", "%2", "%252"},
      {"percent followed by a non-alphanumeric", "%2-", "%252-"},
      {"double percent", "%%41", "%25%41"},
      {"control characters and NUL", std::string("a\tb\nc\0d", 7), "a%09b%0Ac%00d"},
      {"DEL", "\x7f", "%7F"},
      {"non-ASCII as its UTF-8 bytes", "/caf\xC3\xA9", "/caf%C3%A9"},
      {"four-byte character", "\xF0\x9F\x98\x80", "%F0%9F%98%80"},
      {"invalid UTF-8 byte encoded as it stands", "\xFF", "%FF"},
      {"scheme not filtered", "javascript:alert(1)", "javascript:alert(1)"},
  };
  Arena arena;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sanitize_url(c.input), c.expected);
    EXPECT_EQ(sanitize_url(arena, c.input), c.expected);
  }
}

TEST(SanitizeUrl, ArenaFormReturnsTheInputWhenNothingChanges) {
  Arena arena;
  std::string url = "https://example.com/%41?x=1&y=2";
  std::string_view out = sanitize_url(arena, url);
  EXPECT_EQ(out.data(), url.data());
  // A change after a long unchanged prefix keeps the prefix intact.
  std::string_view changed = sanitize_url(arena, "https://example.com/%41 &");
  EXPECT_EQ(changed, "https://example.com/%41%20&");
}

}  // namespace
}  // namespace vellum::markdown
