// The MDX constructs as the block and inline parsers see them: import/export
// blocks, flow lines made of JSX tags and brace expressions, the same two in
// running text, and the pass that pairs opening and closing tags into elements.
//
// Tags are first put into the tree as separate nodes (an element node whose
// `depth` field marks it as an opening or a closing tag) wherever they occur;
// mdx_pair_tags then turns each matching pair with the nodes between them into
// one element, and reports the mismatches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "inline.h"
#include "markdown/mdast.h"
#include "mdx_input.h"

namespace vellum::markdown {

// Marks of tag nodes before pairing, kept in Node::depth (unused by elements).
enum class MdxTagMark : std::uint8_t { Element = 0, Opening = 1, Closing = 2 };

inline MdxTagMark mdx_tag_mark(const Node* node) {
  if (node->type != NodeType::MdxJsxFlowElement && node->type != NodeType::MdxJsxTextElement) {
    return MdxTagMark::Element;
  }
  return static_cast<MdxTagMark>(node->depth);
}

// ---------------------------------------------------------------- ESM

// Whether the line at line_start opens an import/export block: "import" or
// "export" followed by a space, a tab or the line's end.
bool mdx_starts_esm(std::string_view document, std::size_t line_start);

struct MdxEsmResult {
  Node* node = nullptr;  // null: the parse failed (context.error is set)
  std::size_t resume = 0;  // where block parsing goes on: the start of the line after the block
};

// Collects the block that starts at line_start (top level only) and runs it
// through settings.esm_check.
MdxEsmResult mdx_scan_esm(ParseContext& context, std::size_t line_start);

// ---------------------------------------------------------------- flow

struct MdxFlowResult {
  enum class Kind : std::uint8_t {
    NotFlow,  // the line is not made of tags and expressions alone: parse it as usual
    Flow,     // nodes hold the tags and expressions; block parsing goes on at resume
    Failed,   // context.error is set
  };
  Kind kind = Kind::NotFlow;
  ArenaVector<Node*> nodes;
  std::size_t resume = 0;
  // NotFlow: how far the attempt read. Lines that start before this offset lie
  // inside a tag or expression of the text and need not be tried again.
  std::size_t covered = 0;
};

// Tries the line whose content (after the container prefixes) starts at start.
// containers are the open containers, innermost last; their prefixes must
// continue every further line a tag or expression spans. line is the line
// start lies on (1-based), which spares the search for the nodes' points; 0
// when not known.
MdxFlowResult mdx_scan_flow(ParseContext& context, const MdxContainer* containers, std::size_t container_count,
                            std::size_t start, std::size_t line = 0);

// ---------------------------------------------------------------- text

struct MdxTextResult {
  enum class Kind : std::uint8_t { None, Node, Failed };
  Kind kind = Kind::None;
  Node* node = nullptr;
  std::size_t end = 0;  // content offset just past the construct
};

// Tries a tag ("<") or an expression ("{") at offset of a leaf's content.
// lazy_lines: sorted document offsets where lazy continuation lines of the
// leaf start (may be null).
MdxTextResult mdx_scan_text(ParseContext& context, InlineSource source, std::size_t offset,
                            const std::vector<std::uint32_t>* lazy_lines);

// ---------------------------------------------------------------- pairing

// Pairs the tag nodes of the whole tree into elements. False on a mismatch
// (context.error is set). depth of root is 0.
bool mdx_pair_tags(ParseContext& context, Node* root);

// The node for a scanned tag.
struct MdxTag;
Node* mdx_tag_node(ParseContext& context, const MdxInput& input, const MdxTag& tag, bool flow);

}  // namespace vellum::markdown
