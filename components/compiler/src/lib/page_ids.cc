/*
 * Walks a hast tree and gathers the ids found on plain elements and on JSX elements. One pass
 * fills both lists; they are appended to, not cleared, and duplicates are kept.
 */
#include "lib/page_ids.h"

namespace vellum {
namespace {

bool is_heading(std::string_view tag_name) {
  return tag_name.size() == 2 && tag_name[0] == 'h' && tag_name[1] >= '1' && tag_name[1] <= '6';
}

}  // namespace

void collect_page_ids(const hast::Node& tree, std::vector<std::string>& headings, std::vector<std::string>& all) {
  // An explicit stack: the document decides the depth.
  std::vector<const hast::Node*> stack{&tree};
  while (!stack.empty()) {
    const hast::Node& node = *stack.back();
    stack.pop_back();
    if (node.kind == hast::NodeKind::Element) {
      const hast::Property* id = hast::find_property(node, "id");
      // An id stored as another kind of value is skipped.
      if (id != nullptr && id->value.kind == hast::PropertyValue::Kind::String) {
        all.emplace_back(id->value.string());
        if (is_heading(node.tag_name())) headings.emplace_back(id->value.string());
      }
    } else if (node.kind == hast::NodeKind::MdxJsxElement) {
      for (const hast::JsxAttribute* attribute : node.mdx()->attributes) {
        if (attribute->kind == hast::JsxAttribute::Kind::Attribute && attribute->name == "id" &&
            attribute->value_kind == hast::JsxAttribute::ValueKind::Literal) {
          all.emplace_back(attribute->value);
          // The first literal id ends the search; an id with another kind of value is passed over.
          break;
        }
      }
    }
    if (!hast::has_children(node.kind)) continue;
    // Pushed in reverse so that the first child is popped next: children A, B are stacked as B, A
    // and visited as A, B.
    for (std::size_t i = node.children().size(); i-- > 0;) stack.push_back(node.children()[i]);
  }
}

}  // namespace vellum
