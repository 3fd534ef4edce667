// The HTML tree: hast with the MDX node kinds, element properties as an ordered
// list of (name, value) pairs, and stops on every embedded ECMAScript text.
// Nodes live in the compilation's arena; a pass that restructures the tree
// moves node pointers between children lists.
#pragma once

#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

#include "utils/arena.h"
#include "utils/jsx_attribute.h"
#include "utils/position.h"

namespace vellum::hast {

using vellum::JsxAttribute;
using vellum::Stop;

// Where a node is in the document: two offsets, no lines and columns (the
// document's line index gives them), like the Markdown tree's.
using vellum::Offset;
using Position = vellum::Extent;

enum class NodeKind : std::uint8_t {
  Root,
  Element,
  Doctype,
  Comment,
  Text,
  MdxJsxElement,
  MdxjsEsm,
  MdxExpression,
};

struct PropertyValue {
  enum class Kind : std::uint8_t { Boolean, String, CommaSeparated, SpaceSeparated };

  static PropertyValue of_boolean(bool value);
  static PropertyValue of_string(std::string_view value) {
    PropertyValue v;
    v.set_string(value);
    return v;
  }
  static PropertyValue of_space_separated(Arena& arena, std::initializer_list<std::string_view> items);
  static PropertyValue of_comma_separated(Arena& arena, std::initializer_list<std::string_view> items);

  // The string of a String value, "" for the other kinds.
  std::string_view string() const {
    return kind == Kind::String ? std::string_view(static_cast<const char*>(data_), size_) : std::string_view();
  }
  // The items of a CommaSeparated or SpaceSeparated value, none for the other
  // kinds. A list is made whole and never changed.
  std::span<const std::string_view> list() const {
    if (kind != Kind::CommaSeparated && kind != Kind::SpaceSeparated) return {};
    return {static_cast<const std::string_view*>(data_), size_};
  }
  // Makes the value a String.
  void set_string(std::string_view value) {
    // A text past 4 GiB cannot be held; no compilation has that much memory.
    if (value.size() > UINT32_MAX) too_long();
    kind = Kind::String;
    data_ = value.data();
    size_ = static_cast<std::uint32_t>(value.size());
  }

  // The same value with its own copy of the list, for copies of a tree that
  // share nothing mutable (texts are not copied).
  PropertyValue copy_list(Arena& arena) const;

  // The value as one text: the string, or the items joined with ", " or " ".
  // Booleans have no text form (each reader decides); this gives "".
  std::string text() const;

 private:
  static PropertyValue of_list(Arena& arena, Kind kind, std::span<const std::string_view> items);
  [[noreturn]] static void too_long();

  // A value holds a string or a list, never both: one pointer (to the bytes,
  // or to the items) and one 32-bit count, the kind saying which.
  const void* data_ = nullptr;
  std::uint32_t size_ = 0;

 public:
  Kind kind = Kind::String;
  bool boolean = false;  // Boolean
};

struct Property {
  std::string_view name;
  PropertyValue value;
};

// An element's properties: one pointer in the node, to a block that holds the
// count and the pairs together (most elements have none, and so no block).
// The block is in the arena; growing leaves the old one there. Elements with
// equal pairs may share one block (links to one target written in a row): a
// shared block has no room, so that adding a pair copies it first, and a pair
// is changed in place only through own().
class PropertyList {
 public:
  constexpr PropertyList() = default;

  std::size_t size() const { return block_ == nullptr ? 0 : block_->size; }
  bool empty() const { return size() == 0; }
  Property* begin() { return items(); }
  Property* end() { return items() + size(); }
  const Property* begin() const { return items(); }
  const Property* end() const { return items() + size(); }
  Property& operator[](std::size_t i) { return items()[i]; }
  const Property& operator[](std::size_t i) const { return items()[i]; }

  // One pair first, as most elements with properties have one; then doubling.
  // A shared block is copied with room for one more.
  void push_back(Arena& arena, const Property& property) {
    if (block_ == nullptr || block_->size >= block_->capacity) {
      grow(arena, block_ == nullptr || block_->capacity == 0 ? size() + 1 : std::size_t(block_->capacity) * 2);
    }
    new (items() + block_->size) Property(property);
    ++block_->size;
  }
  void reserve(Arena& arena, std::size_t capacity);

  // Drops this list's pairs for those of `with`, which is not empty; both
  // lists then share one block.
  void share(PropertyList& with) {
    assert(!with.empty());
    with.block_->capacity = 0;
    block_ = with.block_;
  }
  bool shared() const { return block_ != nullptr && block_->capacity == 0; }
  // Whether both lists view one block.
  bool shares(const PropertyList& other) const { return block_ != nullptr && block_ == other.block_; }
  // The pair at `index`, to change: in a copy of the block made for this
  // list where the block is shared.
  Property& own(Arena& arena, std::size_t index) {
    if (shared()) grow(arena, size());
    return items()[index];
  }

