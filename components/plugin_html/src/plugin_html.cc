#include "plugin_html/plugin_html.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "hast/walk.h"
#include "utils/byte_scan.h"

namespace vellum {
namespace {

// The output, written through a cursor into a string grown ahead: nearly
// everything written is a few bytes (a tag name, a quote, a short text), where
// std::string::append's checks and calls cost more than the copy.
class HtmlWriter {
 public:
  explicit HtmlWriter(std::size_t expected) { out_.reserve(expected); }

  void raw(std::string_view text) {
    char* at = room(text.size());
    for (char c : text) *at++ = c;
    used_ += text.size();
  }
  void byte(char c) {
    *room(1) = c;
    ++used_;
  }
  // Long texts go by sixteen-byte scans and block copies; short ones, most
  // of a page's, byte by byte against a table.
  template <bool kInAttribute>
  void escaped(std::string_view value) {
    if (value.size() >= 16) return escaped_long<kInAttribute>(value);
    char* at = room(value.size());
    for (char c : value) {
      unsigned char kind = kEscapes[static_cast<unsigned char>(c)];
      if (kind == 0 || (kind == kQuote && !kInAttribute)) {
        *at++ = c;
        continue;
      }
      used_ = static_cast<std::size_t>(at - out_.data());
      raw(kind == kAmpersand ? "&amp;" : kind == kLess ? "&lt;" : kind == kGreater ? "&gt;" : "&quot;");
      at = room(value.size());  // enough for the rest of the value
    }
    used_ = static_cast<std::size_t>(at - out_.data());
  }
  std::string finish() {
    out_.resize(used_);
    return std::move(out_);
  }

 private:
  enum : unsigned char { kAmpersand = 1, kLess, kGreater, kQuote };
  static constexpr auto kEscapes = [] {
    std::array<unsigned char, 256> table{};
    table['&'] = kAmpersand;
    table['<'] = kLess;
    table['>'] = kGreater;
    table['"'] = kQuote;
    return table;
  }();

  template <bool kInAttribute>
  void escaped_long(std::string_view value) {
    const char* text = value.data();
    const std::size_t size = value.size();
    std::size_t run = 0;
    for (std::size_t i = 0;; ++i) {
      i = kInAttribute ? find_any_of<'&', '<', '>', '"'>(text, i, size) : find_any_of<'&', '<', '>'>(text, i, size);
      if (i == size) break;
      copy(value.substr(run, i - run));
      switch (value[i]) {
        case '&': raw("&amp;"); break;
        case '<': raw("&lt;"); break;
        case '>': raw("&gt;"); break;
        default: raw("&quot;"); break;
      }
      run = i + 1;
    }
    copy(value.substr(run));
  }
  void copy(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    used_ += text.size();
  }
  // Room for size more bytes after what is written. The string's size runs
  // ahead of what is written by up to kStep bytes, so that the bytes it sets
  // to zero on growing are written over while they are still in the cache.
  char* room(std::size_t size) {
    if (out_.size() - used_ < size) out_.resize(used_ + std::max(size, kStep));
    return out_.data() + used_;
  }
  static constexpr std::size_t kStep = 16 * 1024;

  std::string out_;
  std::size_t used_ = 0;
};

void write_start_tag(HtmlWriter& out, const hast::Node& element) {
  out.byte('<');
  out.raw(element.tag_name());
  for (const hast::Property& property : element.properties()) {
    if (property.name == "className") continue;
    out.byte(' ');
    out.raw(property.name);
    out.raw("=\"");
    switch (property.value.kind) {
      case hast::PropertyValue::Kind::Boolean: out.raw(property.value.boolean ? "true" : "false"); break;
      case hast::PropertyValue::Kind::String: out.escaped<true>(property.value.string()); break;
      case hast::PropertyValue::Kind::CommaSeparated:
      case hast::PropertyValue::Kind::SpaceSeparated: break;  // lists are written empty
    }
    out.byte('"');
  }
  out.byte('>');
}

void write_end_tag(HtmlWriter& out, const hast::Node& element) {
  out.raw("</");
  out.raw(element.tag_name());
  out.byte('>');
}

bool dropped_element(const hast::Node& node) {
  return node.tag_name() == "script" || node.tag_name() == "style";
}

}  // namespace

std::string plugin_html(const hast::Node& node) {
  // About as long as the document: room for that at once spares the copies
  // of growing step by step (pages never written cost nothing).
  HtmlWriter out(node.position() ? node.position()->end.offset + 256 : 256);
  hast::walk(
      node,
      [&out](const hast::Node& n) {
        switch (n.kind) {
          case hast::NodeKind::Root: return true;
          case hast::NodeKind::Element:
            if (dropped_element(n)) return false;
            write_start_tag(out, n);
            return true;
          case hast::NodeKind::Text: out.escaped<false>(n.value()); return false;
          case hast::NodeKind::Doctype:
          case hast::NodeKind::Comment:
          case hast::NodeKind::MdxJsxElement:
          case hast::NodeKind::MdxjsEsm:
          case hast::NodeKind::MdxExpression: return false;
        }
        return false;
      },
      [&out](const hast::Node& n) {
        if (n.kind == hast::NodeKind::Element) write_end_tag(out, n);
      });
  return out.finish();
}

}  // namespace vellum
