#include "plugin_frontmatter/plugin_frontmatter.h"

namespace vellum {

Result<std::string> plugin_frontmatter(markdown::Node& root) {
  if (root.type != markdown::NodeType::Root) return std::string("{}");
  // The parser makes at most one, at the start; with several, the last one wins.
  std::string_view value;
  bool found = false;
  std::size_t index = 0;
  for (std::size_t i = 0; i < root.children.size(); ++i) {
    if (root.children[i]->type == markdown::NodeType::Yaml) {
      value = root.children[i]->value;
      index = i;
      found = true;
    }
  }
  if (found) root.children.erase(index);
  if (value.empty()) return std::string("{}");
  Result<std::string> json = yaml_to_json(value);
  if (!json.ok()) return Error{"Failed to parse yaml: " + std::string(value) + "\xE3\x80\x82"};
  return json;
}

}  // namespace vellum
