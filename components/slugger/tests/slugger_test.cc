#include "slugger/slugger.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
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

// The rule written plainly: every key given out is stored, with the last n
// given to its repeats. ASCII texts only, which lowercase byte by byte.
class PlainSlugger {
 public:
  std::string slug(std::string text) {
    for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
    std::string result = text;
    while (given_.count(result) != 0) {
      result = text;
      result.append("-").append(std::to_string(++given_[text]));
    }
    given_[result] = 0;
    return clean_slug(result);
  }

 private:
  std::map<std::string, std::uint32_t> given_;
};

// Texts that are candidates given out before, or look like them (a zero, a
// leading zero, a number past the counter, a candidate's own candidates, an
// empty base, more digits than any counter), in a long mixed order.
TEST(Slugger, TextsLikeGivenCandidatesAsThePlainRuleGivesThem) {
  const char* const texts[] = {"A",   "a",    "a-1",  "A-1",   "a-2",  "a-1-1", "a-01", "a-0",
                               "a-",  "-1",   "",     "a-10",  "a-3",  "b-1",   "b",    "B-2",
                               "b-1", "a-1-2", "-",   "--1",   "a b-1", "a b",  "a-b",  "a-99999999999",
                               "a-4294967296"};
  constexpr std::size_t kCount = sizeof texts / sizeof texts[0];
  Slugger slugger;
  PlainSlugger plain;
  std::uint32_t state = 1;
  for (int i = 0; i < 4000; ++i) {
    state = state * 1103515245u + 12345u;
    const char* text = texts[(state >> 16) % kCount];
    SCOPED_TRACE(std::to_string(i) + ": " + text);
    ASSERT_EQ(std::string(slugger.slug(text)), plain.slug(text));
  }
}

TEST(CleanSlug, KeepsMarksDigitsAndConnectorsDropsInvalidBytes) {
  EXPECT_EQ(clean_slug("e\xCC\x81t\xC3\xA9 \xD9\xA3"), "e\xCC\x81t\xC3\xA9-\xD9\xA3");  // mark, Arabic-Indic digit
  EXPECT_EQ(clean_slug("a\xFF" "b"), "ab");  // invalid byte decodes to U+FFFD, a symbol
  EXPECT_EQ(clean_slug("x\xE2\x80\x8By"), "xy");  // zero-width space is format
  EXPECT_EQ(clean_slug("\xC2\xBD"), "");            // other number
}

}  // namespace
}  // namespace vellum
