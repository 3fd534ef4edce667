#include "plugin_header_anchor/plugin_header_anchor.h"

#include <cstddef>
#include <string>
#include <string_view>

#include "slugger/slug_log.h"
#include "unicode/unicode.h"
#include "utils/split_custom_id.h"

namespace vellum {
namespace {

using hast::Node;
using hast::NodeKind;
using hast::PropertyValue;

// "h1" to "h6", told apart by the second character as the tag names are
// written by the converter.
bool is_heading(const Node& node) {
  return node.kind == NodeKind::Element && node.tag_name().size() >= 2 && node.tag_name()[1] >= '1' &&
         node.tag_name()[1] <= '6';
}

// What every anchor of a page holds alike, made once: the "#" text (nothing
// changes an anchor's text, as nothing changes the conversion's line feeds)
// and the class list (a list value is never changed in place). The anchors
// of a page of headings are most of its tree.
struct AnchorParts {
  Node* hash = nullptr;
  PropertyValue class_name;
};

// The heading's text, its pieces in order: the one piece of most headings
// is viewed where it is, and only a second piece makes a copy.
class HeadingText {
 public:
  // buffer is the caller's, reused from heading to heading.
  explicit HeadingText(std::string& buffer) : buffer_(buffer) {}

  void append(std::string_view piece) {
    if (piece.empty()) return;
    if (pieces_ == 0) {
      first_ = piece;
    } else {
      if (pieces_ == 1) buffer_.assign(first_);
      buffer_.append(piece);
    }
    ++pieces_;
  }
  std::string_view text() const { return pieces_ <= 1 ? first_ : std::string_view(buffer_); }

 private:
  std::string& buffer_;
  std::string_view first_;
  std::size_t pieces_ = 0;
};

// buffer is the caller's, reused from heading to heading.
void anchor_heading(Node& heading, FollowingSlugger& slugger, Arena& arena, std::string& buffer,
                    const AnchorParts& parts) {
  HeadingText text(buffer);
  HeadingCustomId custom_id;
  std::size_t expression_to_remove = heading.children().size();  // none

  for (std::size_t i = 0; i < heading.children().size(); ++i) {
    Node& child = *heading.children()[i];
    switch (child.kind) {
      case NodeKind::Text:
        child.set_value(custom_id.text(child.value()));
        text.append(child.value());
        break;
      case NodeKind::Element:
        if (child.tag_name() == "a" || child.tag_name() == "code") {
          for (const Node* grandchild : child.children()) {
            if (grandchild->kind == NodeKind::Text) text.append(grandchild->value());
          }
        }
        break;
      case NodeKind::MdxExpression:
        // Of several markers all add to the id and the last one goes.
        if (custom_id.expression(child.value())) expression_to_remove = i;
        break;
      default:
        break;
    }
  }
  if (expression_to_remove < heading.children().size()) heading.mutable_children().erase(expression_to_remove);

  // One text serves the link and, without its "#", the id: the log's, which
  // outlives the tree, or a copy.
  std::string_view href;
  if (custom_id.id().empty()) {
    std::string_view id = slugger.slug(unicode::trim_white_space_end(text.text()));
    href = slugger.logged_href();
    if (href.empty()) href = arena.concat("#", id);
  } else {
    slugger.bypass();
    href = arena.concat("#", custom_id.id());
  }
  std::string_view id_text = href.substr(1);
  hast::append_property(arena, heading, "id", PropertyValue::of_string(id_text));

  Node* anchor = hast::make_element(arena, "a");
  anchor->mutable_properties().reserve(arena, 3);
  hast::append_property(arena, *anchor, "className", parts.class_name);
  hast::append_property(arena, *anchor, "aria-hidden", PropertyValue::of_string("true"));
  hast::append_property(arena, *anchor, "href", PropertyValue::of_string(href));
  anchor->mutable_children().reserve(arena, 1);
  anchor->mutable_children().push_back(arena, parts.hash);
  heading.mutable_children().push_back(arena, anchor);
}

}  // namespace

void plugin_header_anchor(hast::Node& tree, Arena& arena, const SlugLog* log) {
  if (tree.kind != NodeKind::Root || tree.children().empty()) return;
  // The log holds the same headings, counted without a walk over the root's
  // children (on a page of headings, each child is a cache miss).
  std::size_t headings = 0;
  if (log != nullptr) {
    headings = log->size();
  } else {
    for (const Node* child : tree.children()) headings += is_heading(*child);
    if (headings == 0) return;
  }
  FollowingSlugger slugger(log, headings);
  AnchorParts parts;  // made at the first heading
  std::string buffer;
  for (Node* child : tree.children()) {
    if (!is_heading(*child)) continue;
    if (parts.hash == nullptr) {
      parts = {hast::make_text(arena, "#"), PropertyValue::of_space_separated(arena, {"header-anchor"})};
    }
    anchor_heading(*child, slugger, arena, buffer, parts);
  }
}

}  // namespace vellum
