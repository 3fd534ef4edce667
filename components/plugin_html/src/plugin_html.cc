#include "plugin_html/plugin_html.h"

#include "hast/walk.h"
#include "utils/byte_scan.h"

namespace vellum {
namespace {

// Escapes & < > in text and, inside an attribute value, " as well: the tree
// holds plain text and URLs as they are, so this is the one place where they
// become HTML.
void append_escaped(std::string& out, std::string_view value, bool in_attribute) {
  std::size_t run = 0;
  const char* text = value.data();
  const std::size_t size = value.size();
  auto next = [&](std::size_t from) {
    return in_attribute ? find_any_of<'&', '<', '>', '"'>(text, from, size) : find_any_of<'&', '<', '>'>(text, from, size);
  };
  for (std::size_t i = next(0); i < size; i = next(i + 1)) {
    std::string_view escape;
    switch (value[i]) {
      case '&': escape = "&amp;"; break;
      case '<': escape = "&lt;"; break;
      case '>': escape = "&gt;"; break;
      case '"':
        if (!in_attribute) continue;
        escape = "&quot;";
        break;
      default: continue;
    }
    out.append(value.substr(run, i - run)).append(escape);
    run = i + 1;
  }
  out.append(value.substr(run));
}

void append_start_tag(std::string& out, const hast::Node& element) {
  out.push_back('<');
  out.append(element.tag_name);
  for (const hast::Property& property : element.properties) {
    if (property.name == "className") continue;
    out.push_back(' ');
    out.append(property.name);
    out.append("=\"");
    switch (property.value.kind) {
      case hast::PropertyValue::Kind::Boolean: out.append(property.value.boolean ? "true" : "false"); break;
      case hast::PropertyValue::Kind::String: append_escaped(out, property.value.string, true); break;
      case hast::PropertyValue::Kind::CommaSeparated:
      case hast::PropertyValue::Kind::SpaceSeparated: break;  // lists are written empty
    }
    out.push_back('"');
  }
  out.push_back('>');
}

void append_end_tag(std::string& out, const hast::Node& element) {
  out.append("</").append(element.tag_name).push_back('>');
}

bool dropped_element(const hast::Node& node) {
  return node.tag_name == "script" || node.tag_name == "style";
}

}  // namespace

std::string plugin_html(const hast::Node& node) {
  std::string out;
  // About as long as the document: room for that at once spares the copies
  // of growing step by step (pages never written cost nothing).
  if (node.position) out.reserve(node.position->end.offset + 256);
  hast::walk(
      node,
      [&out](const hast::Node& n) {
        switch (n.kind) {
          case hast::NodeKind::Root: return true;
          case hast::NodeKind::Element:
            if (dropped_element(n)) return false;
            append_start_tag(out, n);
            return true;
          case hast::NodeKind::Text: append_escaped(out, n.value, false); return false;
          case hast::NodeKind::Doctype:
          case hast::NodeKind::Comment:
          case hast::NodeKind::MdxJsxElement:
          case hast::NodeKind::MdxjsEsm:
          case hast::NodeKind::MdxExpression: return false;
        }
        return false;
      },
      [&out](const hast::Node& n) {
        if (n.kind == hast::NodeKind::Element) append_end_tag(out, n);
      });
  return out;
}

}  // namespace vellum
