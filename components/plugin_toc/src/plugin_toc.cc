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

// Only direct children count, and of strong, emphasis and links only the first
// child: the text keeps the code and emphasis markers as written. The custom id
// is read as the header anchors read it, so both give a heading the same id.
// text is the caller's, reused from heading to heading.
void heading_text(const Node& heading, std::string& text, HeadingCustomId& custom_id) {
  text.clear();
  for (const Node* child : heading.children()) {
    switch (child->type) {
      case NodeType::Text:
        text.append(custom_id.text(child->value()));
        break;
      case NodeType::MdxTextExpression:
        custom_id.expression(child->value());  // a marker adds to the id; the text gets nothing
        break;
      case NodeType::InlineCode:
        text.append("`").append(child->value()).append("`");
        break;
      case NodeType::Strong:
        text.append("**").append(first_text(*child)).append("**");
        break;
      case NodeType::Emphasis: {
        text.append("*");
        if (!child->children().empty() && child->children()[0]->type == NodeType::Strong) {
          text.append("**").append(first_text(*child->children()[0])).append("**");
        } else {
          text.append(first_text(*child));
        }
        text.append("*");
        break;
      }
      case NodeType::Link:
        text.append(first_text(*child));
        break;
      default:
        break;
    }
  }
  text.resize(unicode::trim_white_space_end(text).size());
}

}  // namespace

TocOutput plugin_toc(const Node& root, SlugLog* log) {
  TocOutput output;
  std::size_t headings = 0;
  for (const Node* child : root.children()) headings += child->type == NodeType::Heading;
  Slugger slugger(headings);
  output.toc.reserve(headings);
  if (log != nullptr) log->reserve(headings, 32);
  std::string text;
  for (const Node* child : root.children()) {
    if (child->type != NodeType::Heading) continue;
    HeadingCustomId custom_id;
    heading_text(*child, text, custom_id);
    if (child->depth == 1) output.title = text;
    // Every heading advances the slugger, listed or not; a custom id bypasses it.
    std::string_view id;
    if (custom_id.id().empty()) {
      id = slugger.slug(text);
      if (log != nullptr) log->slugged(text, id);
    } else {
      if (log != nullptr) log->bypassed();
      id = custom_id.id();
    }
    if (child->depth >= 2 && child->depth <= 4) {
      // Made in place: each text is copied once, into the item.
      TocItem& item = output.toc.emplace_back();
      item.text.assign(text);
      item.id.assign(id);
      item.depth = child->depth;
    }
  }
  return output;
}

}  // namespace vellum
