#include "plugin_frontmatter/plugin_frontmatter.h"

namespace vellum {

Result<std::string> plugin_frontmatter(markdown::Node& root) {
  if (root.type != markdown::NodeType::Root) return std::string("{}");
  // The parser makes at most one, at the start; with several, the last one wins.
  const markdown::Node* yaml = nullptr;
  std::size_t index = 0;
  for (std::size_t i = 0; i < root.children().size(); ++i) {
    if (root.children()[i]->type == markdown::NodeType::Yaml) {
      yaml = root.children()[i];
      index = i;
    }
  }
  if (yaml == nullptr) return std::string("{}");
  root.mutable_children().erase(index);
  std::string_view value = yaml->value();
  if (value.empty()) return std::string("{}");
  Result<std::string> json = yaml_to_json(value);
  if (!json.ok()) {
    // Placed at the whole frontmatter block, fences included.
    return diagnostic_at("Failed to parse yaml: " + std::string(value) + "\xE3\x80\x82", yaml->position.start.offset,
                         yaml->position.end.offset);
  }
  return json;
}

}  // namespace vellum
