/*
 * Makes, searches and copies the pieces of the HTML tree whose code is not inline in the header.
 * What is made goes into the caller's arena and is not freed here, so a property block that is
 * outgrown simply stays behind. A property list gets a new block through grow(), whether it needs
 * room or must part from a shared block. A subtree is copied by clone(), which calls
 * shallow_copy() for each node and links the copies. Copied nodes and property values view the
 * same characters as their originals, so those characters must outlive both.
 */
#include "hast/hast.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

namespace vellum::hast {

PropertyValue PropertyValue::of_boolean(bool value) {
  PropertyValue v;
  v.kind = Kind::Boolean;
  v.boolean = value;
  return v;
}

void PropertyValue::too_long() { throw std::length_error("text too long for the HTML tree"); }

// The items are copied into the arena at their final size.
PropertyValue PropertyValue::of_list(Arena& arena, Kind kind, std::span<const std::string_view> items) {
  // The count is stored in 32 bits; a larger one would be cut short by the cast below.
  if (items.size() > UINT32_MAX) throw std::length_error("too many items in a property value");
  PropertyValue v;
  v.kind = kind;
  // The list needs its own array because an initializer_list's array ends with the caller's
  // expression. Only the views are copied, not their characters.
  std::string_view* copy = arena.allocate_array<std::string_view>(items.size());
  std::copy(items.begin(), items.end(), copy);
  v.data_ = copy;
  v.size_ = static_cast<std::uint32_t>(items.size());
  return v;
}

PropertyValue PropertyValue::of_space_separated(Arena& arena, std::initializer_list<std::string_view> items) {
  return of_list(arena, Kind::SpaceSeparated, std::span(items.begin(), items.size()));
}

PropertyValue PropertyValue::of_comma_separated(Arena& arena, std::initializer_list<std::string_view> items) {
  return of_list(arena, Kind::CommaSeparated, std::span(items.begin(), items.size()));
}

PropertyValue PropertyValue::copy_list(Arena& arena) const {
  std::span<const std::string_view> items = list();
  // Strings and booleans also end here, since list() gives no items for them.
  if (items.empty()) return *this;
  return of_list(arena, kind, items);
}

std::string PropertyValue::text() const {
  switch (kind) {
    case Kind::Boolean: return {};
    case Kind::String: return std::string(string());
    case Kind::CommaSeparated:
    case Kind::SpaceSeparated: {
      std::string out;
      std::string_view separator = kind == Kind::CommaSeparated ? ", " : " ";
      std::span<const std::string_view> items = list();
      for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes before each item but the first: "a" and "b" give "a, b" or "a b", and
        // a single item stands alone.
        if (i) out.append(separator);
        out.append(items[i]);
      }
      return out;
    }
  }
  return {};
}

Node* make_root(Arena& arena, std::optional<Position> position) {
  Node* node = make_node(arena, NodeKind::Root);
  node->set_position(position);
  return node;
}

Node* make_element(Arena& arena, std::string_view tag_name, std::optional<Position> position) {
  Node* node = make_node(arena, NodeKind::Element);
  node->set_tag_name(tag_name);
  node->set_position(position);
  return node;
}

Node* make_text(Arena& arena, std::string_view value, std::optional<Position> position) {
  Node* node = make_node(arena, NodeKind::Text);
  node->set_value(value);
  node->set_position(position);
  return node;
}


Property* find_property(Node& element, std::string_view name) {
  // A node of another kind has none.
  return const_cast<Property*>(find_property(std::as_const(element), name));
}

// Scans in insertion order and compares names exactly. The pointer leads into the list's block, so
// after a later growth it points at the old block, not the list's current one.
const Property* find_property(const Node& element, std::string_view name) {
  for (const Property& p : element.properties()) {
    if (p.name == name) return &p;
  }
  return nullptr;
}

