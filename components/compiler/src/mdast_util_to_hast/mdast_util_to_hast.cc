/*
 * Converts a Markdown tree into an HTML tree built in the caller's arena. The entry point sets up
 * one ConversionState and sends the root through convert_node, which checks for an earlier
 * failure, the depth and the stack, then lets convert_kind choose a handler by node type; handlers
 * with children come back to convert_node for them. Errors travel in the state, not in the
 * results, so a handler may return an incomplete node after a failure and the entry point discards
 * it. The footnote section is added last, because it needs every reference counted.
 */
#include "mdast_util_to_hast/mdast_util_to_hast.h"

#include <vector>

#include "markdown/sanitize_url.h"
#include "mdast_util_to_hast/conversion.h"
#include "utils/byte_scan.h"

namespace vellum {
namespace mdast_util_to_hast_detail {
namespace {

using markdown::NodeType;

// The parser never nests deeper than kMaxTreeDepth, so this refuses only
// hand-made trees, before they can exhaust the stack. The leaf conversions are
// kept out of line so that the recursive frames stay small.
constexpr std::uint32_t kMaxConversionDepth = markdown::kMaxTreeDepth + 16;

hast::Node* element(ConversionState& state, std::string_view tag_name, const markdown::Node& node) {
  return hast::make_element(state.arena, tag_name, node.position);
}

// After a failure the element may lack children. That is not checked here, since the entry point
// returns the error in place of the tree.
hast::Node* element_with_children(ConversionState& state, std::string_view tag_name, const markdown::Node& node) {
  hast::Node* e = element(state, tag_name, node);
  e->mutable_children() = convert_children(state, node);
  return e;
}

// The new list has its own storage in `arena`, so it remains valid once the mdast tree's arena is
// released.
ArenaVector<hast::Stop> copy_stops(Arena& arena, const ArenaVector<hast::Stop>& stops) {
  ArenaVector<hast::Stop> out;
  out.reserve(arena, stops.size());
  for (const hast::Stop& s : stops) out.push_back(arena, s);
  return out;
}

// Shared by link, image and their reference forms.
hast::Node* make_link(ConversionState& state, const markdown::Node& node, std::string_view url,
                      std::optional<std::string_view> title) {
  hast::Node* a = element(state, "a", node);
  // keep() runs before the sanitizer, so an href that still views its input views memory that
  // outlives the mdast tree.
  std::string_view href = markdown::sanitize_url(state.arena, state.keep(url));
  // A titled link leaves last_link alone. Only links whose sole property is the href are recorded
  // there, which is why properties()[0] below can be read as the href.
  if (title) {
    hast::append_property(state.arena, *a, "href", hast::PropertyValue::of_string(href));
    hast::append_property(state.arena, *a, "title", hast::PropertyValue::of_string(state.keep(*title)));
  } else if (state.last_link != nullptr && state.last_link->properties()[0].value.string() == href) {
    a->mutable_properties().share(state.last_link->mutable_properties());
  } else {
    hast::append_property(state.arena, *a, "href", hast::PropertyValue::of_string(href));
    state.last_link = a;
  }
  a->mutable_children() = convert_children(state, node);
  return a;
}

[[gnu::noinline]] hast::Node* make_image(ConversionState& state, const markdown::Node& node, std::string_view url,
                       std::optional<std::string_view> title) {
  hast::Node* img = element(state, "img", node);
  hast::append_property(state.arena, *img, "src",
                        hast::PropertyValue::of_string(markdown::sanitize_url(state.arena, state.keep(url))));
  // Written even when empty. For a reference image the alt text and position come from the
  // reference, the url and title from its definition.
  hast::append_property(state.arena, *img, "alt", hast::PropertyValue::of_string(state.keep(node.alt())));
  if (title) hast::append_property(state.arena, *img, "title", hast::PropertyValue::of_string(state.keep(*title)));
  return img;
}

// Depth first, each node before its children, so the first definition of an
// identifier in document order is the one kept.
// Only nodes with children take a frame: most nodes are leaves (texts).
void collect_definitions(ConversionState& state, const markdown::Node& root) {
  auto visit = [&state](const markdown::Node& node) {
    if (node.type == NodeType::Definition) {
      // try_emplace leaves an existing entry alone: if "a" is defined as /1 and later as /2,
      // references to it get /1.
      state.definitions.try_emplace(node.identifier(), Definition{node.url(), node.title()});
    }
  };
  // An open node and the index of its next child, so the walk can resume there after a subtree is
  // done.
  struct Frame {
    const markdown::Node* node;
    std::size_t next;
  };
  visit(root);
  std::vector<Frame> stack;
  if (!root.children().empty()) stack.push_back({&root, 0});
  while (!stack.empty()) {
    Frame& frame = stack.back();
    auto children = frame.node->children();
    if (frame.next == children.size()) {
      stack.pop_back();
      continue;
    }
    // The index moves on before the push below, which may reallocate the stack and leave `frame`
    // dangling. `child` lives in the tree and is not affected.
    const markdown::Node& child = *children[frame.next++];
    visit(child);
    if (!child.children().empty()) stack.push_back({&child, 0});  // frame is not used after this
  }
}

// Needs state.tree to be set. The returned pointer stays valid for the rest of the conversion,
// because the map is filled once and unordered_map does not move its elements. Null means that the
// failure is already recorded.
const Definition* find_definition(ConversionState& state, const markdown::Node& node) {
  // Collected on the first reference: most pages have none, and then the
  // walk over every node is not made.
  if (!state.definitions_collected) {
    collect_definitions(state, *state.tree);
    state.definitions_collected = true;
  }
  auto it = state.definitions.find(node.identifier());
  if (it == state.definitions.end()) {
    state.fail(node, "expected reference to have a corresponding definition");
    return nullptr;
  }
  return &it->second;
}

// A code block's text and the line feed that ends it. A fenced block's
// lines at the top level are the document's own bytes, followed there by the
// line feed before the closing fence: then the text is a view of the
// document, not a copy.
std::string_view code_with_line_feed(ConversionState& state, std::string_view value) {
  // Compared as integers, because ordering pointers into unrelated blocks is not well defined in
  // C++.
  auto at = reinterpret_cast<std::uintptr_t>(value.data());
  bool in_document = at >= state.document_begin && at < state.document_end;
  // The size test makes sure that the byte after the value is still in the document before it is
  // read. In a 10-byte document a value of 6 bytes at offset 4 has 10 - 4 = 6 bytes left, not more
  // than 6, so it is copied. A value followed by CR LF is copied too, which makes its ending a
  // plain "\n".
  if (!value.empty() && in_document && state.document_end - at > value.size() && value.data()[value.size()] == '\n') {
    return {value.data(), value.size() + 1};
  }
  return state.arena.concat(value, "\n");
}

// pre > code > text; the code element repeats the pre's position.
[[gnu::noinline]] hast::Node* make_code_block(ConversionState& state, const markdown::Node& node, hast::PropertyValue* class_name) {
  hast::Node* pre = element(state, "pre", node);
  hast::Node* code = element(state, "code", node);
  if (class_name) hast::append_property(state.arena, *code, "className", *class_name);
  // Math blocks have their meta left out. The meta string becomes a single entry of the list, even
  // if it contains spaces itself.
  if (node.type == NodeType::Code && node.meta() && !node.meta()->empty()) {
    hast::append_property(state.arena, *code, "meta",
                          hast::PropertyValue::of_space_separated(state.arena, {state.keep(*node.meta())}));
  }
  // No keep() is needed: the text is either a view of the document or a new string in the arena.
  hast::set_only_child(state.arena, *code, hast::make_text(state.arena, code_with_line_feed(state, node.value())));
  hast::set_only_child(state.arena, *pre, code);
  return pre;
}

// A null class name stands for no className at all, which is the case for a code block without a
// language. A block marked "js" gets "language-js"; concat writes that into the arena, so the
// language needs no keep().
[[gnu::noinline]] hast::Node* convert_code(ConversionState& state, const markdown::Node& node) {
  Arena& arena = state.arena;
  if (node.type == NodeType::Math) {
    hast::PropertyValue class_name = hast::PropertyValue::of_space_separated(arena, {"language-math", "math-display"});
    return make_code_block(state, node, &class_name);
  }
  if (node.lang() && !node.lang()->empty()) {
    hast::PropertyValue class_name =
        hast::PropertyValue::of_space_separated(arena, {arena.concat("language-", *node.lang())});
    return make_code_block(state, node, &class_name);
  }
  return make_code_block(state, node, nullptr);
}

// Each line ending (CR LF, LF or CR) becomes one space.
std::string_view join_lines(Arena& arena, std::string_view value) {
  // A value without line endings comes back as it is, not copied, so the caller passes it through
  // keep() first.
  if (!contains_any_of<'\r', '\n'>(value)) return value;
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (c == '\r') {
      // Steps over the LF of a CR LF pair, so that "a\r\nb" becomes "a b" with one space, not two.
      if (i + 1 < value.size() && value[i + 1] == '\n') ++i;
      out.push_back(' ');
    } else if (c == '\n') {
      out.push_back(' ');
    } else {
      out.push_back(c);
    }
  }
  return arena.copy(out);
}

[[gnu::noinline]] hast::Node* make_inline_code(ConversionState& state, const markdown::Node& node) {
  hast::Node* code = element(state, "code", node);
  if (node.type == NodeType::InlineMath) {
    hast::append_property(state.arena, *code, "className",
                          hast::PropertyValue::of_space_separated(state.arena, {"language-math", "math-inline"}));
  }
  // A line of inline code has thousands of these.
  hast::set_only_child(state.arena, *code, hast::make_text(state.arena, join_lines(state.arena, state.keep(node.value()))));
  return code;
}

// An empty text counts as whitespace. A no-break space does not, since none of its UTF-8 bytes are
// in this set.
bool is_whitespace_text(const hast::Node& node) {
  for (char c : node.value()) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\r') return false;
  }
  return true;
}

// A paragraph that holds only JSX and expressions (and whitespace) leaves its
// content in place of itself, so block-level JSX is not wrapped in a "p".
ConversionResult convert_paragraph(ConversionState& state, const markdown::Node& node, const markdown::Node* parent) {
  HastList children = convert_children(state, node);
  bool has_mdx = false;
  bool only_mdx_and_whitespace = true;
  for (const hast::Node* child : children) {
    if (child->kind == hast::NodeKind::MdxJsxElement || child->kind == hast::NodeKind::MdxExpression) {
      has_mdx = true;
    } else if (child->kind != hast::NodeKind::Text || !is_whitespace_text(*child)) {
      // One other child settles the matter. has_mdx may be incomplete after the break, but it no
      // longer counts.
      only_mdx_and_whitespace = false;
      break;
    }
  }
  // A JSX element, a space and an expression come back as three loose nodes, while a paragraph
  // with only whitespace has no MDX and stays a "p". This test precedes the tight-item one, so
  // such a paragraph in a tight item is a Fragment, and convert_tight_item puts a line feed before
  // each of its nodes.
  if (has_mdx && only_mdx_and_whitespace) return ConversionResult::of_fragment(children);
  // The null test matters: outside tight items tight_item is null as well, and a paragraph
  // converted as the root would match it. Comparing with the direct parent keeps the "p" of
  // paragraphs deeper down, such as those in a blockquote inside the item.
  if (parent != nullptr && parent == state.tight_item) return ConversionResult::of_paragraph(children);
  hast::Node* p = element(state, "p", node);
  p->mutable_children() = children;
  return ConversionResult::of(p);
}

[[gnu::noinline]] hast::Node* make_mdx_value_node(ConversionState& state, hast::NodeKind kind, const markdown::Node& node) {
  hast::Node* n = hast::make_node(state.arena, kind);
  n->set_position(node.position);
  n->set_value(state.keep(node.value()));
  if (!node.stops().empty()) hast::mdx_parts(state.arena, *n).stops = copy_stops(state.arena, node.stops());
  return n;
}

hast::Node* make_jsx_element(ConversionState& state, const markdown::Node& node) {
  hast::Node* n = hast::make_node(state.arena, hast::NodeKind::MdxJsxElement);
  n->set_position(node.position);
  hast::MdxParts& parts = hast::mdx_parts(state.arena, *n);
  parts.name = state.keep(node.name());
  // Copied, so that passes changing the HTML tree never reach into the mdast.
  parts.attributes.reserve(state.arena, node.attributes().size());
  for (const markdown::JsxAttribute* attribute : node.attributes()) {
    // The copied struct still refers to the mdast's texts and stops; the assignments below replace
    // them with ones that outlive that tree.
    markdown::JsxAttribute* copy = state.arena.make<markdown::JsxAttribute>(*attribute);
    copy->name = state.keep(attribute->name);
    copy->value = state.keep(attribute->value);
    copy->stops = copy_stops(state.arena, attribute->stops);
    parts.attributes.push_back(state.arena, copy);
  }
  n->mutable_children() = convert_children(state, node);
  return n;
}

[[gnu::noinline]] ConversionResult convert_break(ConversionState& state, const markdown::Node& node) {
  HastList nodes;
  nodes.push_back(state.arena, element(state, "br", node));
  // Not the shared node of make_line_feed, because inline text can be edited in place:
  // make_footnote_item extends a paragraph's last text, and with a shared node that would change
  // every block separator.
  nodes.push_back(state.arena, hast::make_text(state.arena, "\n"));
  return ConversionResult::of_fragment(nodes);
}

[[gnu::noinline]] hast::Node* convert_heading(ConversionState& state, const markdown::Node& node) {
  static constexpr std::string_view kTags[] = {"h1", "h2", "h3", "h4", "h5", "h6"};
  // Depths 1 to 6 use constant names and allocate nothing. Any other depth still gets a name of
  // the same form, so 7 gives "h7".
  std::string_view tag = node.depth >= 1 && node.depth <= 6 ? kTags[node.depth - 1]
                                                           : state.arena.concat("h", decimal(state.arena, node.depth));
  return element_with_children(state, tag, node);
}

// Every node type has its case and there is no default; the return after the switch only covers a
// value outside the enumeration.
ConversionResult convert_kind(ConversionState& state, const markdown::Node& node, const markdown::Node* parent) {
  Arena& arena = state.arena;
  switch (node.type) {
    case NodeType::Root: {
      hast::Node* root = hast::make_root(arena, node.position);
      // Not loose, so line feeds go only between blocks: a, "\n", b. The blockquote below is loose
      // and gets "\n", a, "\n", b, "\n".
      root->mutable_children() = convert_children_wrapped(state, node, false);
      return ConversionResult::of(root);
    }
    case NodeType::Paragraph: return convert_paragraph(state, node, parent);
    case NodeType::Heading: return ConversionResult::of(convert_heading(state, node));
    case NodeType::ThematicBreak: return ConversionResult::of(element(state, "hr", node));
    case NodeType::Blockquote: {
      hast::Node* quote = element(state, "blockquote", node);
      quote->mutable_children() = convert_children_wrapped(state, node, true);
      return ConversionResult::of(quote);
    }
    case NodeType::List: return convert_list(state, node);
    case NodeType::ListItem: return convert_list_item(state, node, parent);
    case NodeType::Code:
    case NodeType::Math: return ConversionResult::of(convert_code(state, node));
    case NodeType::InlineCode:
    case NodeType::InlineMath: return ConversionResult::of(make_inline_code(state, node));
    case NodeType::Text: return ConversionResult::of(make_text(state, node));
    case NodeType::Emphasis: return ConversionResult::of(element_with_children(state, "em", node));
    case NodeType::Strong: return ConversionResult::of(element_with_children(state, "strong", node));
    case NodeType::Delete: return ConversionResult::of(element_with_children(state, "del", node));
    case NodeType::Break: return convert_break(state, node);
    case NodeType::Link: return ConversionResult::of(make_link(state, node, node.url(), node.title()));
    case NodeType::Image: return ConversionResult::of(make_image(state, node, node.url(), node.title()));
    case NodeType::LinkReference: {
      const Definition* definition = find_definition(state, node);
      // The failure is already recorded by find_definition, so returning nothing is enough to
      // unwind.
      if (!definition) return ConversionResult::nothing();
      return ConversionResult::of(make_link(state, node, definition->url, definition->title));
    }
    case NodeType::ImageReference: {
      const Definition* definition = find_definition(state, node);
      if (!definition) return ConversionResult::nothing();
      return ConversionResult::of(make_image(state, node, definition->url, definition->title));
    }
    case NodeType::FootnoteDefinition: return convert_footnote_definition(state, node);
    case NodeType::FootnoteReference: return convert_footnote_reference(state, node);
    case NodeType::Table: return convert_table(state, node);
    case NodeType::TableRow: return convert_table_row(state, node);
    case NodeType::TableCell: return convert_table_cell(state, node);
    // These leave nothing in the output. Raw HTML is dropped, not passed through, and definitions
    // are read separately by collect_definitions.
    case NodeType::Definition:
    case NodeType::Html:
    case NodeType::Yaml:
    case NodeType::Toml: return ConversionResult::nothing();
    case NodeType::MdxjsEsm:
      return ConversionResult::of(make_mdx_value_node(state, hast::NodeKind::MdxjsEsm, node));
    case NodeType::MdxFlowExpression:
    case NodeType::MdxTextExpression:
      return ConversionResult::of(make_mdx_value_node(state, hast::NodeKind::MdxExpression, node));
    case NodeType::MdxJsxFlowElement:
    case NodeType::MdxJsxTextElement: return ConversionResult::of(make_jsx_element(state, node));
  }
  return ConversionResult::nothing();
}

}  // namespace

