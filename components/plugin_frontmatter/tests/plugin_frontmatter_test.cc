/*
 * Checks the converter alone, on text, and then the plugin around it, on small trees. The
 * converter tests compare exact JSON for YAML that is accepted and only the failure for YAML that
 * is not. The plugin test also looks at what remains in the root, since the call changes the tree
 * as well as returning a result.
 */
#include "plugin_frontmatter/plugin_frontmatter.h"

#include <gtest/gtest.h>

#include <string>

#include "markdown/testing/builder.h"

namespace vellum {
namespace {

using markdown::Node;
using markdown::NodeType;

// Each row is one whole document. Expected texts are compared byte for byte, so they also fix the
// key order, the compact form and the spelling of numbers, such as 31 for 0x1F.
TEST(YamlToJson, ValuesKeysAndOrder) {
  struct Case {
    const char* yaml;
    const char* json;
  } cases[] = {
      {"title: Hello\norder: 2\n", R"({"title":"Hello","order":2})"},
      {"b: 1\na: 2\n", R"({"b":1,"a":2})"},
      {"# only a comment\n", "null"},
      {"   \n", "null"},
      {"42\n", "42"},
      {"plain text\n", R"("plain text")"},
      {"list:\n  - a\n  - 'b'\n  - 3.5\n", R"({"list":["a","b",3.5]})"},
      {"flags: [true, False, ~, null, '']\n", R"({"flags":[true,false,null,null,""]})"},
      {"quoted: \"2\"\nnum: 007\nhex: 0x1F\noct: 0o17\nneg: -0\n", R"({"quoted":"2","num":7,"hex":31,"oct":15,"neg":0})"},
      {"exp: 1e3\ninf: .inf\nnan: .nan\n", R"({"exp":1000,"inf":null,"nan":null})"},
      {"yes: no\n", R"({"yes":"no"})"},  // YAML 1.2: plain words, not booleans
      {"1: one\ntrue: t\n", R"({"1":"one","true":"t"})"},
      {"s: !!str 12\n", R"({"s":"12"})"},
      {"text: \"tab\\there \\\"q\\\" \\\\\"\n", R"({"text":"tab\there \"q\" \\"})"},
      {"a: &x {k: v}\nb: *x\n", R"({"a":{"k":"v"},"b":{"k":"v"}})"},
      {"big: 123456789012345678901234567890\n", R"({"big":123456789012345678901234567890})"},
      {"u: \xC3\xBC\xE2\x82\xAC\n", "{\"u\":\"\xC3\xBC\xE2\x82\xAC\"}"},
      {"block: |\n  line 1\n  line 2\n", R"({"block":"line 1\nline 2\n"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yaml);
    Result<std::string> json = yaml_to_json(c.yaml);
    ASSERT_TRUE(json.ok()) << json.error().message;
    EXPECT_EQ(json.value(), c.json);
  }
}

TEST(YamlToJson, RefusesInvalidAndUnrepresentableYaml) {
  // Far beyond the 512 containers that may be open, and none is ever closed.
  std::string deep(100000, '[');
  std::string bomb = "a: &a [x, x, x, x, x, x, x, x, x, x]\n";
  // Each line holds ten aliases to the line before, so sizes grow about tenfold: 11 nodes for a,
  // 111 for b, 1111 for c. The running total passes the limit of a million within the line for f,
  // well before k.
  for (char name = 'b'; name <= 'k'; ++name) {
    bomb += std::string(1, name) + ": &" + name + " [";
    for (int i = 0; i < 10; ++i) bomb += std::string(i ? ", *" : "*") + static_cast<char>(name - 1);
    bomb += "]\n";
  }
  // In order: an open sequence, an open quote, a mapping as a key, a second document, too much
  // depth, too many nodes and an alias without an anchor.
  for (std::string yaml : {std::string("a: [1, 2\n"), std::string("key: \"unterminated\n"), std::string("? {a: 1}\n: v\n"),
                           std::string("a: 1\n---\nb: 2\n"), deep, bomb, std::string("x: *nope\n")}) {
    // Cut short because the deep input alone is 100000 characters.
    SCOPED_TRACE(yaml.substr(0, 40));
    EXPECT_FALSE(yaml_to_json(yaml).ok());
  }
}

TEST(PluginFrontmatter, RemovesTheYamlNodeAndReportsInvalidYaml) {
  markdown::testing::TreeBuilder m;
  Arena& arena = m.arena;
  auto node = [&](NodeType type, std::string_view value = {}) { return m.valued(type, value); };
  Node* root = node(NodeType::Root);
  root->mutable_children().push_back(arena, node(NodeType::Yaml, "title: Hello"));
  root->mutable_children().push_back(arena, node(NodeType::Paragraph));
  Result<std::string> json = plugin_frontmatter(*root);
  ASSERT_TRUE(json.ok());
  EXPECT_EQ(json.value(), R"({"title":"Hello"})");
  ASSERT_EQ(root->children().size(), 1u);
  EXPECT_EQ(root->children()[0]->type, NodeType::Paragraph);

  // No frontmatter, empty frontmatter and toml: "{}", and toml stays.
  EXPECT_EQ(plugin_frontmatter(*root).value(), "{}");
  Node* with_empty = node(NodeType::Root);
  with_empty->mutable_children().push_back(arena, node(NodeType::Yaml, ""));
  EXPECT_EQ(plugin_frontmatter(*with_empty).value(), "{}");
  // An empty yaml node gives the same "{}" as no node at all, yet it is still removed.
  EXPECT_TRUE(with_empty->children().empty());
  Node* with_toml = node(NodeType::Root);
  with_toml->mutable_children().push_back(arena, node(NodeType::Toml, "a = 1"));
  EXPECT_EQ(plugin_frontmatter(*with_toml).value(), "{}");
  EXPECT_EQ(with_toml->children().size(), 1u);

  Node* invalid = node(NodeType::Root);
  // The sequence is never closed, so the parser reports an error.
  invalid->mutable_children().push_back(arena, node(NodeType::Yaml, "a: [1"));
  Result<std::string> failed = plugin_frontmatter(*invalid);
  ASSERT_FALSE(failed.ok());
  // The message quotes the frontmatter text itself rather than the parser's own reason.
  EXPECT_EQ(failed.error().message, "Failed to parse yaml: a: [1\xE3\x80\x82");
}

}  // namespace
}  // namespace vellum