 private:
  struct Block {
    std::uint32_t size;
    std::uint32_t capacity;
  };
  static_assert(sizeof(Block) % alignof(Property) == 0, "the pairs follow the block's count");

  Property* items() const { return block_ == nullptr ? nullptr : reinterpret_cast<Property*>(block_ + 1); }
  void grow(Arena& arena, std::size_t capacity);

  Block* block_ = nullptr;
};

// What only the MDX kinds hold, kept out of the node record: most nodes of a
// page are elements and texts.
struct MdxParts {
  ArenaVector<Stop> stops;               // mdxjsEsm, mdxExpression
  std::optional<std::string_view> name;  // mdxJsxElement: absent for a fragment
  ArenaVector<JsxAttribute*> attributes; // mdxJsxElement
};
inline constexpr MdxParts kNoMdxParts{};

constexpr bool is_mdx_kind(NodeKind kind) {
  return kind == NodeKind::MdxJsxElement || kind == NodeKind::MdxjsEsm || kind == NodeKind::MdxExpression;
}

constexpr bool has_children(NodeKind kind) {
  return kind == NodeKind::Root || kind == NodeKind::Element || kind == NodeKind::MdxJsxElement;
}

// Whether a node of the kind holds more than a kind, a position and a text:
// children, properties or MDX parts. Texts, comments and doctypes do not, and
// their records end there; texts are most of a page's nodes.
constexpr bool has_parts(NodeKind kind) {
  return kind != NodeKind::Text && kind != NodeKind::Comment && kind != NodeKind::Doctype;
}

struct NodeWithParts;

// A node holds the fields of its kind. Fields no kind holds together share
// storage: an element's tag name and the other kinds' value are one text, an
// element's properties and the MDX kinds' parts one pointer. The position and
// the text's length fill the bytes the kind leaves. Nodes are made by
// make_node() (or the make_ functions below), which gives each kind its
// record, and are never copied whole: clone() copies a subtree.
struct Node {
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // Present or absent; nodes made for no Markdown node have none.
  std::optional<Position> position() const {
    return has_position_ ? std::optional<Position>(position_) : std::nullopt;
  }
  void set_position(std::optional<Position> position) {
    has_position_ = position.has_value();
    position_ = position.value_or(Position{});
  }
  void set_position(const Position& position) {
    has_position_ = true;
    position_ = position;
  }
  void set_position(const vellum::Position& position) { set_position(Position(position)); }

  // element: lower case as written.
  std::string_view tag_name() const { return {text_data_, text_size_}; }
  void set_tag_name(std::string_view tag_name) { set_text(tag_name); }
  // comment, text, mdxjsEsm, mdxExpression.
  std::string_view value() const { return {text_data_, text_size_}; }
  void set_value(std::string_view value) { set_text(value); }

  // root, element and mdxJsxElement; the other kinds have none.
  const ArenaVector<Node*>& children() const;
  // The children to change, of a node of a kind that has them.
  ArenaVector<Node*>& mutable_children();

  // element, in insertion order; the other kinds have none.
  const PropertyList& properties() const;
  // The properties to change, of an element.
  PropertyList& mutable_properties();

  // mdxjsEsm, mdxExpression and mdxJsxElement: read through this, changed
  // through mdx_parts(); the other kinds, and MDX nodes not given any, share
  // one empty set.
  const MdxParts* mdx() const;

 protected:
  explicit Node(NodeKind kind) : kind(kind) {}

 private:
  friend Node* make_node(Arena& arena, NodeKind kind);

  // A text past 4 GiB cannot be held; no compilation has that much memory.
  void set_text(std::string_view text) {
    if (text.size() > UINT32_MAX) throw std::length_error("text too long for the HTML tree");
    text_data_ = text.data();
    text_size_ = static_cast<std::uint32_t>(text.size());
  }

  Position position_{};

 public:
  // Fixed when the node is made; a pass that wants another kind replaces the node.
  const NodeKind kind;

 private:
  bool has_position_ = false;
  std::uint32_t text_size_ = 0;
  const char* text_data_ = nullptr;
};

// The record of the kinds with parts (has_parts): the node, then its
// children and its properties or MDX parts.
struct NodeWithParts final : Node {
  explicit NodeWithParts(NodeKind kind) : Node(kind), properties() {}

