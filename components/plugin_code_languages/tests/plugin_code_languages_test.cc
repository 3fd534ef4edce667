/*
 * Checks that duplicates collapse, case is kept, and code that is nested or has no language is
 * ignored.
 */
#include "plugin_code_languages/plugin_code_languages.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "markdown/testing/builder.h"

namespace vellum {
namespace {

using markdown::Node;
using markdown::NodeType;

TEST(PluginCodeLanguages, DistinctTopLevelLanguagesExactlyAsWritten) {
  markdown::testing::TreeBuilder m;
  auto code = [&](std::optional<std::string_view> lang) { return m.code("x", lang); };
  Node* root = m.root({code("js"), code("ts"), code("js"), code(std::nullopt), code("JS"),
                       m.node(NodeType::Blockquote, {code("rust")})});
  // Sorted because the order is unspecified; upper case comes first in ASCII, hence "JS" before
  // "js".
  std::vector<std::string> languages = plugin_code_languages(*root);
  std::sort(languages.begin(), languages.end());
  EXPECT_EQ(languages, (std::vector<std::string>{"JS", "js", "ts"}));

  // A code node as the top node yields nothing, even though it has a language itself.
  Node* not_root = code("js");
  EXPECT_TRUE(plugin_code_languages(*not_root).empty());
}

}  // namespace
}  // namespace vellum
