/*
 * Walks the children of an mdast node and gathers what convert_node gives for each into one flat
 * list, with or without line feeds between the entries. Errors travel through the shared state: a
 * loop stops at the first child that fails and returns the part built so far, so a returned list
 * is complete only while state.failed() is false.
 */
#include <charconv>

#include "mdast_util_to_hast/conversion.h"

namespace vellum::mdast_util_to_hast_detail {

// The first error wins. Later calls are ignored, so the message keeps the place where the
// conversion first went wrong while the callers unwind.
void ConversionState::fail(const markdown::Node& node, std::string_view message) {
  if (error) return;
  error = diagnostic_at(std::string(message), node.position.start.offset, node.position.end.offset);
}

void append_result(Arena& arena, HastList& list, const ConversionResult& result) {
  switch (result.kind) {
    case ConversionResult::Kind::Nothing: break;
    case ConversionResult::Kind::Node: list.push_back(arena, result.node); break;
    case ConversionResult::Kind::Fragment:
    case ConversionResult::Kind::Paragraph:  // only a tight item asks for these, and takes them itself
      for (hast::Node* n : result.fragment) list.push_back(arena, n);
      break;
  }
}

hast::Node* make_text(ConversionState& state, const markdown::Node& node) {
  return hast::make_text(state.arena, state.keep(node.value()), node.position);
}

WrappedList::WrappedList(ConversionState& state, std::size_t expected, bool loose)
    : arena_(state.arena), line_feed_(make_line_feed(state)), loose_(loose) {
  // Room for a line feed beside each child and one more at the end: 3 children reserve 7 slots. A
  // child that gives a fragment can need more.
  list_.reserve(arena_, expected * 2 + 1);
  if (loose_) list_.push_back(arena_, line_feed_);
}

void WrappedList::add(const ConversionResult& result) {
  switch (result.kind) {
    case ConversionResult::Kind::Nothing: break;
    case ConversionResult::Kind::Node: add(result.node); break;
    case ConversionResult::Kind::Fragment:
    case ConversionResult::Kind::Paragraph:
      for (hast::Node* n : result.fragment) add(n);
      break;
  }
}

HastList convert_children_wrapped(ConversionState& state, const markdown::Node& node, bool loose) {
  WrappedList out(state, node.children().size(), loose);
  if (state.failed()) return out.finish();
  for (const markdown::Node* child : node.children()) {
    if (child->type == markdown::NodeType::Text) {
      out.add(make_text(state, *child));
      continue;
    }
    out.add(convert_node(state, *child, &node));
    if (state.failed()) break;
  }
  return out.finish();
}

HastList convert_children(ConversionState& state, const markdown::Node& node) {
  HastList out;
  if (node.children().empty() || state.failed()) return out;
  out.reserve(state.arena, node.children().size());
  for (const markdown::Node* child : node.children()) {
    // Texts, most of the nodes, are leaves: no depth to check, nothing to fail.
    if (child->type == markdown::NodeType::Text) {
      out.push_back(state.arena, make_text(state, *child));
      continue;
    }
    ConversionResult result = convert_node(state, *child, &node);
    if (result.kind == ConversionResult::Kind::Node) out.push_back(state.arena, result.node);
    else append_result(state.arena, out, result);
    if (state.failed()) break;
  }
  return out;
}

// Made on first use and then shared: the same node stands at many places in the tree, so changing
// it in place would change every line break.
hast::Node* make_line_feed(ConversionState& state) {
  if (state.line_feed == nullptr) state.line_feed = hast::make_text(state.arena, "\n");
  return state.line_feed;
}

// Two nodes a and b become "\n a \n b \n" when loose and "a \n b" otherwise. An empty loose list
// gives a single line feed, not two.
HastList wrap_lines(ConversionState& state, const HastList& nodes, bool loose) {
  Arena& arena = state.arena;
  hast::Node* line_feed = make_line_feed(state);
  HastList out;
  out.reserve(arena, nodes.size() * 2 + 1);
  if (loose) out.push_back(arena, line_feed);
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (i) out.push_back(arena, line_feed);
    out.push_back(arena, nodes[i]);
  }
  if (loose && !nodes.empty()) out.push_back(arena, line_feed);
  return out;
}

std::string_view decimal(Arena& arena, std::uint64_t number) {
  // The largest 64-bit number has 20 digits, so to_chars cannot run out of room here. The buffer
  // dies with the call, hence the copy into the arena.
  char buffer[24];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
  return arena.copy(std::string_view(buffer, static_cast<std::size_t>(end - buffer)));
}

bool is_element(const hast::Node* node, std::string_view tag_name) {
  return node && node->kind == hast::NodeKind::Element && node->tag_name() == tag_name;
}

}  // namespace vellum::mdast_util_to_hast_detail
