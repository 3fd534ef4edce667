#include "slugger/slug_log.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "slugger/slugger.h"

namespace vellum {
namespace {

// A heading as one pass sees it: its text, or none for a custom id.
using Heading = std::optional<std::string>;

// The ids a pass of its own gives, custom ids left out.
std::vector<std::string> own_ids(const std::vector<Heading>& headings) {
  Slugger slugger;
  std::vector<std::string> ids;
  for (const Heading& h : headings) ids.push_back(h ? std::string(slugger.slug(*h)) : std::string("(custom)"));
  return ids;
}

std::vector<std::string> following_ids(const std::vector<Heading>& first, const std::vector<Heading>& second) {
  SlugLog log;
  Slugger slugger;
  for (const Heading& h : first) {
    if (h) log.slugged(*h, slugger.slug(*h));
    else log.bypassed();
  }
  FollowingSlugger following(&log, second.size());
  std::vector<std::string> ids;
  for (const Heading& h : second) {
    if (h) ids.emplace_back(following.slug(*h));
    else {
      following.bypass();
      ids.emplace_back("(custom)");
    }
  }
  return ids;
}

// Whatever the first pass logged, the second pass's ids are those a slugger
// of its own gives its texts: where the texts part, the repeats counted
// before must still count.
TEST(FollowingSlugger, GivesTheIdsOfItsOwnSlugger) {
  const Heading custom = std::nullopt;
  struct Case {
    const char* name;
    std::vector<Heading> first;
    std::vector<Heading> second;
  } cases[] = {
      {"same texts", {"Same", "Same", "Other", "Same"}, {"Same", "Same", "Other", "Same"}},
      {"a text differs after repeats", {"Same", "Same", "`x`", "Same"}, {"Same", "Same", "x", "Same"}},
      {"cleaned alike, counted apart", {"`x`", "x"}, {"x", "x"}},
      {"custom ids in both", {"A", custom, "A"}, {"A", custom, "A"}},
      {"custom id only in the first", {"A", custom, "A"}, {"A", "A", "A"}},
      {"custom id only in the second", {"A", "A", "A"}, {"A", custom, "A"}},
      {"second pass has more headings", {"A"}, {"A", "A", "A-1"}},
      {"second pass has fewer headings", {"A", "B", "A"}, {"A"}},
      {"nothing logged", {}, {"A", "A"}},
      {"different from the start", {"B", "A"}, {"A", "A"}},
      {"empty texts", {"", ""}, {"", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(following_ids(c.first, c.second), own_ids(c.second));
  }
}

// The header anchors' links view the log while the headings follow it, and
// are theirs to make once they part.
TEST(FollowingSlugger, GivesTheLoggedLinkWhileFollowing) {
  SlugLog log;
  Slugger slugger;
  for (const char* text : {"Same", "Same", "Other"}) log.slugged(text, slugger.slug(text));
  FollowingSlugger following(&log, 3);
  EXPECT_EQ(following.slug("Same"), "same");
  EXPECT_EQ(following.logged_href(), "#same");
  EXPECT_EQ(following.slug("Same"), "same-1");
  EXPECT_EQ(following.logged_href(), "#same-1");
  EXPECT_EQ(following.slug("Changed"), "changed");
  EXPECT_EQ(following.logged_href(), "");
  EXPECT_EQ(following.slug("Same"), "same-2");
  EXPECT_EQ(following.logged_href(), "");
}

TEST(FollowingSlugger, WithoutALogSlugsEveryHeading) {
  FollowingSlugger following(nullptr, 2);
  EXPECT_EQ(following.slug("Same"), "same");
  following.bypass();
  EXPECT_EQ(following.slug("Same"), "same-1");
}

}  // namespace
}  // namespace vellum
