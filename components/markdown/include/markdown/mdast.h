// The mdast syntax tree: node types and fields named by the mdast standard and
// its GFM, frontmatter and MDX extensions. Nodes live in the compilation's arena;
// strings are views into the document or into the arena.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "utils/arena.h"
#include "utils/jsx_attribute.h"
#include "utils/position.h"

namespace vellum::markdown {

using vellum::JsxAttribute;
using vellum::Point;
using vellum::Offset;
using vellum::Position;
using vellum::Extent;
using vellum::Stop;

enum class NodeType : std::uint8_t {
  Root,
  Paragraph,
  Heading,
  ThematicBreak,
  Blockquote,
  List,
  ListItem,
  Code,
  Definition,
  Html,
  Text,
  Emphasis,
  Strong,
  Delete,
  InlineCode,
  Break,
  Link,
  Image,
  LinkReference,
  ImageReference,
  FootnoteDefinition,
  FootnoteReference,
  Table,
  TableRow,
  TableCell,
  Yaml,
  Toml,
  Math,
  InlineMath,
  MdxjsEsm,
  MdxFlowExpression,
  MdxTextExpression,
  MdxJsxFlowElement,
  MdxJsxTextElement,
};

// The mdast name of a node type ("root", "listItem", "mdxJsxFlowElement", ...).
std::string_view node_type_name(NodeType type);

enum class ReferenceType : std::uint8_t { Shortcut, Collapsed, Full };
enum class Align : std::uint8_t { None, Left, Right, Center };

// The fields only a few node types have live outside the node record, in a
// record of the node's type: most nodes of a page are texts, paragraphs and
// inline markup, and a link should not pay for a table's or an element's fields.
// An absent optional text is a view whose data() is null.
struct LinkData {                          // link; the start of image's and definition's
  std::string_view url;
  std::string_view title;
};
struct ReferenceData {                     // linkReference, footnoteReference, footnoteDefinition
  std::string_view identifier;             // the label normalized
  std::string_view label;                  // the label as written
};
struct ImageData {                         // image
  LinkData link;
  std::string_view alt;
};
struct ImageReferenceData {                // imageReference
  ReferenceData reference;
  std::string_view alt;
};
struct DefinitionData {                    // definition
  LinkData link;
  ReferenceData reference;
};
struct CodeData {                          // code: the info string's first word and the rest
  std::string_view lang;
  std::string_view meta;
};
struct ListData {                          // list: the start number of an ordered list
  std::optional<std::uint32_t> start;
};
struct TableData {                         // table: one entry per column
  ArenaVector<Align> align;
};
struct EmbeddedData {                      // mdxjsEsm and the two expression types
  ArenaVector<Stop> stops;                 // value offsets to document offsets
};
struct JsxElementData {                    // mdxJsxFlowElement, mdxJsxTextElement
  std::string_view name;                   // absent for a fragment
  ArenaVector<JsxAttribute*> attributes;
};

// The types whose nodes carry a value; they never have children, and only
// they have a value, so the two share their storage.
constexpr bool is_literal(NodeType type) {
  switch (type) {
    case NodeType::Text:
    case NodeType::InlineCode:
    case NodeType::Code:
    case NodeType::Html:
    case NodeType::Yaml:
    case NodeType::Toml:
    case NodeType::Math:
    case NodeType::InlineMath:
    case NodeType::MdxjsEsm:
    case NodeType::MdxFlowExpression:
    case NodeType::MdxTextExpression: return true;
    default: return false;
  }
}

struct Node;

// A parent's children to change, growing in the arena like an ArenaVector. The
// list keeps its capacity in the slot before its first child, so that the node
// holds a pointer and a count only. A list for a literal (which has no
// children) is a fault of the caller: it stays empty and ignores changes.
class ChildList {
 public:
  explicit ChildList(Node* parent) : parent_(parent) {}

  std::size_t size() const;
  bool empty() const { return size() == 0; }
  Node** begin();
  Node** end() { return begin() + size(); }
  Node*& operator[](std::size_t i) { return begin()[i]; }
  Node*& back() { return begin()[size() - 1]; }

  void push_back(Arena& arena, Node* child);
  void insert(Arena& arena, std::size_t index, Node* child);
  void reserve(Arena& arena, std::size_t capacity);
  void assign(Arena& arena, std::span<Node* const> children);
  void erase(std::size_t index);
  void clear();

 private:
  std::size_t capacity() const;
  void grow(Arena& arena, std::size_t capacity);

  Node* parent_;
};

// One record for every node type; each type uses the fields its mdast
// definition names and leaves the others at their defaults. The rare fields are
// read through the accessors below (a type without the field reads its
// default) and changed through the set_* and mutable_* functions. A node's
// type is set first, before its value, children or rare fields.
struct Node {
  NodeType type = NodeType::Root;
  std::uint8_t depth = 0;                  // heading: 1 to 6
  ReferenceType reference_type = ReferenceType::Shortcut;  // linkReference, imageReference
  bool ordered : 1 = false;                // list
  bool spread : 1 = false;                 // list, listItem
  bool has_checked_ : 1 = false;           // listItem: read through checked()
  bool checked_ : 1 = false;
  std::uint32_t size_ = 0;                 // a literal's value bytes, a parent's children
  Extent position;                          // offsets only: the line index gives lines
  union {                                  // by is_literal(type); read through children() and value()
    Node** child_data_ = nullptr;          // the slot before the first child holds the capacity
    const char* value_data_;
  };

