// Hand-made Markdown trees for tests, so that a pass's tests pin the pass and
// not the parser. Every node gets a distinct position (offset n to n+1), so a
// test can tell which node a later tree's node took its position from.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "markdown/mdast.h"
#include "utils/arena.h"

namespace vellum::markdown::testing {

// Builds nodes bottom-up through nested calls, children being passed to the call that makes their
// parent. The nodes live in the builder's own arena, so the builder must outlive the trees it
// made.
class TreeBuilder {
 public:
  Arena arena;
  // The offset the next node gets. It runs on across all trees of one builder, which keeps
  // positions distinct between them too.
  std::uint32_t next = 0;

  Node* node(NodeType type, std::initializer_list<Node*> children = {}) {
    Node* n = arena.make<Node>();
    n->type = type;
    // Children are made before their parent and so have smaller offsets: in root({p({text("a")})})
    // the text starts at 0, the paragraph at 1 and the root at 2. A parent's position therefore
    // doesn't enclose its children's.
    n->position = {{1, next + 1, next}, {1, next + 2, next + 1}};
    ++next;
    for (Node* c : children) n->mutable_children().push_back(arena, c);
    return n;
  }
  // A node of any type; only a literal type keeps the value (the others have none).
  Node* valued(NodeType type, std::string_view value) {
    Node* n = node(type);
    if (is_literal(type)) n->set_value(value);
    return n;
  }
  Node* root(std::initializer_list<Node*> children) { return node(NodeType::Root, children); }
  Node* text(std::string_view value) { return valued(NodeType::Text, value); }
  Node* p(std::initializer_list<Node*> children) { return node(NodeType::Paragraph, children); }
  // The depth is narrowed to eight bits without a range check, so a test can also build levels
  // that Markdown lacks.
  Node* heading(int depth, std::initializer_list<Node*> children) {
    Node* n = node(NodeType::Heading, children);
    n->depth = static_cast<std::uint8_t>(depth);
    return n;
  }
  // A lang or meta left out is stored as absent, which stays distinct from an empty one.
  Node* code(std::string_view value, std::optional<std::string_view> lang = {},
             std::optional<std::string_view> meta = {}) {
    Node* n = valued(NodeType::Code, value);
    set_lang(arena, *n, lang);
    set_meta(arena, *n, meta);
    return n;
  }
  // The node's record keeps views of url and title, not copies, so their bytes must live as long
  // as the tree is read.
  Node* link(std::string_view url, std::optional<std::string_view> title, std::initializer_list<Node*> children) {
    Node* n = node(NodeType::Link, children);
    set_url(arena, *n, url);
    set_title(arena, *n, title);
    return n;
  }
  Node* image(std::string_view url, std::string_view alt, std::optional<std::string_view> title = {}) {
    Node* n = node(NodeType::Image);
    set_url(arena, *n, url);
    set_alt(arena, *n, alt);
    set_title(arena, *n, title);
    return n;
  }
  // Sets no label, so label() reads as empty; the reference and footnote helpers below leave it
  // out likewise.
  Node* definition(std::string_view identifier, std::string_view url, std::optional<std::string_view> title = {}) {
    Node* n = node(NodeType::Definition);
    set_identifier(arena, *n, identifier);
    set_url(arena, *n, url);
    set_title(arena, *n, title);
    return n;
  }
  Node* link_reference(std::string_view identifier, std::initializer_list<Node*> children) {
    Node* n = node(NodeType::LinkReference, children);
    set_identifier(arena, *n, identifier);
    return n;
  }
  Node* image_reference(std::string_view identifier, std::string_view alt) {
    Node* n = node(NodeType::ImageReference);
    set_identifier(arena, *n, identifier);
    set_alt(arena, *n, alt);
    return n;
  }
  // The start is stored as given, whether or not the list is ordered.
  Node* list(bool ordered, std::initializer_list<Node*> items, std::optional<std::uint32_t> start = {},
             bool spread = false) {
    Node* n = node(NodeType::List, items);
    n->ordered = ordered;
    set_start(arena, *n, start);
    n->spread = spread;
    return n;
  }
  // Leaving checked out makes a plain item; true or false makes a task list item.
  Node* item(std::initializer_list<Node*> children, bool spread = false, std::optional<bool> checked = {}) {
    Node* n = node(NodeType::ListItem, children);
    n->spread = spread;
    n->set_checked(checked);
    return n;
  }
  // One alignment per column, not compared with the number of cells in the rows.
  Node* table(std::initializer_list<Align> align, std::initializer_list<Node*> rows) {
    Node* n = node(NodeType::Table, rows);
    for (Align a : align) mutable_align(arena, *n).push_back(arena, a);
    return n;
  }
  Node* row(std::initializer_list<Node*> cells) { return node(NodeType::TableRow, cells); }
  Node* cell(std::initializer_list<Node*> children) { return node(NodeType::TableCell, children); }
  Node* footnote_definition(std::string_view identifier, std::initializer_list<Node*> children) {
    Node* n = node(NodeType::FootnoteDefinition, children);
    set_identifier(arena, *n, identifier);
    return n;
  }
  Node* footnote_reference(std::string_view identifier) {
    Node* n = node(NodeType::FootnoteReference);
    set_identifier(arena, *n, identifier);
    return n;
  }
  // Without a name the element is a fragment. The flow flag only selects the node type; the
  // attributes stay empty until a test adds some through mutable_attributes.
  Node* jsx(std::optional<std::string_view> name, std::initializer_list<Node*> children = {}, bool flow = true) {
    Node* n = node(flow ? NodeType::MdxJsxFlowElement : NodeType::MdxJsxTextElement, children);
    set_name(arena, *n, name);
    return n;
  }
  // The attribute belongs to no element yet and takes no position from the counter; the caller
  // must push it into an element's attributes.
  JsxAttribute* attribute(std::string_view name, JsxAttribute::ValueKind value_kind, std::string_view value) {
    JsxAttribute* a = arena.make<JsxAttribute>();
    a->name = name;
    a->value_kind = value_kind;
    a->value = value;
    return a;
  }
};

}  // namespace vellum::markdown::testing
