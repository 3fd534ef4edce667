#include "slugger/slugger.h"

#include <gtest/gtest.h>

namespace vellum {
namespace {

TEST(Slugger, OneSluggerOverADocument) {
  struct Case {
    const char* text;
    const char* slug;
  } cases[] = {
      {"Hello World", "hello-world"},
      {"Hello World", "hello-world-1"},
      {"API: 2.0 release", "api-20-release"},
      {"A & B", "a--b"},
      {"Rozoz Rozi", "rozoz-rozi"},
      {"snake_case", "snake_case"},
      {"Hello!", "hello"},
      {"Hello?", "hello"},  // de-duplication compares texts before cleaning
      {"\xF0\x9F\x9A\x80 Launch", "-launch"},
      {"", ""},
      {"", "-1"},
      {"\xC3\x9C" "ber \xE2\x80\x93 Tips", "\xC3\xBC" "ber--tips"},
      {"Hello World-1", "hello-world-1-1"},  // equals an earlier candidate
      {"Hello World", "hello-world-2"},
      {"\xE2\x92\xB6 circled", "\xE2\x93\x90-circled"},  // alphabetic symbol, lowercased, stays
      {"Tab\there", "tabhere"},
      {"  lead", "--lead"},
  };
  Slugger slugger;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(slugger.slug(c.text), c.slug);
  }
}

TEST(Slugger, SeparateSluggersDoNotInfluenceEachOther) {
  Slugger a;
  Slugger b;
  EXPECT_EQ(a.slug("Setup"), "setup");
  EXPECT_EQ(b.slug("Setup"), "setup");
  EXPECT_EQ(a.slug("Setup"), "setup-1");
}

TEST(CleanSlug, KeepsMarksDigitsAndConnectorsDropsInvalidBytes) {
  EXPECT_EQ(clean_slug("e\xCC\x81t\xC3\xA9 \xD9\xA3"), "e\xCC\x81t\xC3\xA9-\xD9\xA3");  // mark, Arabic-Indic digit
  EXPECT_EQ(clean_slug("a\xFF" "b"), "ab");  // invalid byte decodes to U+FFFD, a symbol
  EXPECT_EQ(clean_slug("x\xE2\x80\x8By"), "xy");  // zero-width space is format
  EXPECT_EQ(clean_slug("\xC2\xBD"), "");            // other number
}

}  // namespace
}  // namespace vellum
