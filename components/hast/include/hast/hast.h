// The HTML tree: hast with the MDX node kinds, element properties as an ordered
// list of (name, value) pairs, and stops on every embedded ECMAScript text.
// Nodes live in the compilation's arena; a pass that restructures the tree
// moves node pointers between children lists.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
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
  bool boolean = false;               // Boolean
  std::string_view string;            // String
  ArenaVector<std::string_view> list; // CommaSeparated, SpaceSeparated

  static PropertyValue of_boolean(bool value);
  static PropertyValue of_string(std::string_view value);
  static PropertyValue of_space_separated(Arena& arena, std::initializer_list<std::string_view> items);
  static PropertyValue of_comma_separated(Arena& arena, std::initializer_list<std::string_view> items);

  // The value as one text: the string, or the items joined with ", " or " ".
  // Booleans have no text form (each reader decides); this gives "".
  std::string text() const;
};

struct Property {
  std::string_view name;
  PropertyValue value;
};

// What only the MDX kinds hold, kept out of the node record: most nodes of a
// page are elements and texts.
struct MdxParts {
  ArenaVector<Stop> stops;               // mdxjsEsm, mdxExpression
  std::optional<std::string_view> name;  // mdxJsxElement: absent for a fragment
  ArenaVector<JsxAttribute*> attributes; // mdxJsxElement
};
inline constexpr MdxParts kNoMdxParts{};

struct Node {
  NodeKind kind = NodeKind::Root;
  std::optional<Position> position;
  ArenaVector<Node*> children;          // root, element, mdxJsxElement
  std::string_view tag_name;            // element, lower case as written
  ArenaVector<Property> properties;     // element, in insertion order
  std::string_view value;               // comment, text, mdxjsEsm, mdxExpression
  // mdxjsEsm, mdxExpression and mdxJsxElement: read through this, changed
  // through mdx_parts(); the other kinds share one empty set.
  const MdxParts* mdx = &kNoMdxParts;
};

// The node's MDX parts to change: its own, made the first time.
MdxParts& mdx_parts(Arena& arena, Node& node);

// The records' sizes on 64-bit targets: growing one is a decision seen in review.
#if UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(PropertyValue) == 40);
static_assert(sizeof(Property) == 56);
static_assert(sizeof(Node) == 104);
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
