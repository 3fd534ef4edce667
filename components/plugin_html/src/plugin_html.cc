#include "plugin_html/plugin_html.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "utils/byte_copy.h"
#include "utils/byte_scan.h"
#include "utils/mapped_text.h"
#include "utils/uninitialized_resize.h"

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

// What each byte becomes: itself (0) or an entity, in a text and in an
// attribute value.
enum : unsigned char { kAmpersand = 1, kLess, kGreater, kQuote };
constexpr std::array<unsigned char, 256> escapes(bool in_attribute) {
  std::array<unsigned char, 256> table{};
  table['&'] = kAmpersand;
  table['<'] = kLess;
  table['>'] = kGreater;
  if (in_attribute) table['"'] = kQuote;
  return table;
}
constexpr std::array<unsigned char, 256> kTextEscapes = escapes(false);
constexpr std::array<unsigned char, 256> kAttributeEscapes = escapes(true);

// Where the text goes: a string, given `expected` bytes at once, not zeroed
// (pages never written cost nothing), and grown past them...
class StringOutput {
 public:
  explicit StringOutput(std::size_t expected) { resize_uninitialized(out_, expected); }
  char* data() { return out_.data(); }
  std::size_t capacity() const { return out_.size(); }
  void grow(std::size_t used, std::size_t bytes) {
    out_.resize(used);  // what a move to a larger buffer copies: the written bytes only
    resize_uninitialized(out_, bytes);
  }
  std::string finish(std::size_t used) {
    out_.resize(used);
    return std::move(out_);
  }

 private:
  std::string out_;
};

// ... or a MappedText, for a long text that takes pages already written.
class PagesOutput {
 public:
  explicit PagesOutput(MappedText& out) : out_(out) {}
  char* data() { return out_.data(); }
  std::size_t capacity() const { return out_.capacity(); }
  void grow(std::size_t, std::size_t bytes) { out_.grow(bytes); }
  void finish(std::size_t used) { out_.finish(used); }

 private:
  MappedText& out_;
};

// The output, written through a cursor into a text grown ahead: nearly
// everything written is a few bytes (a tag name, a quote, a short text), where
// std::string::append's checks and calls cost more than the copy.
template <class Output>
class HtmlWriter {
 public:
  template <class... Args>
  explicit HtmlWriter(Args&&... args) : out_(std::forward<Args>(args)...) {}

  void raw(std::string_view text) {
    put(room(text.size()), text);
    used_ += text.size();
  }
  // "<name" and, when `close`, ">".
  void start_tag(std::string_view name, bool close) {
    char* at = room(name.size() + 2);
    at[0] = '<';
    put(at + 1, name);
    at[name.size() + 1] = '>';  // written over by the attributes when not closed
    used_ += name.size() + 1 + (close ? 1 : 0);
  }
  // " name=\"".
  void attribute_start(std::string_view name) {
    char* at = room(name.size() + 3);
    at[0] = ' ';
    put(at + 1, name);
    at[name.size() + 1] = '=';
    at[name.size() + 2] = '"';
    used_ += name.size() + 3;
  }
  void end_tag(std::string_view name) {
    char* at = room(name.size() + 3);
    at[0] = '<';
    at[1] = '/';
    put(at + 2, name);
    at[name.size() + 2] = '>';
    used_ += name.size() + 3;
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
  // them is escaped (this part inline), else byte by byte against a table.
  template <bool kInAttribute>
  [[gnu::always_inline]] void escaped(std::string_view value) {
    const std::size_t size = value.size();
    const char* text = value.data();
    if (size < 4) {
      if (size == 0) return;
      // The first, middle and last bytes are all of them.
      const auto& table = kInAttribute ? kAttributeEscapes : kTextEscapes;
      char first = text[0];
      char middle = text[size / 2];
      char last = text[size - 1];
      if ((table[static_cast<unsigned char>(first)] | table[static_cast<unsigned char>(middle)] |
           table[static_cast<unsigned char>(last)]) == 0) {
        char* at = room(size);
        at[0] = first;
        at[size / 2] = middle;
        at[size - 1] = last;
        used_ += size;
        return;
      }
      return escaped_bytes<kInAttribute>(value);
    }
    if (size >= 16) return escaped_long<kInAttribute>(value);
#if defined(__SSE2__)
    ShortBytes bytes = load_short(text, size);
    if (!any_escaped<kInAttribute>(bytes)) {
      store_short(room(size), bytes, size);
      used_ += size;
      return;
    }
#endif
    escaped_bytes<kInAttribute>(value);
  }
  auto finish() { return out_.finish(used_); }

 private:
  // A short value that holds a byte to escape.
  template <bool kInAttribute>
  [[gnu::noinline]] void escaped_bytes(std::string_view value) {
    const auto& table = kInAttribute ? kAttributeEscapes : kTextEscapes;
    char* at = room(value.size());
    for (char c : value) {
      unsigned char kind = table[static_cast<unsigned char>(c)];
      if (kind == 0) {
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
      at = room(value.size());  // enough for the rest of the value
    }
    used_ = static_cast<std::size_t>(at - out_.data());
  }

#if defined(__SSE2__)
  // Whether any of the bytes is one to escape (a byte both words hold is
  // tested twice; the high halves of four-byte loads are zero, never escaped).
  template <bool kInAttribute>
  static bool any_escaped(const ShortBytes& bytes) {
    return escaped_mask<kInAttribute>(
               _mm_set_epi64x(static_cast<long long>(bytes.tail), static_cast<long long>(bytes.head))) != 0;
  }
  // One bit for each of the sixteen bytes that is one to escape.
  template <bool kInAttribute>
  static unsigned escaped_mask(__m128i chunk) {
    __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('&')),
                                _mm_or_si128(_mm_cmpeq_epi8(chunk, _mm_set1_epi8('<')),
                                             _mm_cmpeq_epi8(chunk, _mm_set1_epi8('>'))));
    if (kInAttribute) hits = _mm_or_si128(hits, _mm_cmpeq_epi8(chunk, _mm_set1_epi8('"')));
    return static_cast<unsigned>(_mm_movemask_epi8(hits));
  }
#endif

