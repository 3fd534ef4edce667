#include "slugger/slugger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
      // Texts that are their own cleaned form, repeated and colliding with
      // a candidate given out before.
      {"same", "same"},
      {"same", "same-1"},
      {"same-1", "same-1-1"},
      {"Same", "same-2"},
      {"same-2", "same-2-1"},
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

// Thousands of keys grow the table many times over; earlier ids, their
// repeats' counters and the cleaned forms kept for them survive each growth.
TEST(Slugger, ManyRepeatsAndCandidatesKeepTheirCounters) {
  Slugger slugger;
  std::vector<std::string> ids;
  for (int i = 0; i < 3000; ++i) ids.emplace_back(slugger.slug(i % 2 == 0 ? "Same!" : "Other \xC3\x9C"));
  EXPECT_EQ(ids[0], "same");
  EXPECT_EQ(ids[1], "other-\xC3\xBC");
  EXPECT_EQ(ids[2998], "same-1499");
  EXPECT_EQ(ids[2999], "other-\xC3\xBC-1499");
  EXPECT_EQ(slugger.slug("Same!-7"), "same-7-1");  // a candidate given out earlier, itself repeated
  EXPECT_EQ(slugger.slug("SAME!"), "same-1500");
  std::string_view first = slugger.slug("Unique");
  for (int i = 0; i < 2000; ++i) slugger.slug("k" + std::to_string(i));
  EXPECT_EQ(first, "unique");  // views stay valid as the slugger grows
}

TEST(CleanSlug, KeepsMarksDigitsAndConnectorsDropsInvalidBytes) {
  EXPECT_EQ(clean_slug("e\xCC\x81t\xC3\xA9 \xD9\xA3"), "e\xCC\x81t\xC3\xA9-\xD9\xA3");  // mark, Arabic-Indic digit
  EXPECT_EQ(clean_slug("a\xFF" "b"), "ab");  // invalid byte decodes to U+FFFD, a symbol
  EXPECT_EQ(clean_slug("x\xE2\x80\x8By"), "xy");  // zero-width space is format
  EXPECT_EQ(clean_slug("\xC2\xBD"), "");            // other number
}

}  // namespace
}  // namespace vellum
