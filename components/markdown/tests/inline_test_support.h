// Test support for the inline parser: drives parse_definitions and parse_inlines
// over a document made of paragraphs separated by blank lines (no other block
// syntax), and dumps the resulting tree (render_html renders it).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "inline.h"
#include "markdown/line_index.h"
#include "markdown/mdast.h"
#include "markdown/parse.h"
#include "utils/arena.h"

namespace vellum::markdown::testing {

// Only these four flags are set, and everything else keeps the ParseSettings defaults. The harness
// and dump_inlines both use this as their default argument, so a change here reaches each test
// that passes no settings.
inline ParseSettings gfm_settings() {
  ParseSettings s;
  s.constructs.gfm_autolink_literal = true;
  s.constructs.gfm_strikethrough = true;
  s.constructs.gfm_label_start_footnote = true;
  s.constructs.gfm_footnote_definition = true;
  return s;
}

// Owns the document, the arena and the per-paragraph buffers behind a parse. The tree that parse()
// returns is allocated in arena_, so its nodes may be used only while the harness is alive.
class InlineHarness {
 public:
  // depth is the depth given to the root, not to the paragraphs: parse() hands parse_inlines depth
  // + 1. Passing kMaxTreeDepth - 4 therefore puts paragraphs at kMaxTreeDepth - 3.
  explicit InlineHarness(std::string document, ParseSettings settings = gfm_settings(), std::uint32_t depth = 0)
      : document_(std::move(document)),
        settings_(std::move(settings)),
        lines_(document_),
        context_{settings_, arena_, document_, lines_, {}, {}, {}},
        depth_(depth) {}

  // Mutable so that a test can seed definitions or footnotes before it calls parse(), which uses
  // this same context.
  ParseContext& context() { return context_; }
  Arena& arena() { return arena_; }
  const LineIndex& lines() const { return lines_; }

  // Declares a footnote definition label (normally the block parser's job).
  void add_footnote(std::string_view label) {
    // The node is reachable only through the context's map and is never attached to the root, so
    // it doesn't appear in dumps. The key is the normalized identifier, not the label as written.
    // Call this before parse(), because the inline pass runs inside it.
    Node* node = arena_.make<Node>();
    node->type = NodeType::FootnoteDefinition;
    set_label(arena_, *node, arena_.copy(label));
    set_identifier(arena_, *node, normalize_label(arena_, label));
    context_.footnote_definitions.emplace(node->identifier(), node);
  }

  // Paragraphs are runs of non-blank lines; each line loses up to three leading
  // spaces, the paragraph its final whitespace. Definitions are collected from all
  // paragraphs before any inline content is parsed, as the block parser does.
  Node* parse() {
    Node* root = arena_.make<Node>();
    root->type = NodeType::Root;
    // Carries one paragraph from the first pass to the second. The pointers refer to strings and
    // vectors owned by texts_ and stops_.
    struct Leaf {
      Node* paragraph;
      std::string* text;
      std::vector<Stop>* stops;
      std::size_t skip;
    };
    std::vector<Leaf> leaves;
    std::size_t pos = 0;
    const std::string& doc = document_;
    while (pos < doc.size()) {
      std::size_t line_end = doc.find('\n', pos);
      if (line_end == std::string::npos) line_end = doc.size();
      std::string_view line(doc.data() + pos, line_end - pos);
      if (line.find_first_not_of(" \t") == std::string_view::npos) {
        pos = line_end + 1;
        continue;
      }
      texts_.push_back(std::make_unique<std::string>());
      stops_.push_back(std::make_unique<std::vector<Stop>>());
      std::string& text = *texts_.back();
      std::vector<Stop>& stops = *stops_.back();
      std::size_t start = pos;
      while (pos < doc.size()) {
        line_end = doc.find('\n', pos);
        if (line_end == std::string::npos) line_end = doc.size();
        line = std::string_view(doc.data() + pos, line_end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);  // CRLF documents
        if (line.find_first_not_of(" \t") == std::string_view::npos) break;
        // Counts the leading spaces and tabs so that both the text and the recorded document
        // offset start at the first kept byte.
        std::size_t indent = 0;
        while (indent < line.size() && (line[indent] == ' ' || line[indent] == '\t')) ++indent;
        // The newline must go in before the stop is recorded, so that the stop points at the
        // line's first byte. For "ab\n  cd" the text is "ab\ncd" and the stops are {0, 0} and {3,
        // 5}.
        if (!text.empty()) text.push_back('\n');
        stops.push_back({static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(pos + indent)});
        // Trailing spaces stay on inner lines, where Markdown can read them as a hard break. Only
        // those at the paragraph's end are trimmed, after the loop.
        text.append(line.substr(indent));
        // After a last line without a newline this is one past doc.size(), which ends both loops.
        pos = line_end + 1;
      }
      while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
      Node* paragraph = arena_.make<Node>();
      paragraph->type = NodeType::Paragraph;
      (void)start;
      InlineSource source{text, stops.data(), stops.size()};
      // The result is used below as the number of leading bytes of text that definitions took up.
      std::size_t skip = parse_definitions(context_, source, *root);
      leaves.push_back({paragraph, &text, &stops, skip});
    }
    // Definitions first, then the inline content of each remaining paragraph.
    for (Leaf& leaf : leaves) {
      // A paragraph made up only of definitions has nothing left and gets no node in the tree.
      if (leaf.skip >= leaf.text->size()) continue;
      std::string_view rest = std::string_view(*leaf.text).substr(leaf.skip);
      // Shift the stops so that offset 0 is the first byte after the definitions.
      auto* shifted = arena_.allocate_array<Stop>(leaf.stops->size());
      std::size_t count = 0;
      for (std::size_t i = 0; i < leaf.stops->size(); ++i) {
        Stop s = (*leaf.stops)[i];
        // The last line has no following stop, so size() + 1 stands in. As skip is less than
        // size() here, the last stop is always kept.
        std::size_t next_value = i + 1 < leaf.stops->size() ? (*leaf.stops)[i + 1].value_offset : leaf.text->size() + 1;
        // This line lies wholly within the definitions, so its stop is dropped.
        if (next_value <= leaf.skip) continue;
        // The remaining text starts inside this line, so the stop moves forward in the document by
        // the same distance. With skip 3, {0, 10} becomes {0, 13}.
        if (s.value_offset < leaf.skip) {
          s.document_offset += static_cast<std::uint32_t>(leaf.skip - s.value_offset);
          s.value_offset = 0;
        } else {
          s.value_offset -= static_cast<std::uint32_t>(leaf.skip);
        }
        shifted[count++] = s;
      }
      parse_inlines(context_, leaf.paragraph, InlineSource{rest, shifted, count}, depth_ + 1);
      root->mutable_children().push_back(arena_, leaf.paragraph);
    }
    return root;
  }

