/*
 * Runs a table of byte strings through append_json_string and compares the whole output,
 * surrounding quotes included, byte for byte.
 */
#include "utils/json.h"

#include <gtest/gtest.h>

namespace vellum {
namespace {

TEST(JsonString, EscapesWhatJsonNeedsAndAlwaysYieldsValidText) {
  struct Case {
    // A std::string, not a C string, because one case starts with a NUL byte that would end it.
    std::string text;
    std::string json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"q\"b\\", "\"q\\\"b\\\\\""},
      {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
      {std::string("\0\x1f", 2), "\"\\u0000\\u001f\""},
      {"\xC3\xBC\xE2\x82\xAC", "\"\xC3\xBC\xE2\x82\xAC\""},
      {"\xED\xA0\x80", "\"\\ud800\""},  // a lone surrogate in WTF-8
      {"a\xFF" "b", "\"a\\ufffdb\""},    // an invalid byte
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    std::string out;
    append_json_string(out, c.text);
    EXPECT_EQ(out, c.json);
  }
}

}  // namespace
}  // namespace vellum