  ArenaVector<Node*> children;  // root, element, mdxJsxElement
  union {
    PropertyList properties;  // element
    MdxParts* mdx;            // MDX kinds: null until made
  };
};

inline constexpr ArenaVector<Node*> kNoChildren{};
inline constexpr PropertyList kNoProperties{};

inline const ArenaVector<Node*>& Node::children() const {
  return has_children(kind) ? static_cast<const NodeWithParts*>(this)->children : kNoChildren;
}
inline ArenaVector<Node*>& Node::mutable_children() {
  assert(has_children(kind));
  return static_cast<NodeWithParts*>(this)->children;
}
inline const PropertyList& Node::properties() const {
  return kind == NodeKind::Element ? static_cast<const NodeWithParts*>(this)->properties : kNoProperties;
}
inline PropertyList& Node::mutable_properties() {
  assert(kind == NodeKind::Element);
  return static_cast<NodeWithParts*>(this)->properties;
}
inline const MdxParts* Node::mdx() const {
  if (!is_mdx_kind(kind)) return &kNoMdxParts;
  const MdxParts* parts = static_cast<const NodeWithParts*>(this)->mdx;
  return parts != nullptr ? parts : &kNoMdxParts;
}

// A node of the kind with empty fields, in the arena. Inline, with the ones
// below that take a position: the conversion makes one per Markdown node.
inline Node* make_node(Arena& arena, NodeKind kind) {
  static_assert(std::is_trivially_destructible_v<NodeWithParts>, "arena objects are never destroyed");
  if (has_parts(kind)) return new (arena.allocate(sizeof(NodeWithParts), alignof(NodeWithParts))) NodeWithParts(kind);
  return new (arena.allocate(sizeof(Node), alignof(Node))) Node(kind);
}

// Gives `node` the kind and fields of `with`, for a pass that replaces a node
// no parent holds (the top of the tree it was given). Both are of kinds with
// parts; `with` is left as it was, sharing its lists with `node`.
void replace_in_place(Node& node, const Node& with);

// The node's MDX parts to change: its own, made the first time.
MdxParts& mdx_parts(Arena& arena, Node& node);

// The records' sizes on 64-bit targets: growing one is a decision seen in review.
#if UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(PropertyValue) == 16);
static_assert(sizeof(Property) == 32);
static_assert(sizeof(Node) == 24);
static_assert(sizeof(NodeWithParts) == 48);
#endif


// Construction.
Node* make_root(Arena& arena, std::optional<Position> position = std::nullopt);
Node* make_element(Arena& arena, std::string_view tag_name, std::optional<Position> position);
Node* make_text(Arena& arena, std::string_view value, std::optional<Position> position);
// Nodes with no place (made for no Markdown node).
inline Node* make_element(Arena& arena, std::string_view tag_name) {
  Node* node = make_node(arena, NodeKind::Element);
  node->set_tag_name(tag_name);
  return node;
}
inline Node* make_text(Arena& arena, std::string_view value) {
  Node* node = make_node(arena, NodeKind::Text);
  node->set_value(value);
  return node;
}
// The same for nodes made from a placed node, the common case, without the
// optional in between.
inline Node* make_element(Arena& arena, std::string_view tag_name, const Position& position) {
  Node* node = make_node(arena, NodeKind::Element);
  node->set_tag_name(tag_name);
  node->set_position(position);
  return node;
}
inline Node* make_text(Arena& arena, std::string_view value, const Position& position) {
  Node* node = make_node(arena, NodeKind::Text);
  node->set_value(value);
  node->set_position(position);
  return node;
}
inline Node* make_element(Arena& arena, std::string_view tag_name, const vellum::Position& position) {
  return make_element(arena, tag_name, Position(position));
}
inline Node* make_text(Arena& arena, std::string_view value, const vellum::Position& position) {
  return make_text(arena, value, Position(position));
}

// Makes `child` the only child of a node that has none yet, in a list of
// exactly one: the list's first growth would make room for four.
inline void set_only_child(Arena& arena, Node& parent, Node* child) {
  ArenaVector<Node*>& children = parent.mutable_children();
  assert(children.empty());
  children.reserve(arena, 1);
  children.push_back(arena, child);
}

// Property list operations.
inline void append_property(Arena& arena, Node& element, std::string_view name, PropertyValue value) {
  element.mutable_properties().push_back(arena, Property{name, value});
}
// The first pair with the name; one to change goes through PropertyList::own
// (the block may be shared).
Property* find_property(Node& element, std::string_view name);
const Property* find_property(const Node& element, std::string_view name);

// Copies the node and its whole subtree (texts and lists are copied too, so the
// copy shares nothing mutable with the original).
Node* clone(Arena& arena, const Node& node);

}  // namespace vellum::hast