  // The first byte to escape at or after `from`, or `size`.
  template <bool kInAttribute>
  static std::size_t next_escaped(const char* text, std::size_t from, std::size_t size) {
    return kInAttribute ? find_any_of<'&', '<', '>', '"'>(text, from, size) : find_any_of<'&', '<', '>'>(text, from, size);
  }

  template <bool kInAttribute>
  [[gnu::noinline]] void escaped_long(std::string_view value) {
    const char* text = value.data();
    const std::size_t size = value.size();
    std::size_t run = 0;
    for (std::size_t i = 0;; ++i) {
      i = next_escaped<kInAttribute>(text, i, size);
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
  // The bytes at `to`, which has room for them.
  static void put(char* to, std::string_view text) { copy_bytes(to, text.data(), text.size()); }
  void copy(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    used_ += text.size();
  }
  // Room for size more bytes after what is written. The output's room runs
  // ahead of what is written; the bytes past used_ are not zeroed, and
  // finish() cuts the text to what was written.
  char* room(std::size_t size) {
    if (out_.capacity() - used_ < size) [[unlikely]] grow(size);
    return out_.data() + used_;
  }
  [[gnu::noinline]] void grow(std::size_t size) { out_.grow(used_, used_ + std::max(size, kStep)); }
  static constexpr std::size_t kStep = 16 * 1024;

  Output out_;
  std::size_t used_ = 0;
};

template <class Writer>
void write_start_tag(Writer& out, const hast::Node& element) {
  const hast::PropertyList& properties = element.properties();
  out.start_tag(element.tag_name(), properties.empty());
  if (properties.empty()) return;
  for (const hast::Property& property : properties) {
    if (property.name == "className") continue;
    out.attribute_start(property.name);
    switch (property.value.kind) {
      case hast::PropertyValue::Kind::Boolean:
        if (property.value.boolean) out.literal("true");
        else out.literal("false");
        break;
      case hast::PropertyValue::Kind::String: out.template escaped<true>(property.value.string()); break;
      case hast::PropertyValue::Kind::CommaSeparated:
      case hast::PropertyValue::Kind::SpaceSeparated: break;  // lists are written empty
    }
    out.byte('"');
  }
  out.byte('>');
}

bool dropped_element(const hast::Node& node) {
  return node.tag_name() == "script" || node.tag_name() == "style";
}

// Writes what comes before the node's children (all of a text), and says
// whether its children follow.
template <class Writer>
bool enter(Writer& out, const hast::Node& node) {
  switch (node.kind) {
    case hast::NodeKind::Root: return true;
    case hast::NodeKind::Element:
      if (dropped_element(node)) return false;
      write_start_tag(out, node);
      return true;
    case hast::NodeKind::Text: out.template escaped<false>(node.value()); return false;
    case hast::NodeKind::Doctype:
    case hast::NodeKind::Comment:
    case hast::NodeKind::MdxJsxElement:
    case hast::NodeKind::MdxjsEsm:
    case hast::NodeKind::MdxExpression: return false;
  }
  return false;
}

template <class Writer>
void leave(Writer& out, const hast::Node& node) {
  if (node.kind == hast::NodeKind::Element) out.end_tag(node.tag_name());
}

template <class Writer>
auto write_html(const hast::Node& node, Writer& out) {
  // The walk keeps its stack on the heap, as trees nest as deep as the
  // document does; a frame holds the next child and the end of the list,
  // and only nodes with children take one.
  struct Frame {
    const hast::Node* node;
    const hast::Node* const* next;
    const hast::Node* const* end;
  };
  std::vector<Frame> stack;
  auto descend = [&out, &stack](const hast::Node& parent) {
    const ArenaVector<hast::Node*>& children = parent.children();
    if (children.empty()) return leave(out, parent);
    stack.push_back({&parent, children.begin(), children.end()});
  };
  if (enter(out, node)) descend(node);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.end) {
      const hast::Node& done = *frame.node;
      stack.pop_back();
      leave(out, done);
      continue;
    }
    const hast::Node& child = **frame.next++;
    if (child.kind == hast::NodeKind::Text) {
      out.template escaped<false>(child.value());
    } else if (enter(out, child)) {
      descend(child);  // may grow the stack: frame is not used after this
    }
  }
  return out.finish();
}

// Room for the expected text at once spares nearly every page the copy of
// growing (the room is not zeroed, and pages never written cost nothing).
std::size_t expected_size(const hast::Node& node) {
  return expected_html_size(node.position() ? node.position()->end.offset : 0);
}

}  // namespace

std::string plugin_html(const hast::Node& node) {
  HtmlWriter<StringOutput> out(expected_size(node));
  return write_html(node, out);
}

void plugin_html(const hast::Node& node, ArenaBlocks& blocks, MappedText& out) {
  // A page of headings' anchors writes nine times its text: room for far
  // more than the expected, as address space only.
  out = MappedText(blocks, expected_size(node), 8 * expected_size(node));
  HtmlWriter<PagesOutput> writer(out);
  write_html(node, writer);
}

}  // namespace vellum
