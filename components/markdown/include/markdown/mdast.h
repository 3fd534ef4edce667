// The mdast syntax tree: node types and fields named by the mdast standard and
// its GFM, frontmatter and MDX extensions. Nodes live in the compilation's arena;
// strings are views into the document or into the arena.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "utils/arena.h"
#include "utils/jsx_attribute.h"
#include "utils/position.h"

namespace vellum::markdown {

using vellum::JsxAttribute;
using vellum::Point;
using vellum::Position;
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

// The fields only a few node types have, kept out of the node record: most
// nodes of a page are texts, paragraphs and inline markup.
struct NodeData {
  // mdxjsEsm and the two expression types: value offsets to document offsets.
  ArenaVector<Stop> stops;

  std::optional<std::uint32_t> start;      // list: the start number of an ordered list

  std::optional<std::string_view> lang;    // code: first word of the info string
  std::optional<std::string_view> meta;    // code: rest of the info string

  std::string_view url;                    // link, image, definition
  std::optional<std::string_view> title;   // link, image, definition
  std::string_view alt;                    // image, imageReference

  std::string_view identifier;             // references, definitions, footnotes: normalized label
  std::string_view label;                  // the label as written

  ArenaVector<Align> align;                // table: one entry per column

  std::optional<std::string_view> name;    // mdxJsx*Element: absent for a fragment
  ArenaVector<JsxAttribute*> attributes;   // mdxJsx*Element
};
inline constexpr NodeData kNoNodeData{};

// One record for every node type; each type uses the fields its mdast
// definition names and leaves the others at their defaults.
struct Node {
  NodeType type = NodeType::Root;
  std::uint8_t depth = 0;                  // heading: 1 to 6
  bool ordered = false;                    // list
  bool spread = false;                     // list, listItem
  ReferenceType reference_type = ReferenceType::Shortcut;  // linkReference, imageReference
  std::optional<bool> checked;             // listItem: task state, absent for a plain item
  Position position;
  ArenaVector<Node*> children;

  // text, inlineCode, code, html, yaml, toml, math, inlineMath, mdxjsEsm,
  // mdxFlowExpression, mdxTextExpression (expression text without braces).
  std::string_view value;

  // The other fields: read through this, changed through node_data(); nodes
  // without any share one empty set.
  const NodeData* data = &kNoNodeData;
};

// The node's other fields to change: its own, made the first time.
NodeData& node_data(Arena& arena, Node& node);

// Every tree the parser returns nests at most this deep (root at depth 0), so
// recursive consumers of the tree never exhaust the stack.
inline constexpr std::uint32_t kMaxTreeDepth = 1000;

// The records' sizes on 64-bit targets: growing one is a decision seen in review.
#if UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(Node) == 72);
static_assert(sizeof(NodeData) == 216);
#endif

}  // namespace vellum::markdown
