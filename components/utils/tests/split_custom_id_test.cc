/*
 * Pins down how a heading's text is cut into its visible part and the id of its {#id} marker,
 * first for single strings, then for headings made of several children. The second table feeds one
 * HeadingCustomId child by child in order, because a text sets the id anew while a marker
 * expression adds to it. The id is read once the last child is in.
 */
#include "utils/split_custom_id.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // Without a closing brace the marker still leaves the visible text, but the id stays empty:
    // "Open {#no-close" gives "Open" and "".
    CustomIdSplit split = split_custom_id(c.text);
    EXPECT_EQ(split.visible, c.visible);
    EXPECT_EQ(split.id, c.id);
  }
}

// A heading's children as the passes see them: texts ('t') and expressions ('e').
TEST(HeadingCustomId, TextsReplaceAndMarkerExpressionsAdd) {
  struct Child {
    char kind;
    const char* value;
  };
  struct Case {
    const char* name;
    std::vector<Child> children;
    const char* id;
    // Texts have no entry here, so a heading of texts alone expects an empty list.
    std::vector<bool> markers;  // per expression child: whether it was taken as a marker
  } cases[] = {
      {"Markdown marker in the text", {{'t', "Install {#get-started}"}}, "get-started", {}},
      {"MDX marker expression after the text", {{'t', "Install "}, {'e', "#get-started"}}, "get-started", {true}},
      {"several markers add up", {{'t', "A "}, {'e', "#x"}, {'e', "#y"}}, "xy", {true, true}},
      {"a later text replaces the pending id with its own, even an empty one",
       {{'t', "A "}, {'e', "#x"}, {'t', " B"}}, "", {true}},
      {"the last text decides", {{'t', "A {#one}"}, {'t', "B {#two}"}}, "two", {}},
      {"a marker adds to the id of the text before it", {{'t', "A {#a}"}, {'e', "#b"}}, "ab", {true}},
      {"other expressions are no markers", {{'t', "A"}, {'e', "b"}, {'e', ""}, {'e', " #c"}}, "", {false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh for each case, since it carries the id from child to child: "A {#a}" then "#b" goes
    // from "a" to "ab".
    HeadingCustomId custom_id;
    std::vector<bool> markers;
    for (const Child& child : c.children) {
      if (child.kind == 't') {
        EXPECT_EQ(custom_id.text(child.value), split_custom_id(child.value).visible);
      } else {
        markers.push_back(custom_id.expression(child.value));
      }
    }
    EXPECT_EQ(custom_id.id(), c.id);
    EXPECT_EQ(markers, c.markers);
  }
}

}  // namespace
}  // namespace vellum