 private:
  std::string document_;
  ParseSettings settings_;
  Arena arena_;
  LineIndex lines_;
  // Members are initialized in declaration order, and this one is built from the four above it, so
  // they must stay ahead of it.
  ParseContext context_;
  std::uint32_t depth_;
  // Held by pointer because parse() keeps the addresses of earlier strings while this vector
  // grows. Storing the strings directly would let a reallocation move them.
  std::vector<std::unique_ptr<std::string>> texts_;
  std::vector<std::unique_ptr<std::vector<Stop>>> stops_;
};

// A compact dump: text"a", emphasis(text"b"), link[url](...), etc.
inline void dump_into(const Node* node, std::string& out) {
  // Cases that return are printed as leaves. Those that break go on to print their children in
  // parentheses, so a paragraph holding emphasis and text gives p(em(text"a") text" b").
  switch (node->type) {
    case NodeType::Text: out += "text\"" + std::string(node->value()) + "\""; return;
    case NodeType::InlineCode: out += "code\"" + std::string(node->value()) + "\""; return;
    case NodeType::Html: out += "html\"" + std::string(node->value()) + "\""; return;
    case NodeType::Break: out += "break"; return;
    case NodeType::FootnoteReference: out += "fnref[" + std::string(node->identifier()) + "|" + std::string(node->label()) + "]"; return;
    case NodeType::Definition:
      out += "definition[" + std::string(node->identifier()) + "|" + std::string(node->label()) + "|" + std::string(node->url());
      // The bar appears only when a title is present, which keeps an empty title distinct from
      // none.
      if (node->title()) out += "|" + std::string(*node->title());
      out += "]";
      return;
    case NodeType::Emphasis: out += "em"; break;
    case NodeType::Strong: out += "strong"; break;
    case NodeType::Delete: out += "del"; break;
    case NodeType::Paragraph: out += "p"; break;
    case NodeType::Root: out += "root"; break;
    case NodeType::Link:
      out += "link[" + std::string(node->url());
      if (node->title()) out += "|" + std::string(*node->title());
      out += "]";
      break;
    case NodeType::Image:
      // Returns without visiting children, since the description is already shown as alt.
      out += "image[" + std::string(node->url()) + "|alt=" + std::string(node->alt()) + "]";
      return;
    case NodeType::LinkReference:
    case NodeType::ImageReference: {
      // Indexed by the numeric value of reference_type, so the order must match that enum.
      const char* kinds[] = {"shortcut", "collapsed", "full"};
      out += node->type == NodeType::LinkReference ? "linkref[" : "imageref[";
      out += std::string(node->identifier()) + "|" + std::string(node->label()) + "|" +
             kinds[static_cast<int>(node->reference_type)];
      if (node->type == NodeType::ImageReference) out += "|alt=" + std::string(node->alt());
      out += "]";
      if (node->type == NodeType::ImageReference) return;
      break;
    }
    // A node type without a case still has its children printed, as in ?(text"a").
    default: out += "?"; break;
  }
  out += "(";
  for (std::size_t i = 0; i < node->children().size(); ++i) {
    if (i) out += " ";
    dump_into(node->children()[i], out);
  }
  out += ")";
}

// The inline children of the first paragraph, dumped.
inline std::string dump_inlines(std::string document, ParseSettings settings = gfm_settings()) {
  // The harness is local, so the tree dies on return. The result is a std::string that holds its
  // own copy of the text.
  InlineHarness h(std::move(document), std::move(settings));
  Node* root = h.parse();
  for (const Node* child : root->children()) {
    // Skips other children of the root, and returns at the first paragraph, so later ones are
    // ignored.
    if (child->type == NodeType::Paragraph) {
      std::string out;
      for (std::size_t i = 0; i < child->children().size(); ++i) {
        if (i) out += " ";
        dump_into(child->children()[i], out);
      }
      return out;
    }
  }
  // Reached when no paragraph was attached, as with an empty document or one holding only
  // definitions. A distinct marker keeps this apart from a paragraph without children, which gives
  // an empty string.
  return "<no paragraph>";
}

}  // namespace vellum::markdown::testing
