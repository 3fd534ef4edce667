#include "utils/split_custom_id.h"

#include <gtest/gtest.h>

namespace vellum {
namespace {

TEST(SplitCustomId, Cases) {
  struct Case {
    const char* text;
    const char* visible;
    const char* id;
  } cases[] = {
      {"Install {#get-started}", "Install", "get-started"},
      {"Install {#get-started} now", "Install", "get-started"},  // text after the brace is lost
      {"Plain heading", "Plain heading", ""},
      {"Open {#no-close", "Open", ""},
      {"{#only}", "", "only"},
      {"Spaces {# a b }", "Spaces", " a b "},                   // no trimming, no validation
      {"Ideographic\xE3\x80\x80{#x}", "Ideographic", "x"},    // Unicode White_Space trimmed
      {"Two {#a} {#b}", "Two", "a"},
      {"Braces {not an id}", "Braces {not an id}", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CustomIdSplit split = split_custom_id(c.text);
    EXPECT_EQ(split.visible, c.visible);
    EXPECT_EQ(split.id, c.id);
  }
}

}  // namespace
}  // namespace vellum
