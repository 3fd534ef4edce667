// Flow lines made of JSX tags and brace expressions, and the same two in text.
#include "mdx.h"
#include "mdx_expression.h"
#include "mdx_jsx_tag.h"

namespace vellum::markdown {

namespace {

Position span_position(const ParseContext& context, const MdxInput& input, std::size_t start, std::size_t end) {
  return Position{mdx_point(context, input, start), mdx_point(context, input, end)};
}

Node* expression_node(ParseContext& context, const MdxInput& input, std::size_t open, const MdxBraces& braces,
                      bool flow) {
  Node* node = context.arena.make<Node>();
  node->type = flow ? NodeType::MdxFlowExpression : NodeType::MdxTextExpression;
  // The position takes in both braces while the value leaves them out: for `{a}` at offset 0 it
  // runs from 0 to 3 and the value is `a`.
  node->position = span_position(context, input, open, braces.end);
  node->set_value(braces.value);
  mutable_stops(context.arena, *node) = braces.stops;
  return node;
}

bool is_space_tab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

// Makes a separate node for each tag; opening and closing tags are not paired here. The mark is
// stored in depth, so on these nodes that field holds an MdxTagMark and not a level.
Node* mdx_tag_node(ParseContext& context, const MdxInput& input, const MdxTag& tag, bool flow) {
  Node* node = context.arena.make<Node>();
  node->type = flow ? NodeType::MdxJsxFlowElement : NodeType::MdxJsxTextElement;
  node->position = span_position(context, input, tag.start, tag.end);
  set_name(context.arena, *node, tag.name);
  mutable_attributes(context.arena, *node) = tag.attributes;
  MdxTagMark mark = tag.kind == MdxTag::Kind::Open    ? MdxTagMark::Opening
                    : tag.kind == MdxTag::Kind::Close ? MdxTagMark::Closing
                                                      : MdxTagMark::Element;
  node->depth = static_cast<std::uint8_t>(mark);
  return node;
}

// Takes tags and expressions one after another until a line ends right after one, which makes the
// run flow. For `<a> {b}` at the end of a line the loop runs twice and gives two nodes; for `<a>
// b` the second round meets `b` and breaks.
MdxFlowResult mdx_scan_flow(ParseContext& context, const MdxContainer* containers, std::size_t container_count,
                            std::size_t start, std::size_t line) {
  MdxFlowResult result;
  const Constructs& constructs = context.settings.constructs;
  MdxInput input;
  input.text = context.document;
  input.flow = true;
  input.containers = containers;
  input.container_count = container_count;
  input.unlimited_indent = !constructs.code_indented;
  input.line_hint = line;

  std::string_view text = context.document;
  std::size_t pos = start;
  while (pos < text.size() && is_space_tab(text[pos])) ++pos;
  // Starts past the leading whitespace and then follows the end of each construct, so it also
  // tells how far the scan got when the line turns out not to be flow.
  result.covered = pos;
  while (true) {
    char c = pos < text.size() ? text[pos] : '\0';
    if (c == '<' && constructs.mdx_jsx_flow) {
      MdxTag tag;
      if (!mdx_scan_jsx_tag(context, input, pos, tag)) {
        result.kind = MdxFlowResult::Kind::Failed;
        return result;
      }
      result.nodes.push_back(context.arena, mdx_tag_node(context, input, tag, true));
      pos = tag.end;
    } else if (c == '{' && constructs.mdx_expression_flow) {
      MdxBraces braces;
      if (!mdx_scan_braces(context, input, pos, braces)) {
        result.kind = MdxFlowResult::Kind::Failed;
        return result;
      }
      result.nodes.push_back(context.arena, expression_node(context, input, pos, braces, true));
      pos = braces.end;
    } else {
      break;
    }
    result.covered = pos;
    while (pos < text.size() && is_space_tab(text[pos])) ++pos;
    if (pos >= text.size() || line_ending_length(text, pos) > 0) {
      result.kind = MdxFlowResult::Kind::Flow;
      // At the end of the text the length is 0 and resume equals the text size; otherwise it is
      // the start of the next line.
      result.resume = pos + line_ending_length(text, pos);
      return result;
    }
  }
  // Other content shares the line, which is no error: the nodes are dropped, the kind keeps its
  // default and no diagnostic is recorded, unlike on the Failed paths.
  result.nodes.clear();
  return result;
}

// Scans at most one construct, the one that starts at offset. When the character there opens none,
// or its construct is switched off, the default result comes back. The end it reports is an offset
// into the leaf's content, not into the document.
MdxTextResult mdx_scan_text(ParseContext& context, InlineSource source, std::size_t offset,
                            const std::vector<std::uint32_t>* lazy_lines) {
  MdxTextResult result;
  if (offset >= source.text.size()) return result;
  const Constructs& constructs = context.settings.constructs;
  MdxInput input;
  input.text = source.text;
  input.flow = false;
  input.stops = source.stops;
  input.stop_count = source.stop_count;
  input.lazy_lines = lazy_lines;
  char c = source.text[offset];
  if (c == '<' && constructs.mdx_jsx_text) {
    MdxTag tag;
    if (!mdx_scan_jsx_tag(context, input, offset, tag)) {
      result.kind = MdxTextResult::Kind::Failed;
      return result;
    }
    result.kind = MdxTextResult::Kind::Node;
    result.node = mdx_tag_node(context, input, tag, false);
    result.end = tag.end;
  } else if (c == '{' && constructs.mdx_expression_text) {
    MdxBraces braces;
    if (!mdx_scan_braces(context, input, offset, braces)) {
      result.kind = MdxTextResult::Kind::Failed;
      return result;
    }
    result.kind = MdxTextResult::Kind::Node;
    result.node = expression_node(context, input, offset, braces, false);
    result.end = braces.end;
  }
  return result;
}

}  // namespace vellum::markdown