// Moves the pairs to a new block owned by this list alone. `capacity` must be at least size(), as
// all pairs are copied. A shared block of 2 pairs gets room for 3 on push_back, then 6.
void PropertyList::grow(Arena& arena, std::size_t capacity) {
  if (capacity > UINT32_MAX) throw std::length_error("too many properties");
  void* memory = arena.allocate(sizeof(Block) + capacity * sizeof(Property), alignof(Property));
  Block* fresh = new (memory) Block{static_cast<std::uint32_t>(size()), static_cast<std::uint32_t>(capacity)};
  if (block_ != nullptr) {
    std::memcpy(static_cast<void*>(fresh + 1), static_cast<const void*>(items()), size() * sizeof(Property));
  }
  // Replaced last, because size() and items() above still read the old block.
  block_ = fresh;
}

void PropertyList::reserve(Arena& arena, std::size_t capacity) {
  // A shared block is copied, with room for its pairs at least.
  if (capacity > (block_ == nullptr ? 0 : block_->capacity)) grow(arena, std::max(capacity, size()));
}

void replace_in_place(Node& node, const Node& with) {
  assert(has_parts(node.kind) && has_parts(with.kind) && &node != &with);
  const auto& from = static_cast<const NodeWithParts&>(with);
  // The kind is const, so the record is built anew in the same memory. That clears its fields,
  // which is why `with` must be another node.
  auto* to = new (&static_cast<NodeWithParts&>(node)) NodeWithParts(with.kind);
  to->set_position(with.position());
  to->set_value(with.value());
  to->children = from.children;
  if (with.kind == NodeKind::Element) to->properties = from.properties;
  else to->mdx = from.mdx;
}

MdxParts& mdx_parts(Arena& arena, Node& node) {
  assert(is_mdx_kind(node.kind));
  // A reference to the node's own pointer, so that the assignment below is kept in the node.
  MdxParts*& parts = static_cast<NodeWithParts&>(node).mdx;
  if (parts == nullptr) parts = arena.make<MdxParts>();
  return *parts;
}

namespace {

Node* shallow_copy(Arena& arena, const Node& node) {
  Node* copy = make_node(arena, node.kind);
  copy->set_position(node.position());
  copy->set_value(node.value());
  if (node.kind == NodeKind::Element && !node.properties().empty()) {
    // Reserving first gives the copy one block of the exact size: 3 pairs take one block, not
    // blocks of 1, 2 and 4.
    copy->mutable_properties().reserve(arena, node.properties().size());
    for (const Property& p : node.properties()) {
      copy->mutable_properties().push_back(arena, Property{p.name, p.value.copy_list(arena)});
    }
  } else if (node.mdx() != &kNoMdxParts) {
    MdxParts& parts = mdx_parts(arena, *copy);
    parts.name = node.mdx()->name;
    for (const Stop& s : node.mdx()->stops) parts.stops.push_back(arena, s);
    for (const JsxAttribute* a : node.mdx()->attributes) {
      JsxAttribute* b = arena.make<JsxAttribute>(*a);
      // Emptied first, so that the stops are pushed into a list of the copy's own and not onto the
      // original's.
      b->stops = {};
      for (const Stop& s : a->stops) b->stops.push_back(arena, s);
      parts.attributes.push_back(arena, b);
    }
  }
  return copy;
}

}  // namespace

Node* clone(Arena& arena, const Node& node) {
  // Iterative: trees may be deep.
  Node* root_copy = shallow_copy(arena, node);
  std::vector<std::pair<const Node*, Node*>> todo{{&node, root_copy}};
  while (!todo.empty()) {
    auto [from, to] = todo.back();
    todo.pop_back();
    // Also passes over kinds without children, for which mutable_children() must not be called.
    if (from->children().empty()) continue;
    to->mutable_children().reserve(arena, from->children().size());
    for (const Node* child : from->children()) {
      Node* child_copy = shallow_copy(arena, *child);
      to->mutable_children().push_back(arena, child_copy);
      // Pairs are taken last in, first out, but each children list is filled whole in this loop,
      // so the order of siblings is kept.
      todo.emplace_back(child, child_copy);
    }
  }
  return root_copy;
}

}  // namespace vellum::hast
