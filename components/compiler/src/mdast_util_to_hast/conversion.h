// Shared by the node handlers: the state of one conversion and the traversal.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "hast/hast.h"
#include "markdown/mdast.h"
#include "utils/arena.h"
#include "utils/stack_guard.h"
#include "utils/diagnostic.h"

namespace vellum::mdast_util_to_hast_detail {

using HastList = ArenaVector<hast::Node*>;

struct Definition {
  std::string_view url;
  std::optional<std::string_view> title;
};

struct FootnoteDefinition {
  std::string_view identifier;
  HastList content;
};

struct FootnoteCall {
  std::string_view identifier;
  std::uint32_t count = 0;
  const markdown::Node* first_reference = nullptr;  // for the place of an error
};

struct ConversionState {
  ConversionState(Arena& a, const StackGuard& s, const Arena* source_arena = nullptr,
                  std::string_view document_text = {})
      : arena(a),
        stack(s),
        source(source_arena),
        document_begin(reinterpret_cast<std::uintptr_t>(document_text.data())),
        document_end(document_begin + document_text.size()) {}
  Arena& arena;
  const StackGuard& stack;
  // The mdast tree's arena when it is released after the conversion: a text
  // the hast tree takes from the mdast tree goes through keep().
  const Arena* source;
  // The document, which outlives both trees: most texts view it, and are
  // known to be views without searching the arena's blocks.
  std::uintptr_t document_begin;
  std::uintptr_t document_end;
  hast::Node* line_feed = nullptr;  // made by make_line_feed() on first use
  // The last link made with an href alone: the next to the same target
  // shares its pairs (a page links to one target many times in a row).
  hast::Node* last_link = nullptr;
  // The tight list item whose children are being converted: its own
  // paragraphs come back as their content (ConversionResult::Paragraph),
  // shown without a "p" that would be made only to be unwrapped.
  const markdown::Node* tight_item = nullptr;

  std::string_view keep(std::string_view text) const {
    if (source == nullptr || text.empty()) return text;
    auto at = reinterpret_cast<std::uintptr_t>(text.data());
    if (at >= document_begin && at < document_end) return text;
    return source->contains(text.data()) ? arena.copy(text) : text;
  }
  std::optional<std::string_view> keep(std::optional<std::string_view> text) const {
    if (text) return keep(*text);
    return text;
  }

  // Looked up by identifier; the first definition in document order wins.
  // Collected from the whole tree when a reference first needs them.
  std::unordered_map<std::string_view, Definition> definitions;
  const markdown::Node* tree = nullptr;
  bool definitions_collected = false;

  // In conversion order; the index maps an identifier to its first entry.
  std::vector<FootnoteDefinition> footnote_definitions;
  std::unordered_map<std::string_view, std::size_t> footnote_definition_index;

  // One per distinct identifier, in order of first reference; index + 1 is the
  // footnote's number.
  std::vector<FootnoteCall> footnote_calls;
  std::unordered_map<std::string_view, std::size_t> footnote_call_index;

  // Set once on an internal error; every handler then returns nothing so the
  // conversion unwinds without further work.
  std::optional<Diagnostic> error;
  std::uint32_t depth = 0;
  // Empty cells added to short table rows so far (bounded, see tables.cc).
  std::size_t padding_cells = 0;

  bool failed() const { return error.has_value(); }
  // Records the first error only, placed at the node.
  void fail(const markdown::Node& node, std::string_view message);
};

struct ConversionResult {
  // Paragraph: the children of a tight item's paragraph, in fragment.
  enum class Kind : std::uint8_t { Nothing, Node, Fragment, Paragraph };
  Kind kind = Kind::Nothing;
  hast::Node* node = nullptr;
  HastList fragment;

  static ConversionResult nothing() { return {}; }
  static ConversionResult of(hast::Node* n) { return {Kind::Node, n, {}}; }
  static ConversionResult of_fragment(HastList nodes) { return {Kind::Fragment, nullptr, nodes}; }
  static ConversionResult of_paragraph(HastList content) { return {Kind::Paragraph, nullptr, content}; }
};

// parent is null for the root.
ConversionResult convert_node(ConversionState& state, const markdown::Node& node, const markdown::Node* parent);
// The hast text of an mdast text.
hast::Node* make_text(ConversionState& state, const markdown::Node& node);
// The converted children of node, concatenated in order.
HastList convert_children(ConversionState& state, const markdown::Node& node);
void append_result(Arena& arena, HastList& list, const ConversionResult& result);

// Loose: "\n" first and (when not empty) last; always "\n" between two nodes.
HastList wrap_lines(ConversionState& state, const HastList& nodes, bool loose);

// The same list built as the nodes come, for a parent whose converted
// children would otherwise be a list of their own, copied once wrapped.
class WrappedList {
 public:
  // Room for `expected` nodes and the line feeds between them.
  WrappedList(ConversionState& state, std::size_t expected, bool loose);
  void add(hast::Node* node) {
    if (added_) list_.push_back(arena_, line_feed_);
    list_.push_back(arena_, node);
    added_ = true;
  }
  void add(const ConversionResult& result);
  HastList finish() {
    if (loose_ && added_) list_.push_back(arena_, line_feed_);
    return list_;
  }

 private:
  Arena& arena_;
  hast::Node* line_feed_;
  HastList list_;
  bool loose_;
  bool added_ = false;
};

// convert_children, wrapped as wrap_lines does.
HastList convert_children_wrapped(ConversionState& state, const markdown::Node& node, bool loose);

// The "\n" text between blocks: one node for every place of the tree, as
// nothing changes a block separator and a page of small blocks has one per
// block. (A line break's "\n", inside inline content, is a node of its own.)
hast::Node* make_line_feed(ConversionState& state);
std::string_view decimal(Arena& arena, std::uint64_t number);
bool is_element(const hast::Node* node, std::string_view tag_name);

// Conversions that depend on more than the node itself, reached through
// convert_node.
ConversionResult convert_list(ConversionState& state, const markdown::Node& node);
ConversionResult convert_list_item(ConversionState& state, const markdown::Node& node, const markdown::Node* parent);
ConversionResult convert_table(ConversionState& state, const markdown::Node& node);
ConversionResult convert_table_row(ConversionState& state, const markdown::Node& node);
ConversionResult convert_table_cell(ConversionState& state, const markdown::Node& node);
ConversionResult convert_footnote_definition(ConversionState& state, const markdown::Node& node);
ConversionResult convert_footnote_reference(ConversionState& state, const markdown::Node& node);
// The section listing every referenced footnote; null after an internal error.
hast::Node* build_footnote_section(ConversionState& state);

}  // namespace vellum::mdast_util_to_hast_detail
