/*
 * Turns a tree into one JSON string, walking it with an explicit stack instead of recursion. Each
 * node is written in two halves: open_node puts out the type and that type's fields when the node
 * is reached, and close_node adds the position once the children are done. Between the halves the
 * loop in mdast_json writes the children array, which has_children grants or denies by type. The
 * helpers append to one shared string and never go back over it, so the order of the calls is the
 * order of the JSON.
 */
#include "markdown/testing/mdast_json.h"

#include <vector>

#include "unicode/unicode.h"
#include "utils/json.h"

namespace vellum::markdown::testing {
namespace {

void append_point(std::string& out, const LineIndex& lines, Offset place) {
  // An offset the line index cannot place falls back to a default Point, so the output still has a
  // complete point object there.
  Point p = lines.point(place.offset).value_or(Point{});
  out += "{\"line\":" + std::to_string(p.line) + ",\"column\":" + std::to_string(p.column) +
         ",\"offset\":" + std::to_string(p.offset) + "}";
}

// The comma comes first, so a field may only follow something already written in the same object.
// Both node and attribute objects begin with "type", which meets that. The name goes in unescaped
// and must therefore be plain text such as the literals used here.
void field(std::string& out, std::string_view name) {
  out += ",\"";
  out += name;
  out += "\":";
}

void string_field(std::string& out, std::string_view name, std::string_view value) {
  field(out, name);
  append_json_string(out, value);
}

// An absent value becomes a bare null, while a present but empty one becomes an empty JSON string,
// so the two stay distinct in the output.
void optional_string_field(std::string& out, std::string_view name, const std::optional<std::string_view>& value) {
  field(out, name);
  if (value) {
    append_json_string(out, *value);
  } else {
    out += "null";
  }
}

// The names carry their own quotes because None has to come out as a bare null. The caller appends
// the result as it is.
std::string_view align_name(Align a) {
  switch (a) {
    case Align::Left: return "\"left\"";
    case Align::Right: return "\"right\"";
    case Align::Center: return "\"center\"";
    case Align::None: return "null";
  }
  return "null";
}

// Unlike align_name, this gives the name without quotes, and open_node adds them.
std::string_view reference_type_name(ReferenceType t) {
  switch (t) {
    case ReferenceType::Shortcut: return "shortcut";
    case ReferenceType::Collapsed: return "collapsed";
    case ReferenceType::Full: return "full";
  }
  return "shortcut";
}

// Each stop becomes a pair, value offset first and document offset second. Stops (0, 5) and (3,
// 10) give "stops":[[0,5],[3,10]].
void append_stops(std::string& out, const ArenaVector<Stop>& stops) {
  field(out, "stops");
  out += '[';
  for (std::size_t i = 0; i < stops.size(); ++i) {
    if (i) out += ',';
    out += '[';
    out += std::to_string(stops[i].value_offset);
    out += ',';
    out += std::to_string(stops[i].document_offset);
    out += ']';
  }
  out += ']';
}

// Each attribute becomes an object in source order. An expression attribute has a value but no
// name. For a named one, the value tells three cases apart: null when none was given, a string for
// a literal (even an empty one), and a nested object for an expression.
void append_attributes(std::string& out, const Node* n) {
  field(out, "attributes");
  out += '[';
  for (std::size_t i = 0; i < n->attributes().size(); ++i) {
    const JsxAttribute* a = n->attributes()[i];
    if (i) out += ',';
    if (a->kind == JsxAttribute::Kind::ExpressionAttribute) {
      out += "{\"type\":\"mdxJsxExpressionAttribute\"";
      string_field(out, "value", a->value);
    } else {
      out += "{\"type\":\"mdxJsxAttribute\"";
      string_field(out, "name", a->name);
      field(out, "value");
      switch (a->value_kind) {
        case JsxAttribute::ValueKind::None: out += "null"; break;
        case JsxAttribute::ValueKind::Literal: append_json_string(out, a->value); break;
        case JsxAttribute::ValueKind::Expression:
          out += "{\"type\":\"mdxJsxAttributeValueExpression\"";
          string_field(out, "value", a->value);
          out += '}';
          break;
      }
    }
    out += '}';
  }
  out += ']';
}

// Everything of a node before its children.
void open_node(std::string& out, const Node* n) {
  // The object stays open on return. Children may follow, and close_node writes the brace that
  // ends it.
  out += "{\"type\":\"";
  out += node_type_name(n->type);
  out += '"';
  switch (n->type) {
    case NodeType::Heading:
      field(out, "depth");
      out += std::to_string(n->depth);
      break;
    case NodeType::List:
      field(out, "ordered");
      out += n->ordered ? "true" : "false";
      field(out, "start");
      out += n->start() ? std::to_string(*n->start()) : "null";
      field(out, "spread");
      out += n->spread ? "true" : "false";
      break;
    case NodeType::ListItem:
      field(out, "spread");
      out += n->spread ? "true" : "false";
      field(out, "checked");
      out += n->checked() ? (*n->checked() ? "true" : "false") : "null";
      break;
    case NodeType::Code:
      optional_string_field(out, "lang", n->lang());
      optional_string_field(out, "meta", n->meta());
      string_field(out, "value", n->value());
      break;
    case NodeType::Definition:
      string_field(out, "identifier", n->identifier());
      string_field(out, "label", n->label());
      string_field(out, "url", n->url());
      optional_string_field(out, "title", n->title());
      break;
    case NodeType::Link:
      string_field(out, "url", n->url());
      optional_string_field(out, "title", n->title());
      break;
    case NodeType::Image:
      string_field(out, "url", n->url());
      optional_string_field(out, "title", n->title());
      string_field(out, "alt", n->alt());
      break;
    case NodeType::LinkReference:
    case NodeType::ImageReference:
      string_field(out, "identifier", n->identifier());
      string_field(out, "label", n->label());
      field(out, "referenceType");
      out += '"';
      out += reference_type_name(n->reference_type);
      out += '"';
      // The alt is particular to images; a link reference carries its text as children instead.
      if (n->type == NodeType::ImageReference) string_field(out, "alt", n->alt());
      break;
    case NodeType::FootnoteDefinition:
    case NodeType::FootnoteReference:
      string_field(out, "identifier", n->identifier());
      string_field(out, "label", n->label());
      break;
    case NodeType::Table:
      field(out, "align");
      out += '[';
      for (std::size_t i = 0; i < n->align().size(); ++i) {
        if (i) out += ',';
        out += align_name(n->align()[i]);
      }
      out += ']';
      break;
    case NodeType::MdxjsEsm:
    case NodeType::MdxFlowExpression:
    case NodeType::MdxTextExpression:
      string_field(out, "value", n->value());
      append_stops(out, n->stops());
      break;
    case NodeType::MdxJsxFlowElement:
    case NodeType::MdxJsxTextElement:
      optional_string_field(out, "name", n->name());
      append_attributes(out, n);
      break;
    case NodeType::Text:
    case NodeType::InlineCode:
    case NodeType::Html:
    case NodeType::Yaml:
    case NodeType::Toml:
    case NodeType::Math:
    case NodeType::InlineMath:
      string_field(out, "value", n->value());
      break;
    // Types without fields of their own, such as a paragraph, have only their type here.
    default:
      break;
  }
}

// Names the leaves; any other type, including one added later, gets a children array even when it
// is empty. The opening and the closing bracket both depend on this answer, so it must rest on the
// type alone and not on how many children there are.
bool has_children(NodeType t) {
  switch (t) {
    case NodeType::Text:
    case NodeType::InlineCode:
    case NodeType::Html:
    case NodeType::Yaml:
    case NodeType::Toml:
    case NodeType::Math:
    case NodeType::InlineMath:
    case NodeType::Code:
    case NodeType::Definition:
    case NodeType::Image:
    case NodeType::ImageReference:
    case NodeType::Break:
    case NodeType::ThematicBreak:
    case NodeType::FootnoteReference:
    case NodeType::MdxjsEsm:
    case NodeType::MdxFlowExpression:
    case NodeType::MdxTextExpression:
      return false;
    default:
      return true;
  }
}

void close_node(std::string& out, const LineIndex& lines, const Node* n) {
  field(out, "position");
  out += "{\"start\":";
  append_point(out, lines, n->position.start);
  out += ",\"end\":";
  append_point(out, lines, n->position.end);
  // The first brace ends the position, the second the node that open_node began.
  out += "}}";
}

}  // namespace

// Expects a root that is not null. For a root holding one paragraph with one text, it opens root,
// paragraph and text in that order, then closes text, paragraph and root, each position landing
// after its node's children.
std::string mdast_json(const Node* root, const LineIndex& lines) {
  std::string out;
  struct Frame {
    const Node* node;
    // Index of the next child to write, which is also the number already opened.
    std::size_t next;
  };
  std::vector<Frame> stack;
  open_node(out, root);
  if (has_children(root->type)) out += ",\"children\":[";
  stack.push_back({root, 0});
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (has_children(f.node->type) && f.next < f.node->children().size()) {
      // Tested before next moves on, so the comma stands before every child but the first.
      if (f.next > 0) out += ',';
      const Node* child = f.node->children()[f.next++];
      open_node(out, child);
      if (has_children(child->type)) out += ",\"children\":[";
      // The push may reallocate the stack and leave f dangling. That is why next was advanced
      // beforehand and the loop starts over to fetch the top frame again.
      stack.push_back({child, 0});
      continue;
    }
    // Reached when no child is left, or at once for a leaf, which has no bracket to close.
    if (has_children(f.node->type)) out += ']';
    close_node(out, lines, f.node);
    stack.pop_back();
  }
  return out;
}

}  // namespace vellum::markdown::testing
