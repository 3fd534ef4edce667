/*
 * Walks the root's direct children once and copies out a code node's language the first time it is
 * met; a node that is no root gives an empty list.
 */
#include "plugin_code_languages/plugin_code_languages.h"

#include <string_view>
#include <unordered_set>

namespace vellum {

std::vector<std::string> plugin_code_languages(const markdown::Node& root) {
  std::vector<std::string> languages;
  if (root.type != markdown::NodeType::Root) return languages;
  std::unordered_set<std::string_view> seen;
  for (const markdown::Node* child : root.children()) {
    if (child->type != markdown::NodeType::Code || !child->lang()) continue;
    if (seen.insert(*child->lang()).second) languages.emplace_back(*child->lang());
  }
  return languages;
}

}  // namespace vellum
