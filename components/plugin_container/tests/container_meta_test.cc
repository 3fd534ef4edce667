/*
 * Table-driven checks of the two string parsers behind container openings, covering separators,
 * quoting, line ends and missing pieces.
 */
#include <gtest/gtest.h>

#include "plugin_container/plugin_container.h"

namespace vellum {
namespace {

// The title is trimmed only at its ends, so inner runs of spaces survive. In ":::tip Title:::
// trailing" the second marker ends the piece, which leaves "Title".
TEST(ParseContainerMeta, TypeAndTitleFromTheFirstLine) {
  struct Case {
    std::string_view text, type, title;
  } cases[] = {
      {":::tip", "tip", ""},
      {":::warning Read this ", "warning", "Read this"},
      {":::note   Spaced   title  ", "note", "Spaced   title"},
      {"::: tip", "tip", ""},
      {":::\u00a0tip", "tip", ""},  // Unicode white space before the type
      {":::info{title='Hello'}", "info", "Hello"},
      {":::info{title=\"Hi there\"} more", "info", "Hi there"},
      {":::info{title=Plain}", "info", "Plain"},
      {":::info {title=' padded '}", "info", "{title=' padded '}"},
      {":::info{other}", "info", "other}"},
      {":::tip title=", "tip", ""},
      {":::tip Title\nsecond line", "tip", "Title"},
      {":::tip Title\r\nsecond", "tip", "Title"},
      {":::tip Title::: trailing", "tip", "Title"},
      {":::", "", ""},
      {"", "", ""},
      {"no marker", "", ""},
  };
  for (const Case& c : cases) {
    // Names the input in a failure message, since all cases share the same expectations.
    SCOPED_TRACE(std::string(c.text));
    ContainerMeta meta = parse_container_meta(c.text);
    EXPECT_EQ(meta.type, c.type);
    EXPECT_EQ(meta.title, c.title);
  }
}

// Only the quote that opened the value closes it, so a double quote inside single quotes is kept.
// Unlike parse_container_meta, this function does not trim, hence " spaced " with its spaces.
TEST(ParseTitleAttribute, QuotedOrUpToTheLastBrace) {
  struct Case {
    std::string_view text, title;
  } cases[] = {
      {"title=\"a b\"}", "a b"},
      {"title='it\"s'}", "it\"s"},
      {"title='unterminated", "unterminated"},
      {"title=bare}", "bare"},
      {"title=a}b}", "a}b"},
      {"title=no brace", "no brace"},
      {"title= spaced }", " spaced "},
      {"title=", ""},
      {"title=\"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(parse_title_attribute(c.text), c.title);
  }
}

}  // namespace
}  // namespace vellum