  // The record of the type's rare fields (LinkData for a link, ...), made the
  // first time one is set; null while none is.
  const void* data = nullptr;

  // The children of a parent; a literal has none.
  std::span<Node* const> children() const {
    return is_literal(type) ? std::span<Node* const>() : std::span<Node* const>(child_data_, size_);
  }
  ChildList mutable_children();
  static ChildList literal_children_fault();  // a literal's: empty, ignoring changes

  // text, inlineCode, code, html, yaml, toml, math, inlineMath, mdxjsEsm,
  // mdxFlowExpression, mdxTextExpression (expression text without braces);
  // empty for the other types. Kept as a pointer and a 32-bit size: no
  // document reaches 4 GiB.
  std::string_view value() const {
    return is_literal(type) ? std::string_view(value_data_, size_) : std::string_view();
  }
  void set_value(std::string_view value) {
    if (!is_literal(type) || value.size() > UINT32_MAX) return set_value_fault(value);
    value_data_ = value.data();
    size_ = static_cast<std::uint32_t>(value.size());
  }
  void set_value_fault(std::string_view value);  // a parent's, or a text past 4 GiB

  // listItem: the task state, absent for a plain item.
  std::optional<bool> checked() const {
    return has_checked_ ? std::optional<bool>(checked_) : std::nullopt;
  }
  void set_checked(std::optional<bool> checked) {
    has_checked_ = checked.has_value();
    checked_ = checked.value_or(false);
  }

  std::string_view url() const;                    // link, image, definition
  std::optional<std::string_view> title() const;   // link, image, definition
  std::string_view alt() const;                    // image, imageReference
  std::string_view identifier() const;             // references, definitions, footnotes
  std::string_view label() const;                  // references, definitions, footnotes
  std::optional<std::string_view> lang() const;    // code
  std::optional<std::string_view> meta() const;    // code
  std::optional<std::uint32_t> start() const;      // list
  const ArenaVector<Align>& align() const;         // table
  const ArenaVector<Stop>& stops() const;          // mdxjsEsm, mdxFlowExpression, mdxTextExpression
  std::optional<std::string_view> name() const;    // mdxJsx*Element
  const ArenaVector<JsxAttribute*>& attributes() const;  // mdxJsx*Element
};

// The small operations of the hot paths, inline; growing a list is not.
inline ChildList Node::mutable_children() {
  if (is_literal(type)) return literal_children_fault();
  return ChildList(this);
}

inline std::size_t ChildList::size() const { return parent_ ? parent_->size_ : 0; }
inline Node** ChildList::begin() { return parent_ ? parent_->child_data_ : nullptr; }

inline std::size_t ChildList::capacity() const {
  if (!parent_ || !parent_->child_data_) return 0;
  return reinterpret_cast<const std::uintptr_t*>(parent_->child_data_)[-1];
}

inline void ChildList::push_back(Arena& arena, Node* child) {
  if (!parent_) return;
  std::size_t size = parent_->size_;
  if (size == capacity()) grow(arena, size == 0 ? 4 : size * 2);
  parent_->child_data_[size] = child;
  parent_->size_ = static_cast<std::uint32_t>(size + 1);
}

// Set a rare field of a node whose type has it (the node's type is set first);
// the node's record is made in the arena the first time.
void set_url(Arena& arena, Node& node, std::string_view url);
void set_title(Arena& arena, Node& node, std::optional<std::string_view> title);
void set_alt(Arena& arena, Node& node, std::string_view alt);
void set_identifier(Arena& arena, Node& node, std::string_view identifier);
void set_label(Arena& arena, Node& node, std::string_view label);
void set_lang(Arena& arena, Node& node, std::optional<std::string_view> lang);
void set_meta(Arena& arena, Node& node, std::optional<std::string_view> meta);
void set_start(Arena& arena, Node& node, std::optional<std::uint32_t> start);
void set_name(Arena& arena, Node& node, std::optional<std::string_view> name);
ArenaVector<Align>& mutable_align(Arena& arena, Node& node);
ArenaVector<Stop>& mutable_stops(Arena& arena, Node& node);
ArenaVector<JsxAttribute*>& mutable_attributes(Arena& arena, Node& node);

// Every tree the parser returns nests at most this deep (root at depth 0), so
// recursive consumers of the tree never exhaust the stack.
inline constexpr std::uint32_t kMaxTreeDepth = 1000;

// The records' sizes on 64-bit targets: growing one is a decision seen in review.
#if UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(Node) == 32);
static_assert(sizeof(LinkData) == 32);
static_assert(sizeof(ImageData) == 48);
static_assert(sizeof(DefinitionData) == 64);
static_assert(sizeof(ReferenceData) == 32);
static_assert(sizeof(ImageReferenceData) == 48);
static_assert(sizeof(CodeData) == 32);
static_assert(sizeof(ListData) == 8);
static_assert(sizeof(TableData) == 16);
static_assert(sizeof(EmbeddedData) == 16);
static_assert(sizeof(JsxElementData) == 32);
#endif

}  // namespace vellum::markdown
