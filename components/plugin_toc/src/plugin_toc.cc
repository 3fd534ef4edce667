#include "plugin_toc/plugin_toc.h"

#include <string_view>

#include "slugger/slugger.h"
#include "unicode/unicode.h"
#include "utils/split_custom_id.h"

namespace vellum {
namespace {

using markdown::Node;
using markdown::NodeType;

// The value of a node's first child when that child is a text node.
std::string_view first_text(const Node& node) {
  if (node.children().empty() || node.children()[0]->type != NodeType::Text) return {};
  return node.children()[0]->value();
}

struct HeadingText {
  std::string text;
  HeadingCustomId custom_id;
};

// Only direct children count, and of strong, emphasis and links only the first
// child: the text keeps the code and emphasis markers as written. The custom id
// is read as the header anchors read it, so both give a heading the same id.
HeadingText heading_text(const Node& heading) {
  HeadingText out;
  for (const Node* child : heading.children()) {
    switch (child->type) {
      case NodeType::Text:
        out.text.append(out.custom_id.text(child->value()));
        break;
      case NodeType::MdxTextExpression:
        out.custom_id.expression(child->value());  // a marker adds to the id; the text gets nothing
        break;
      case NodeType::InlineCode:
        out.text.append("`").append(child->value()).append("`");
        break;
      case NodeType::Strong:
        out.text.append("**").append(first_text(*child)).append("**");
        break;
      case NodeType::Emphasis: {
        out.text.append("*");
        if (!child->children().empty() && child->children()[0]->type == NodeType::Strong) {
          out.text.append("**").append(first_text(*child->children()[0])).append("**");
        } else {
          out.text.append(first_text(*child));
        }
        out.text.append("*");
        break;
      }
      case NodeType::Link:
        out.text.append(first_text(*child));
        break;
      default:
        break;
    }
  }
  out.text.resize(unicode::trim_white_space_end(out.text).size());
  return out;
}

}  // namespace

TocOutput plugin_toc(const Node& root, SlugLog* log) {
  TocOutput output;
  std::size_t headings = 0;
  for (const Node* child : root.children()) headings += child->type == NodeType::Heading;
  Slugger slugger(headings);
  output.toc.reserve(headings);
  if (log != nullptr) log->reserve(headings, 32);
  for (const Node* child : root.children()) {
    if (child->type != NodeType::Heading) continue;
    HeadingText heading = heading_text(*child);
    if (child->depth == 1) output.title = heading.text;
    // Every heading advances the slugger, listed or not; a custom id bypasses it.
    std::string id;
    if (heading.custom_id.id().empty()) {
      std::string_view slug = slugger.slug(heading.text);
      if (log != nullptr) log->slugged(heading.text, slug);
      id = slug;
    } else {
      if (log != nullptr) log->bypassed();
      id = heading.custom_id.id();
    }
    if (child->depth >= 2 && child->depth <= 4) {
      output.toc.push_back(TocItem{std::move(heading.text), std::move(id), child->depth});
    }
  }
  return output;
}

}  // namespace vellum
