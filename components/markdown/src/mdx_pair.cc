// Pairs opening and closing JSX tags into elements, level by level: a tag can
// only close an element opened among its siblings, so an element never
// straddles the edge of a paragraph, emphasis, block quote or list item.
#include <string>
#include <vector>

#include "mdx.h"

namespace vellum::markdown {

namespace {

constexpr std::string_view kMismatch = " (mdx-jsx:end-tag-mismatch)";

// How the messages name the construct an element may not straddle.
std::string_view construct_name(NodeType type) {
  switch (type) {
    case NodeType::Root: return "root";
    case NodeType::Paragraph: return "paragraph";
    case NodeType::Heading: return "heading";
    case NodeType::Blockquote: return "blockquote";
    case NodeType::List: return "list";
    case NodeType::ListItem: return "listItem";
    case NodeType::Emphasis: return "emphasis";
    case NodeType::Strong: return "strong";
    case NodeType::Delete: return "delete";
    case NodeType::Link: return "link";
    case NodeType::LinkReference: return "linkReference";
    case NodeType::FootnoteDefinition: return "footnoteDefinition";
    case NodeType::Table: return "table";
    case NodeType::TableRow: return "tableRow";
    case NodeType::TableCell: return "tableCell";
    case NodeType::MdxJsxFlowElement: return "mdxJsxFlowElement";
    case NodeType::MdxJsxTextElement: return "mdxJsxTextElement";
    default: return "node";
  }
}

// An absent name reads as an empty view here, so the messages show a fragment as a pair of
// backticks with nothing between them.
std::string_view tag_name(const Node* node) { return node->name() ? *node->name() : std::string_view(); }

// Presence is compared as well as text, since tag_name gives the same empty view for an absent
// name and an empty one.
bool same_name(const Node* a, const Node* b) {
  return a->name().has_value() == b->name().has_value() && tag_name(a) == tag_name(b);
}

// Pairs the tags of one tree in place. The stack of open elements is local to each call of pair,
// so a closing tag in a nested parent can't reach an element opened outside it; only the context,
// with its arena, line index and error, is shared between the levels.
class Pairer {
 public:
  explicit Pairer(ParseContext& context) : context_(context) {}

