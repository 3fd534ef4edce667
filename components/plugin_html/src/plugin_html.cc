#include "plugin_html/plugin_html.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "hast/walk.h"
#include "utils/byte_scan.h"

namespace vellum {
namespace {

// Up to sixteen bytes as at most two loads of eight (or four) bytes that may
// overlap, so that no byte outside the text is read: most of what is written
// is a short tag name, attribute name or text.
struct ShortBytes {
  std::uint64_t head;
  std::uint64_t tail;
};

inline std::uint64_t load8(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}
inline std::uint32_t load4(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// size is from 4 to 16.
inline ShortBytes load_short(const char* p, std::size_t size) {
  if (size >= 8) return {load8(p), load8(p + size - 8)};
  return {load4(p), load4(p + size - 4)};
}

// The same bytes written back at `to`, which has room for size bytes.
inline void store_short(char* to, const ShortBytes& bytes, std::size_t size) {
  if (size >= 8) {
    std::memcpy(to, &bytes.head, 8);
    std::memcpy(to + size - 8, &bytes.tail, 8);
  } else {
    auto head = static_cast<std::uint32_t>(bytes.head);
    auto tail = static_cast<std::uint32_t>(bytes.tail);
    std::memcpy(to, &head, 4);
    std::memcpy(to + size - 4, &tail, 4);
  }
}

// The output, written through a cursor into a string grown ahead: nearly
// everything written is a few bytes (a tag name, a quote, a short text), where
// std::string::append's checks and calls cost more than the copy.
class HtmlWriter {
 public:
  explicit HtmlWriter(std::size_t expected) { out_.reserve(expected); }

  void raw(std::string_view text) {
    const std::size_t size = text.size();
    char* at = room(size);
    if (size >= 4 && size <= 16) {
      store_short(at, load_short(text.data(), size), size);
    } else if (size > 16) {
      std::memcpy(at, text.data(), size);
    } else {
      for (std::size_t i = 0; i < size; ++i) at[i] = text[i];
    }
    used_ += size;
  }
  // A literal: its size is known here, and the copy is a few moves.
  template <std::size_t N>
  void literal(const char (&text)[N]) {
    std::memcpy(room(N - 1), text, N - 1);
    used_ += N - 1;
  }
  void byte(char c) {
    *room(1) = c;
    ++used_;
  }
  // Long texts go by sixteen-byte scans and block copies; short ones, most
  // of a page's, are tested whole and copied as they are when nothing in
  // them is escaped, else byte by byte against a table.
  template <bool kInAttribute>
  void escaped(std::string_view value) {
    const std::size_t size = value.size();
    if (size >= 16) return escaped_long<kInAttribute>(value);
#if defined(__SSE2__)
    if (size >= 4) {
      ShortBytes bytes = load_short(value.data(), size);
      if (!any_escaped<kInAttribute>(bytes)) {
        store_short(room(size), bytes, size);
        used_ += size;
        return;
      }
    }
#endif
    char* at = room(size);
    for (char c : value) {
      unsigned char kind = kEscapes[static_cast<unsigned char>(c)];
      if (kind == 0 || (kind == kQuote && !kInAttribute)) {
        *at++ = c;
        continue;
      }
      used_ = static_cast<std::size_t>(at - out_.data());
      switch (kind) {
        case kAmpersand: literal("&amp;"); break;
        case kLess: literal("&lt;"); break;
        case kGreater: literal("&gt;"); break;
        default: literal("&quot;"); break;
      }
      at = room(size);  // enough for the rest of the value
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

#if defined(__SSE2__)
  // Whether any of the bytes is one to escape (a byte both words hold is
  // tested twice; the high halves of four-byte loads are zero, never escaped).
  template <bool kInAttribute>
  static bool any_escaped(const ShortBytes& bytes) {
    __m128i chunk = _mm_set_epi64x(static_cast<long long>(bytes.tail), static_cast<long long>(bytes.head));
    __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('&')),
                                _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('<')),
                                             _mm_cmpeq_epi8(chunk, _mm_set1_epi8('>'))));
    if (kInAttribute) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')));
    return _mm_movemask_epi8(hits) != 0;
  }
#endif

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
        case '&': literal("&amp;"); break;
        case '<': literal("&lt;"); break;
        case '>': literal("&gt;"); break;
        default: literal("&quot;"); break;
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
    if (out_.size() - used_ < size) [[unlikely]] grow(size);
    return out_.data() + used_;
  }
  [[gnu::noinline]] void grow(std::size_t size) { out_.resize(used_ + std::max(size, kStep)); }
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
    out.literal("=\"");
    switch (property.value.kind) {
      case hast::PropertyValue::Kind::Boolean:
        if (property.value.boolean) out.literal("true");
        else out.literal("false");
        break;
      case hast::PropertyValue::Kind::String: out.escaped<true>(property.value.string()); break;
      case hast::PropertyValue::Kind::CommaSeparated:
      case hast::PropertyValue::Kind::SpaceSeparated: break;  // lists are written empty
    }
    out.byte('"');
  }
  out.byte('>');
}

void write_end_tag(HtmlWriter& out, const hast::Node& element) {
  out.literal("</");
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
