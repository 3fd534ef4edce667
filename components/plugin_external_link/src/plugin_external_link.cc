/*
 * Both entry points end in the three-argument overload, where the URL test and the appending
 * happen: the tree walk calls the two-argument one, which looks up the "href" pair and hands it
 * on.
 */
#include "plugin_external_link/plugin_external_link.h"

#include "hast/walk.h"

namespace vellum {

using hast::Node;
using hast::NodeKind;
using hast::PropertyValue;

void mark_external_link(Node& link, Arena& arena) { mark_external_link(link, hast::find_property(link, "href"), arena); }

void mark_external_link(Node& link, const hast::Property* href, Arena& arena) {
  // A "href" without a string value, such as the boolean true, holds no URL to test.
  if (href == nullptr || href->value.kind != PropertyValue::Kind::String) return;
  std::string_view url = href->value.string();
  // Byte comparison: an upper-case scheme does not count.
  if (!url.starts_with("http://") && !url.starts_with("https://")) return;
  hast::append_property(arena, link, "target", PropertyValue::of_string("_blank"));
  hast::append_property(arena, link, "rel", PropertyValue::of_string("noopener noreferrer"));
}

void plugin_external_link(hast::Node& tree, Arena& arena) {
  hast::for_each_node(tree, [&arena](Node& node) {
    if (node.kind == NodeKind::Element && node.tag_name() == "a") mark_external_link(node, arena);
  });
}

}  // namespace vellum
