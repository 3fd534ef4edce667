/*
 * Converts lists to ul or ol elements and their items to li elements, with a checkbox for task
 * items. Whether a list is loose is settled before its items and decides the path each takes. The
 * loose path keeps paragraphs as "p" elements; the tight path names the item in state.tight_item,
 * which makes convert_paragraph hand back bare content. An item is built completely before it is
 * added to its list, and a failure abandons the list.
 */
#include "mdast_util_to_hast/conversion.h"

namespace vellum::mdast_util_to_hast_detail {
namespace {

using markdown::NodeType;

// One spread item makes the whole list loose, so its other items keep their "p" elements too.
bool list_is_loose(const markdown::Node& list) {
  if (list.spread) return true;
  for (const markdown::Node* child : list.children()) {
    if (child->type == NodeType::ListItem && child->spread) return true;
  }
  return false;
}

hast::Node* make_checkbox(Arena& arena, bool checked) {
  hast::Node* input = hast::make_element(arena, "input");
  hast::append_property(arena, *input, "type", hast::PropertyValue::of_string("checkbox"));
  hast::append_property(arena, *input, "checked", hast::PropertyValue::of_boolean(checked));
  hast::append_property(arena, *input, "disabled", hast::PropertyValue::of_boolean(true));
  return input;
}

// A tight item shows its paragraphs' content without the "p": "\n" goes
// before each child but a first paragraph, and after the last child unless it
// is a paragraph; a checkbox goes first, with a space before a first
// paragraph's content.
ConversionResult convert_tight_item(ConversionState& state, const markdown::Node& node, hast::Node* li) {
  Arena& arena = state.arena;
  hast::Node* input = node.checked() ? make_checkbox(arena, *node.checked()) : nullptr;
  HastList children;
  // Two places for each child and its line feed, plus two for the checkbox, its space or the
  // closing line feed. A fragment or paragraph can bring more nodes than that; push_back takes the
  // arena to grow.
  children.reserve(arena, node.children().size() * 2 + 2);
  bool first = true;
  bool last_paragraph = false;
  auto block = [&](hast::Node* child) {
    if (first && input != nullptr) children.push_back(arena, input);
    children.push_back(arena, make_line_feed(state));
    children.push_back(arena, child);
    first = false;
    last_paragraph = false;
  };

  // Saved because items nest: a tight list inside this item sets its own, and a paragraph that
  // follows it here must still find this item as its parent.
  const markdown::Node* outer_item = state.tight_item;
  state.tight_item = &node;
  for (const markdown::Node* child : node.children()) {
    ConversionResult converted = convert_node(state, *child, &node);
    // Leaves the loop instead of returning, so that state.tight_item is restored below on failure
    // as well.
    if (state.failed()) break;
    switch (converted.kind) {
      case ConversionResult::Kind::Nothing: break;
      case ConversionResult::Kind::Node: block(converted.node); break;
      case ConversionResult::Kind::Fragment:
        for (hast::Node* n : converted.fragment) block(n);
        break;
      case ConversionResult::Kind::Paragraph:
        // A checked item with the paragraph "a" gives input, " ", "a". A second paragraph "b" adds
        // only "\n", "b", as `first` is false by then.
        if (first) {
          if (input != nullptr) {
            children.push_back(arena, input);
            if (!converted.fragment.empty()) children.push_back(arena, hast::make_text(arena, " "));
          }
        } else {
          children.push_back(arena, make_line_feed(state));
        }
        for (hast::Node* n : converted.fragment) children.push_back(arena, n);
        first = false;
        last_paragraph = true;
        break;
    }
  }
  state.tight_item = outer_item;
  if (state.failed()) return ConversionResult::nothing();
  if (first && input != nullptr) children.push_back(arena, input);  // the checkbox alone
  // Text "a" followed by a nested list gives "a", "\n", ul, "\n"; text alone gives just "a".
  if (!first && !last_paragraph) children.push_back(arena, make_line_feed(state));
  li->mutable_children() = children;
  return ConversionResult::of(li);
}

hast::Node* make_item(ConversionState& state, const markdown::Node& node) {
  hast::Node* li = hast::make_element(state.arena, "li", node.position);
  if (node.checked()) {
    hast::append_property(state.arena, *li, "className",
                          hast::PropertyValue::of_space_separated(state.arena, {"task-list-item"}));
  }
  return li;
}

ConversionResult convert_item(ConversionState& state, const markdown::Node& node, bool loose) {
  if (!loose) return convert_tight_item(state, node, make_item(state, node));
  Arena& arena = state.arena;
  // state.tight_item is left as it is. It may still name an outer item, but paragraphs directly in
  // this one have another parent and so keep their "p".
  HastList converted = convert_children(state, node);
  if (state.failed()) return ConversionResult::nothing();

  if (node.checked()) {
    hast::Node* input = make_checkbox(arena, *node.checked());
    if (!converted.empty() && is_element(converted[0], "p")) {
      hast::Node* p = converted[0];
      // Both inserts are at the front, so the space goes in first and ends up behind the checkbox:
      // input, " ", content. An empty paragraph gets no space.
      if (!p->children().empty()) p->mutable_children().insert(arena, 0, hast::make_text(arena, " "));
      p->mutable_children().insert(arena, 0, input);
    } else {
      // With no leading paragraph to hold it, the checkbox gets a "p" of its own ahead of the
      // other children.
      hast::Node* p = hast::make_element(arena, "p");
      p->mutable_children().push_back(arena, input);
      converted.insert(arena, 0, p);
    }
  }

  // "\n" before each child and after the last (an empty item stays empty).
  HastList children;
  children.reserve(arena, converted.size() * 2 + 1);
  for (hast::Node* child : converted) {
    children.push_back(arena, make_line_feed(state));
    children.push_back(arena, child);
  }
  if (!converted.empty()) children.push_back(arena, make_line_feed(state));

  hast::Node* li = make_item(state, node);
  li->mutable_children() = children;
  return ConversionResult::of(li);
}

}  // namespace

ConversionResult convert_list(ConversionState& state, const markdown::Node& node) {
  Arena& arena = state.arena;
  hast::Node* list = hast::make_element(arena, node.ordered ? "ol" : "ul", node.position);
  // A list that starts at 1 needs no attribute, as that is the HTML default; one that starts at 3
  // gets start="3".
  if (node.ordered && node.start() && *node.start() != 1) {
    hast::append_property(arena, *list, "start", hast::PropertyValue::of_string(decimal(arena, *node.start())));
  }
  for (const markdown::Node* child : node.children()) {
    if (child->type == NodeType::ListItem && child->checked()) {
      hast::append_property(arena, *list, "className",
                            hast::PropertyValue::of_space_separated(arena, {"contains-task-list"}));
      break;
    }
  }

  // Looseness is computed once here rather than by every item from its parent.
  bool loose = list_is_loose(node);
  // The `true` is about the line feeds around the li elements, not about the items: a tight list
  // of two also gives "\n", li, "\n", li, "\n".
  WrappedList converted(state, node.children().size(), true);
  for (const markdown::Node* child : node.children()) {
    if (child->type == NodeType::ListItem) {
      // Items skip convert_node, so the level it would have counted is added here; otherwise
      // nested lists would count only half their depth towards the limit. The limit itself is
      // tested when the item's children are converted.
      ++state.depth;
      converted.add(convert_item(state, *child, loose));
      --state.depth;
    } else {
      converted.add(convert_node(state, *child, &node));
    }
    if (state.failed()) return ConversionResult::nothing();
  }
  list->mutable_children() = converted.finish();
  return ConversionResult::of(list);
}

// For items that come through convert_node; convert_list calls convert_item directly. Without a
// parent list, the item's own spread decides.
ConversionResult convert_list_item(ConversionState& state, const markdown::Node& node, const markdown::Node* parent) {
  bool loose = parent && parent->type == NodeType::List ? list_is_loose(*parent) : node.spread;
  return convert_item(state, node, loose);
}

}  // namespace vellum::mdast_util_to_hast_detail
