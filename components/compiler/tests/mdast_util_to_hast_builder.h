// Hand-built mdast trees and a compact text form of hast trees, so the
// conversion tests pin the conversion and not the parser.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "hast/hast.h"
#include "markdown/mdast.h"
#include "mdast_util_to_hast/mdast_util_to_hast.h"

namespace vellum::testing {

using markdown::Align;
using markdown::NodeType;
using MdNode = markdown::Node;

// Makes mdast nodes in one arena, which also receives the hast tree when the same Md is passed to
// convert. Nodes from it are valid as long as the Md lives.
struct Md {
  Arena arena;
  // Number of the next node. Arguments are built before the call that takes them, so in
  // root({p({text("a")})}) the text gets 0, the paragraph 1 and the root 2. Positions therefore
  // tell nodes apart but do not nest as those of a parsed document would.
  std::uint32_t next = 0;

  // Every node gets a distinct position (offset n to n+1), so a test can tell
  // which mdast node a hast node took its position from.
  MdNode* node(NodeType type, std::initializer_list<MdNode*> children = {}) {
    MdNode* n = arena.make<MdNode>();
    n->type = type;
    n->position = {{1, next + 1, next}, {1, next + 2, next + 1}};
    ++next;
    for (MdNode* c : children) n->children.push_back(arena, c);
    return n;
  }
  MdNode* valued(NodeType type, std::string_view value) {
    MdNode* n = node(type);
    n->value = value;
    return n;
  }
  MdNode* root(std::initializer_list<MdNode*> children) { return node(NodeType::Root, children); }
  MdNode* text(std::string_view value) { return valued(NodeType::Text, value); }
  MdNode* p(std::initializer_list<MdNode*> children) { return node(NodeType::Paragraph, children); }
  MdNode* heading(int depth, std::initializer_list<MdNode*> children) {
    MdNode* n = node(NodeType::Heading, children);
    // The field is 8 bits wide and nothing checks the range here, so the caller has to pass a real
    // heading depth.
    n->depth = static_cast<std::uint8_t>(depth);
    return n;
  }
  MdNode* code(std::string_view value, std::optional<std::string_view> lang = {},
               std::optional<std::string_view> meta = {}) {
    MdNode* n = valued(NodeType::Code, value);
    // An absent language or meta is not the same as an empty one, which is why both stay optional
    // all the way to the node.
    n->lang = lang;
    n->meta = meta;
    return n;
  }
  MdNode* link(std::string_view url, std::optional<std::string_view> title, std::initializer_list<MdNode*> children) {
    MdNode* n = node(NodeType::Link, children);
    n->url = url;
    n->title = title;
    return n;
  }
  MdNode* image(std::string_view url, std::string_view alt, std::optional<std::string_view> title = {}) {
    MdNode* n = node(NodeType::Image);
    n->url = url;
    n->alt = alt;
    n->title = title;
    return n;
  }
  // A reference finds its definition through the identifier, so a test must pass the same one to
  // both. A definition is a node like the others and has to be placed somewhere in the tree.
  MdNode* definition(std::string_view identifier, std::string_view url, std::optional<std::string_view> title = {}) {
    MdNode* n = node(NodeType::Definition);
    n->identifier = identifier;
    n->url = url;
    n->title = title;
    return n;
  }
  MdNode* link_reference(std::string_view identifier, std::initializer_list<MdNode*> children) {
    MdNode* n = node(NodeType::LinkReference, children);
    n->identifier = identifier;
    return n;
  }
  MdNode* image_reference(std::string_view identifier, std::string_view alt) {
    MdNode* n = node(NodeType::ImageReference);
    n->identifier = identifier;
    n->alt = alt;
    return n;
  }
  MdNode* list(bool ordered, std::initializer_list<MdNode*> items, std::optional<std::uint32_t> start = {},
               bool spread = false) {
    MdNode* n = node(NodeType::List, items);
    n->ordered = ordered;
    // Left empty, the start number is absent rather than 1, so a test can tell the two apart.
    n->start = start;
    n->spread = spread;
    return n;
  }
  MdNode* item(std::initializer_list<MdNode*> children, bool spread = false, std::optional<bool> checked = {}) {
    MdNode* n = node(NodeType::ListItem, children);
    n->spread = spread;
    // Three states: no value is an ordinary item, false an open task and true a done one.
    n->checked = checked;
    return n;
  }
  MdNode* table(std::initializer_list<Align> align, std::initializer_list<MdNode*> rows) {
    MdNode* n = node(NodeType::Table, rows);
    // One entry for each column, from left to right. The number is not compared with the cells in
    // the rows, so a test can build tables where they differ.
    for (Align a : align) n->align.push_back(arena, a);
    return n;
  }
  MdNode* row(std::initializer_list<MdNode*> cells) { return node(NodeType::TableRow, cells); }
  MdNode* cell(std::initializer_list<MdNode*> children) { return node(NodeType::TableCell, children); }
  MdNode* footnote_definition(std::string_view identifier, std::initializer_list<MdNode*> children) {
    MdNode* n = node(NodeType::FootnoteDefinition, children);
    n->identifier = identifier;
    return n;
  }
  MdNode* footnote_reference(std::string_view identifier) {
    MdNode* n = node(NodeType::FootnoteReference);
    n->identifier = identifier;
    return n;
  }
  // A name of nullopt makes a nameless element, the fragment form of JSX. The flag picks between
  // the block and the inline node type, which dump shows alike, as hast has one kind for both.
  MdNode* jsx(std::optional<std::string_view> name, std::initializer_list<MdNode*> children = {},
              bool flow = true) {
    MdNode* n = node(flow ? NodeType::MdxJsxFlowElement : NodeType::MdxJsxTextElement, children);
    n->name = name;
    return n;
  }
};

// Escapes line feeds and double quotes, so a dump stays on one line and a quote inside a value
// cannot be taken for its end.
inline void append_quoted(std::string& out, std::string_view value) {
  out.push_back('"');
  for (char c : value) {
    if (c == '\n') out.append("\\n");
    else if (c == '"') out.append("\\\"");
    else out.push_back(c);
  }
  out.push_back('"');
}

// root(p("a"), "\n", a{href="x" title=""}("b")): elements as tag, properties
// in braces (strings quoted, booleans bare, lists in brackets), children in
// parentheses; texts quoted; <Name>(...) for JSX, {value} for expressions,
// esm"value" for import/export blocks.
inline std::string dump(const hast::Node& node) {
  std::string out;
  // Writes nothing for a node without children, so an empty element is its bare tag, as in hr. The
  // kinds that can hold children share this code, and it calls dump again for each child.
  auto children = [&] {
    if (node.children.empty()) return;
    out.push_back('(');
    for (std::size_t i = 0; i < node.children.size(); ++i) {
      if (i) out.append(", ");
      out.append(dump(*node.children[i]));
    }
    out.push_back(')');
  };
  switch (node.kind) {
    case hast::NodeKind::Root:
      out.append("root");
      // An empty root gets its parentheses here because the shared code writes none, so it reads
      // root() and not root.
      if (node.children.empty()) out.append("()");
      children();
      break;
    case hast::NodeKind::Element:
      out.append(node.tag_name);
      if (!node.properties.empty()) {
        out.push_back('{');
        for (std::size_t i = 0; i < node.properties.size(); ++i) {
          const hast::Property& p = node.properties[i];
          if (i) out.push_back(' ');
          out.append(p.name).push_back('=');
          switch (p.value.kind) {
            case hast::PropertyValue::Kind::Boolean: out.append(p.value.boolean ? "true" : "false"); break;
            case hast::PropertyValue::Kind::String: append_quoted(out, p.value.string); break;
            case hast::PropertyValue::Kind::CommaSeparated:
            // Both kinds of list look the same in a dump apart from the separator that text() puts
            // between the items.
            case hast::PropertyValue::Kind::SpaceSeparated: out.append("[").append(p.value.text()).append("]"); break;
          }
        }
        out.push_back('}');
      }
      children();
      break;
    case hast::NodeKind::Text: append_quoted(out, node.value); break;
    case hast::NodeKind::MdxJsxElement:
      // A nameless element appears as <>, since a missing name is written as nothing.
      out.append("<").append(node.name.value_or("")).append(">");
      children();
      break;
    case hast::NodeKind::MdxExpression: out.append("{").append(node.value).append("}"); break;
    case hast::NodeKind::MdxjsEsm: out.append("esm"); append_quoted(out, node.value); break;
    // Doctype and comment are shown by kind alone, so a case that depends on a comment's text has
    // to check the node itself.
    case hast::NodeKind::Doctype: out.append("doctype"); break;
    case hast::NodeKind::Comment: out.append("comment"); break;
  }
  return out;
}

// Converts and fails the test on an error.
inline hast::Node* convert(Md& md, const MdNode* root) {
  // The result is allocated in the arena of the Md, next to the mdast tree it came from.
  Result<hast::Node*> result = mdast_util_to_hast(*root, md.arena);
  // An ASSERT would return without a value, which this function cannot do, so the failure is
  // recorded and the code goes on.
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
  // On an error the caller gets an empty root instead of a null pointer and can go on reading the
  // tree; its dump is root().
  return result.ok() ? result.value() : hast::make_root(md.arena);
}

inline std::string convert_to_text(Md& md, const MdNode* root) { return dump(*convert(md, root)); }

// One row of a table of conversion cases: a tree and the dump it must give.
struct ConversionCase {
  const char* name;
  // Must be made by the same Md that is passed to run_cases, which supplies the arena for the
  // conversion.
  MdNode* tree;
  std::string expected;
};

// The trees of all rows are built before the first one is converted, because they are arguments of
// this call. Numbering simply continues from row to row, and a failing row does not stop the later
// ones.
inline void run_cases(Md& md, std::initializer_list<ConversionCase> cases) {
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convert_to_text(md, c.tree), c.expected);
  }
}

// The position a Md-built node received.
inline hast::Position position_of(const MdNode* node) { return node->position; }

// False when the hast node has no position. The end line and column are not compared: nodes made
// by Md have distinct offsets, so the start and end offsets already identify one.
inline bool same_position(const std::optional<hast::Position>& p, const MdNode* node) {
  return p && p->start.offset == node->position.start.offset && p->end.offset == node->position.end.offset &&
         p->start.line == node->position.start.line && p->start.column == node->position.start.column;
}

}  // namespace vellum::testing
