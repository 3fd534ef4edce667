#include "plugin_code_languages/plugin_code_languages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace vellum {
namespace {

using markdown::Node;
using markdown::NodeType;

TEST(PluginCodeLanguages, DistinctTopLevelLanguagesExactlyAsWritten) {
  Arena arena;
  auto code = [&](std::optional<std::string_view> lang) {
    Node* n = arena.make<Node>();
    n->type = NodeType::Code;
    n->lang = lang;
    return n;
  };
  Node* root = arena.make<Node>();
  root->type = NodeType::Root;
  Node* quote = arena.make<Node>();
  quote->type = NodeType::Blockquote;
  quote->children.push_back(arena, code("rust"));
  for (Node* n : {code("js"), code("ts"), code("js"), code(std::nullopt), code("JS"), quote}) {
    root->children.push_back(arena, n);
  }
  std::vector<std::string> languages = plugin_code_languages(*root);
  std::sort(languages.begin(), languages.end());
  EXPECT_EQ(languages, (std::vector<std::string>{"JS", "js", "ts"}));

  Node* not_root = code("js");
  EXPECT_TRUE(plugin_code_languages(*not_root).empty());
}

}  // namespace
}  // namespace vellum