// The gate for the recursion: handlers need no depth checks of their own as long as they convert
// child nodes through here. The depth is raised only around convert_kind, so siblings all start
// from the same value.
ConversionResult convert_node(ConversionState& state, const markdown::Node& node, const markdown::Node* parent) {
  if (state.failed()) return ConversionResult::nothing();
  if (state.depth >= kMaxConversionDepth || !state.stack.has_room()) {
    state.fail(node, "expected the Markdown tree to nest less deeply");
    return ConversionResult::nothing();
  }
  ++state.depth;
  ConversionResult result = convert_kind(state, node, parent);
  --state.depth;
  return result;
}

}  // namespace mdast_util_to_hast_detail

// `root` may be any node, not just a Root. Pass `tree_arena` when the mdast tree is released
// before the result; kept texts are then copied unless they view `document`, which has to outlive
// the result.
Result<hast::Node*> mdast_util_to_hast(const markdown::Node& root, Arena& arena, const StackGuard& stack,
                                       const Arena* tree_arena, std::string_view document) {
  using mdast_util_to_hast_detail::ConversionResult;
  mdast_util_to_hast_detail::ConversionState state(arena, stack, tree_arena, document);
  state.tree = &root;
  ConversionResult converted = mdast_util_to_hast_detail::convert_node(state, root, nullptr);
  if (state.failed()) return *state.error;

  hast::Node* tree = nullptr;
  // A Root is used as it is, and any other single node is returned bare if there are no footnotes.
  // Everything else gets a new root: a lone break gives a root with br and "\n", and a lone
  // footnote reference needs one to hold both its sup and the section.
  if (converted.kind == ConversionResult::Kind::Node && converted.node->kind == hast::NodeKind::Root) {
    tree = converted.node;
  } else if (converted.kind == ConversionResult::Kind::Node && state.footnote_calls.empty()) {
    return converted.node;
  } else {
    tree = hast::make_root(arena);
    mdast_util_to_hast_detail::append_result(arena, tree->mutable_children(), converted);
  }

  if (!state.footnote_calls.empty()) {
    hast::Node* section = mdast_util_to_hast_detail::build_footnote_section(state);
    // Checked again because a footnote reference without a definition is only discovered while the
    // section is built.
    if (state.failed()) return *state.error;
    tree->mutable_children().push_back(arena, mdast_util_to_hast_detail::make_line_feed(state));
    tree->mutable_children().push_back(arena, section);
    tree->mutable_children().push_back(arena, mdast_util_to_hast_detail::make_line_feed(state));
  }
  return tree;
}

}  // namespace vellum
