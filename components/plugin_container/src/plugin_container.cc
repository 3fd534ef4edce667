#include "plugin_container/plugin_container.h"

#include <cstddef>
#include <vector>

namespace vellum {
namespace {

using hast::Node;
using hast::NodeKind;
using hast::PropertyValue;

bool is_paragraph(const Node& node) { return node.kind == NodeKind::Element && node.tag_name() == "p"; }

bool is_opening(const Node& node) {
  return is_paragraph(node) && !node.children().empty() && node.children()[0]->kind == NodeKind::Text &&
         node.children()[0]->value().starts_with(":::");
}

bool is_title_expression(const Node& node) {
  return node.kind == NodeKind::MdxExpression && node.value().starts_with("title=");
}

// A fresh element "p" with its own copy of `like`'s properties: the copies
// must not share list storage, since later passes append to property lists.
Node* new_paragraph_like(const Node& like, Arena& arena) {
  Node* p = hast::make_element(arena, "p");
  p->mutable_properties().reserve(arena, like.properties().size());
  for (const hast::Property& property : like.properties()) {
    p->mutable_properties().push_back(arena, hast::Property{property.name, property.value.copy_list(arena)});
  }
  return p;
}

// The lines after the first one; "\r\n" counts as a line end and a final line
// end starts no further line.
template <class Visit>
void for_each_line_after_first(std::string_view text, Visit&& visit) {
  std::size_t pos = text.find('\n');
  if (pos == std::string_view::npos) return;
  ++pos;
  while (pos < text.size()) {
    std::size_t newline = text.find('\n', pos);
    std::size_t end = newline == std::string_view::npos ? text.size() : newline;
    std::string_view line = text.substr(pos, end - pos);
    if (newline != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!visit(line)) return;
    pos = end + 1;
  }
}

class ContainerScan {
 public:
  explicit ContainerScan(Arena& arena) : arena_(arena) {}

  void run(Node& root) {
    // The root's new children are written to `out` while the old list is read:
    // one pass, whatever the number of containers. Nodes that go into a
    // container are moved there (their old slots disappear with the run).
    // A page without containers, nearly every page, keeps its list: the
    // copy would be as long as the page's top-level nodes.
    const std::size_t count = root.children().size();
    std::size_t first = 0;
    while (first < count && !is_opening(*root.children()[first])) ++first;
    if (first == count) return;
    std::vector<Node*> out;
    out.reserve(count);
    out.insert(out.end(), root.children().begin(), root.children().begin() + first);
    for (std::size_t i = first; i < count; ++i) {
      Node* node = root.children()[i];
      if (!open_) {
        if (is_opening(*node)) {
          if (open(*node, i)) out.push_back(build());
        } else {
          out.push_back(node);
        }
        continue;
      }
      if (node->kind != NodeKind::Element) {
        if (node->kind != NodeKind::MdxExpression) content_.push_back(node);
        continue;
      }
      if (node->children().empty()) continue;  // a thematic break, an empty element
      if (!is_paragraph(*node)) {
        content_.push_back(node);
        continue;
      }
      if (content_paragraph(*node, 0, false)) out.push_back(build());
    }
    // An unclosed container changes nothing: its nodes stay where they were.
    if (open_) {
      for (std::size_t i = start_; i < count; ++i) out.push_back(root.children()[i]);
    }
    root.mutable_children().clear();
    root.mutable_children().reserve(arena_, out.size());
    for (Node* node : out) root.mutable_children().push_back(arena_, node);
  }

 private:
  // Returns true when the opening paragraph also closes the container.
  bool open(Node& paragraph, std::size_t index) {
    std::string_view first_text = paragraph.children()[0]->value();
    ContainerMeta meta = parse_container_meta(first_text);
    type_ = meta.type;
    title_ = meta.title;
    bool title_expression = paragraph.children().size() >= 2 && is_title_expression(*paragraph.children()[1]);
    if (title_expression) title_ = parse_title_attribute(paragraph.children()[1]->value());
    start_ = index;
    content_.clear();
    last_line_paragraph_ = nullptr;

    bool closed = false;
    for_each_line_after_first(first_text, [&](std::string_view line) {
      if (line.ends_with(":::")) {
        closed = true;
        return false;
      }
      Node* p = new_paragraph_like(paragraph, arena_);
      p->mutable_children().push_back(arena_, hast::make_text(arena_, line));
      content_.push_back(p);
      last_line_paragraph_ = p;
      return true;
    });
    if (closed) return true;

    open_ = true;
    return content_paragraph(paragraph, title_expression ? 2 : 1, true);
  }

  // Returns true when the paragraph holds the closing marker.
  bool content_paragraph(Node& paragraph, std::size_t skip, bool opening) {
    ArenaVector<Node*> kept;
    bool closed = false;
    for (std::size_t j = skip; j < paragraph.children().size(); ++j) {
      Node* child = paragraph.children()[j];
      if (child->kind == NodeKind::Text && child->value().size() >= 3 && child->value().ends_with(":::")) {
        std::string_view before = child->value().substr(0, child->value().find(":::"));
        if (!before.empty()) kept.push_back(arena_, hast::make_text(arena_, before));
        closed = true;
        break;
      }
      kept.push_back(arena_, child);
    }
    if (!kept.empty()) {
      if (opening && last_line_paragraph_ != nullptr) {
        // They continue the last line of the opening text.
        for (Node* child : kept) last_line_paragraph_->mutable_children().push_back(arena_, child);
      } else {
        Node* p = new_paragraph_like(paragraph, arena_);
        p->mutable_children() = kept;
        content_.push_back(p);
      }
    }
    return closed;
  }

  Node* build() {
    std::string_view title = title_;
    if (title.empty()) {
      char* upper = arena_.allocate_array<char>(type_.size());
      for (std::size_t i = 0; i < type_.size(); ++i) {
        char c = type_[i];
        upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
      }
      title = std::string_view(upper, type_.size());
    }

    Node* title_div = hast::make_element(arena_, "div");
    hast::append_property(arena_, *title_div, "className",
                          PropertyValue::of_space_separated(arena_, {"vellum-directive-title"}));
    title_div->mutable_children().push_back(arena_, hast::make_text(arena_, title));

    Node* content_div = hast::make_element(arena_, "div");
    hast::append_property(arena_, *content_div, "className",
                          PropertyValue::of_space_separated(arena_, {"vellum-directive-content"}));
    content_div->mutable_children().reserve(arena_, content_.size());
    for (Node* node : content_) content_div->mutable_children().push_back(arena_, node);

    Node* outer = hast::make_element(arena_, "div");
    hast::append_property(arena_, *outer, "className",
                          PropertyValue::of_space_separated(arena_, {"vellum-directive", type_}));
    outer->mutable_children().push_back(arena_, title_div);
    outer->mutable_children().push_back(arena_, content_div);

    open_ = false;
    type_ = {};
    title_ = {};
    content_.clear();
    last_line_paragraph_ = nullptr;
    return outer;
  }

  Arena& arena_;
  bool open_ = false;
  std::size_t start_ = 0;
  std::string_view type_;
  std::string_view title_;
  std::vector<Node*> content_;
  Node* last_line_paragraph_ = nullptr;  // the last paragraph made from the opening text's lines
};

}  // namespace

void plugin_container(hast::Node& tree, Arena& arena) {
  if (tree.kind != NodeKind::Root) return;
  ContainerScan(arena).run(tree);
}

}  // namespace vellum