  // Pairs the tags among parent's children; parent is at depth. outer is the
  // innermost element still open around parent (for the interleaving message).
  bool pair(Node* parent, std::uint32_t depth, const Node* outer) {
    struct Open {
      Node* element;
      ArenaVector<Node*> siblings;  // the list the element goes into once closed
    };
    std::span<Node* const> children = parent->children();
    bool has_tags = false;
    // One unpaired mark among the children is enough to take the slower path below, which rebuilds
    // the child list.
    for (Node* child : children) has_tags = has_tags || mdx_tag_mark(child) != MdxTagMark::Element;
    if (!has_tags) {
      // Nearly every parent: nothing to pair here, and its children stay as they are.
      for (Node* child : children) {
        if (child->children().empty()) continue;
        if (depth + 1 > kMaxTreeDepth) return too_deep(child);
        if (!pair(child, depth + 1, outer)) return false;
      }
      return true;
    }
    std::vector<Open> stack;
    // The finished children of the innermost open element, or of parent itself while the stack is
    // empty. For a, <b>, c, </b>, d it holds [a], is set aside at <b>, holds [c], becomes [a, b]
    // at </b>, and ends as [a, b, d].
    ArenaVector<Node*> out;
    for (Node* child : children) {
      MdxTagMark mark = mdx_tag_mark(child);
      if (mark == MdxTagMark::Opening) {
        // Elements still open count as levels although the tree doesn't show them yet: with parent
        // at depth 2 and one element open, this tag's element lands at 2 + 1 + 1 = 4.
        if (depth + stack.size() + 1 > kMaxTreeDepth) return too_deep(child);
        stack.push_back({child, out});
        out = ArenaVector<Node*>();
        continue;
      }
      if (mark == MdxTagMark::Closing) {
        // Nothing is open at this level. If an element is open further out, the tag was probably
        // meant for it, and the message names the construct that lies between them.
        if (stack.empty()) {
          if (outer != nullptr) {
            return fail(child->position,
                        "Expected the closing tag `" + std::string(tag_name(outer)) + "` either before the start of `" +
                            std::string(construct_name(parent->type)) + "` (" + point_text(parent->position.start) +
                            "), or another opening tag after that start" + std::string(kMismatch));
          }
          return fail(child->position,
                      "Unexpected closing slash `/` in tag, expected an open tag first "
                      "(mdx-jsx:unexpected-closing-slash)");
        }
        Node* open = stack.back().element;
        // Only the innermost open element may be closed, so <a><b></a> fails at </a> and names b.
        if (!same_name(open, child)) {
          return fail(child->position, "Unexpected closing tag `" + std::string(tag_name(child)) +
                                                 "`, expected corresponding closing tag for `" +
                                                 std::string(tag_name(open)) + "` (" +
                                                 point_text(open->position.start) + ")" + std::string(kMismatch));
        }
        // The opening tag's node becomes the element, taking over the collected children and
        // stretching to the end of the closing tag. The closing tag's own node is pushed to no
        // list and so drops out of the tree.
        open->mutable_children().assign(context_.arena, {out.data(), out.size()});
        open->position.end = child->position.end;
        // On these nodes the depth field carries the tag mark, not the nesting level that pair
        // counts.
        open->depth = static_cast<std::uint8_t>(MdxTagMark::Element);
        // The saved list must be taken back before pop_back destroys the entry that holds it.
        out = stack.back().siblings;
        out.push_back(context_.arena, open);
        stack.pop_back();
        continue;
      }
      if (!child->children().empty()) {
        std::uint32_t child_depth = depth + static_cast<std::uint32_t>(stack.size()) + 1;
        if (child_depth > kMaxTreeDepth) return too_deep(child);
        // The innermost element open here becomes outer for the child; without one, the outer
        // received from above is passed on.
        if (!pair(child, child_depth, stack.empty() ? outer : stack.back().element)) return false;
      }
      out.push_back(context_.arena, child);
    }
    // Of several unclosed elements only the innermost is reported, placed at the end of parent,
    // where its closing tag was due at the latest.
    if (!stack.empty()) {
      Node* open = stack.back().element;
      std::string message = "Expected a closing tag for `" + std::string(tag_name(open)) + "` (" +
                            point_text(open->position.start) + ")";
      if (parent->type != NodeType::Root) {
        message += " before the end of `" + std::string(construct_name(parent->type)) + "`";
      }
      return fail(parent->position.end, message + std::string(kMismatch));
    }
    // Reached only when each tag at this level found its partner; after a failure parent keeps its
    // old list, though elements closed earlier have already changed.
    parent->mutable_children().assign(context_.arena, {out.data(), out.size()});
    return true;
  }

 private:
  // The line and column of a node's place, which the tree keeps as an offset.
  std::string point_text(Offset place) const {
    Point point = context_.lines.point(place.offset).value_or(Point{});
    return std::to_string(point.line) + ":" + std::to_string(point.column);
  }

  bool fail(Offset place, std::string message) { return fail(Extent{place, place}, std::move(message)); }
  bool fail(const Extent& place, std::string message) {
    // The first failure is kept and later ones are dropped. The result is false in either case, so
    // callers can return it directly.
    if (!context_.error) context_.error = diagnostic_at(std::move(message), place.start.offset, place.end.offset);
    return false;
  }

  bool too_deep(const Node* node) {
    return fail(node->position.start, "Unexpected nesting deeper than " + std::to_string(kMaxTreeDepth) +
                                          " levels of elements and containers, expected a flatter document");
  }

  ParseContext& context_;
};

}  // namespace

// Starts at the root with depth 0 and no outer element. After a false result the context holds an
// error.
bool mdx_pair_tags(ParseContext& context, Node* root) {
  Pairer pairer(context);
  return pairer.pair(root, 0, nullptr);
}

}  // namespace vellum::markdown
