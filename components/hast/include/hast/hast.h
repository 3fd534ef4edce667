// The HTML tree: hast with the MDX node kinds, element properties as an ordered
// list of (name, value) pairs, and stops on every embedded ECMAScript text.
// Nodes live in the compilation's arena; a pass that restructures the tree
// moves node pointers between children lists.
#pragma once

#include <cassert>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <span>
#include <string>
#include <string_view>

#include "utils/arena.h"
#include "utils/jsx_attribute.h"
#include "utils/position.h"

namespace vellum::hast {

using vellum::JsxAttribute;
using vellum::Point;
using vellum::Position;
using vellum::Stop;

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
  Kind kind = Kind::String;
  bool boolean = false;  // Boolean

  PropertyValue() : string_() {}

  static PropertyValue of_boolean(bool value);
  static PropertyValue of_string(std::string_view value);
  static PropertyValue of_space_separated(Arena& arena, std::initializer_list<std::string_view> items);
  static PropertyValue of_comma_separated(Arena& arena, std::initializer_list<std::string_view> items);

  // The string of a String value, "" for the other kinds.
  std::string_view string() const { return kind == Kind::String ? string_ : std::string_view(); }
  // The items of a CommaSeparated or SpaceSeparated value, none for the other kinds.
  const ArenaVector<std::string_view>& list() const;
  // Makes the value a String.
  void set_string(std::string_view value) {
    kind = Kind::String;
    string_ = value;
  }

  // The same value with its own copy of the list, for copies of a tree that
  // share nothing mutable (texts are not copied).
  PropertyValue copy_list(Arena& arena) const;

  // The value as one text: the string, or the items joined with ", " or " ".
  // Booleans have no text form (each reader decides); this gives "".
  std::string text() const;

 private:
  static PropertyValue of_list(Arena& arena, Kind kind, std::span<const std::string_view> items);

  // A value holds a string or a list, never both: one storage, the kind says which.
  union {
    std::string_view string_;
    ArenaVector<std::string_view> list_;
  };
};

struct Property {
  std::string_view name;
  PropertyValue value;
};

// An element's properties: one pointer in the node, to a block that holds the
// count and the pairs together (most elements have none, and so no block).
// The block is in the arena; growing leaves the old one there.
class PropertyList {
 public:
  std::size_t size() const { return block_ == nullptr ? 0 : block_->size; }
  bool empty() const { return size() == 0; }
  Property* begin() { return items(); }
  Property* end() { return items() + size(); }
  const Property* begin() const { return items(); }
  const Property* end() const { return items() + size(); }
  Property& operator[](std::size_t i) { return items()[i]; }
  const Property& operator[](std::size_t i) const { return items()[i]; }

  void push_back(Arena& arena, const Property& property);
  void reserve(Arena& arena, std::size_t capacity);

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

// A node holds the fields of its kind. Fields no kind holds together share
// storage: an element's tag name and the other kinds' value are one text, an
// element's properties and the MDX kinds' parts one pointer. The position and
// the text's length fill the bytes the kind leaves.
struct Node {
  Node() : properties_() {}

  // Present or absent; nodes made for no Markdown node have none.
  std::optional<Position> position() const {
    return has_position_ ? std::optional<Position>(position_) : std::nullopt;
  }
  void set_position(std::optional<Position> position) {
    has_position_ = position.has_value();
    position_ = position.value_or(Position{});
  }

  // element: lower case as written.
  std::string_view tag_name() const { return {text_data_, text_size_}; }
  void set_tag_name(std::string_view tag_name) { set_text(tag_name); }
  // comment, text, mdxjsEsm, mdxExpression.
  std::string_view value() const { return {text_data_, text_size_}; }
  void set_value(std::string_view value) { set_text(value); }

  // element, in insertion order; the other kinds have none (and an MDX kind
  // cannot be given any).
  PropertyList& properties() {
    assert(!is_mdx_kind(kind));
    return properties_;
  }
  const PropertyList& properties() const { return is_mdx_kind(kind) ? kNoProperties : properties_; }

  // mdxjsEsm, mdxExpression and mdxJsxElement: read through this, changed
  // through mdx_parts(); the other kinds, and MDX nodes not given any, share
  // one empty set.
  const MdxParts* mdx() const { return is_mdx_kind(kind) && mdx_ != nullptr ? mdx_ : &kNoMdxParts; }

 private:
  friend MdxParts& mdx_parts(Arena& arena, Node& node);
  static const PropertyList kNoProperties;

  // A text past 4 GiB cannot be held; no compilation has that much memory.
  void set_text(std::string_view text) {
    if (text.size() > UINT32_MAX) throw std::length_error("text too long for the HTML tree");
    text_data_ = text.data();
    text_size_ = static_cast<std::uint32_t>(text.size());
  }

  Position position_;

 public:
  NodeKind kind = NodeKind::Root;

 private:
  bool has_position_ = false;
  std::uint32_t text_size_ = 0;
  const char* text_data_ = nullptr;

 public:
  ArenaVector<Node*> children;  // root, element, mdxJsxElement

 private:
  union {
    PropertyList properties_;  // element
    MdxParts* mdx_;                     // MDX kinds: null until made
  };
};

// The node's MDX parts to change: its own, made the first time.
MdxParts& mdx_parts(Arena& arena, Node& node);

// The records' sizes on 64-bit targets: growing one is a decision seen in review.
#if UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(PropertyValue) == 24);
static_assert(sizeof(Property) == 40);
static_assert(sizeof(Node) == 64);
#endif

constexpr bool has_children(NodeKind kind) {
  return kind == NodeKind::Root || kind == NodeKind::Element || kind == NodeKind::MdxJsxElement;
}

// Construction.
Node* make_root(Arena& arena, std::optional<Position> position = std::nullopt);
Node* make_element(Arena& arena, std::string_view tag_name, std::optional<Position> position = std::nullopt);
Node* make_text(Arena& arena, std::string_view value, std::optional<Position> position = std::nullopt);

// Property list operations.
void append_property(Arena& arena, Node& element, std::string_view name, PropertyValue value);
Property* find_property(Node& element, std::string_view name);  // the first pair with the name
const Property* find_property(const Node& element, std::string_view name);

// Copies the node and its whole subtree (texts and lists are copied too, so the
// copy shares nothing mutable with the original).
Node* clone(Arena& arena, const Node& node);

}  // namespace vellum::hast
