// Inline parsing of one leaf's content (CommonMark 0.31.2 section 6 with the GFM
// strikethrough, autolink literal and footnote call extensions), in cmark's
// shape: one left-to-right scan that emits items and keeps a delimiter list and
// a bracket stack, then the emphasis pass, then conversion to mdast nodes.
#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "autolink_literal.h"
#include "entities.h"
#include "inline.h"
#include "inline_items.h"
#include "inline_scan.h"
#include "mdx.h"
#include "unicode/unicode.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellum::markdown {
namespace {

constexpr int kNone = -1;

// Whether the scan stops at byte i of p[0, n): its byte is in the table of those
// that may start a construct ("h" only before "t", "w" only before "w").
inline bool may_start_construct(const bool (&special)[256], const char* p, std::size_t n, std::size_t i) {
  unsigned char c = static_cast<unsigned char>(p[i]);
  if (!special[c]) return false;
  if (c == 'h') return i + 1 < n && p[i + 1] == 't';
  if (c == 'w') return i + 1 < n && p[i + 1] == 'w';
  return true;
}

struct Delimiter {
  InlineItem* item;
  char marker;  // '*', '_' or '~'
  bool can_open;
  bool can_close;
  std::uint32_t count;     // characters left in the run
  std::uint32_t original;  // length of the run as written
  int prev;
  int next;
};

struct Bracket {
  enum class Kind : std::uint8_t { Link, Image };
  InlineItem* item;         // the "[" or "![" text item
  int delimiter_bottom;     // top of the delimiter list when the bracket was pushed
  std::uint32_t start;      // offset of "[" or "!"
  std::uint32_t label_open; // offset of "["
  std::uint64_t events;     // bracket events seen when pushed
  Kind kind;
  bool footnote;            // "[^" with footnote calls on
  // Greatest height among the items after this bracket's item, kept up to date as
  // items come and brackets above close, so closing never rescans the items.
  std::uint32_t inner_height = 0;
};

struct BacktickRun {
  std::uint32_t length;
  std::uint32_t start;
  bool operator<(const BacktickRun& o) const { return length != o.length ? length < o.length : start < o.start; }
};

// A container whose items are being written out as children.
struct EmitFrame {
  InlineItem* next;  // the next item to write into node
  Node* node;
  bool inside_link;
};

// What the parser of one leaf needs that the next leaf can reuse: the table of
// bytes that may start a construct, and the memory of the item chunks and the
// lists, so that a document of many short leaves does not allocate per leaf.
// The chunks come from an arena of their own on the tree's blocks: once every
// leaf is parsed, the next stage's tree takes that memory over.
struct InlineWorkspace {
  InlineWorkspace(const Constructs& c, Arena& tree_arena) : items(tree_arena.shared_blocks(), 64 * 1024) {
    auto mark = [&](char ch) { special[static_cast<unsigned char>(ch)] = true; };
    mark('\n');
    if (c.character_escape || c.hard_break_escape) mark('\\');
    if (c.code_text) mark('`');
    if (c.attention) {
      mark('*');
      mark('_');
    }
    if (c.gfm_strikethrough) mark('~');
    if (c.label_start_link || c.gfm_label_start_footnote) mark('[');
    if (c.label_start_image) mark('!');
    if (c.label_end) mark(']');
    if (c.autolink || c.html_text || c.mdx_jsx_text) mark('<');
    if (c.mdx_expression_text) mark('{');
    if (c.character_reference) mark('&');
    if (c.gfm_autolink_literal) {
      mark('w');
      mark('h');
      mark('@');
    }
  }

  bool special[256] = {};
  Arena items;
  std::vector<InlineItem*> chunks;  // of 64, 128, ... 4096 items
  std::vector<EmitFrame> emit_stack;
  ArenaVector<Delimiter> delimiters;  // in items: a dense paragraph has thousands
  std::vector<Bracket> brackets;
  std::vector<BacktickRun> runs;
  // A long leaf's top-level nodes, written out part by part: they join the
  // leaf's own child list, at its exact size, once the leaf is done.
  ArenaVector<Node*> top;
};

class InlineParser {
 public:
  InlineParser(ParseContext& context, InlineWorkspace& workspace, InlineSource source, std::uint32_t depth)
      : context_(context),
        arena_(context.arena),
        constructs_(context.settings.constructs),
        source_(source),
        text_(source.text),
        special_(workspace.special),
        items_(workspace.items),
        chunks_(workspace.chunks),
        delimiters_(workspace.delimiters),
        brackets_(workspace.brackets),
        runs_(workspace.runs),
        top_(workspace.top),
        emit_stack_(workspace.emit_stack) {
    max_height_ = depth + 1 >= kMaxTreeDepth ? 0 : kMaxTreeDepth - depth - 1;
    delimiters_.clear();
    brackets_.clear();
    runs_.clear();
    top_.clear();
  }

  void run(Node* parent) {
    scan();
    process_top_closers();
    while (top_delimiter_ != kNone) remove_delimiter(top_delimiter_);
    emit(list_.first, wrote_early_ ? nullptr : parent, false);
    if (!wrote_early_) return;
    ChildList children = parent->mutable_children();
    if (children.empty()) {
      children.assign(arena_, std::span<Node* const>(top_.data(), top_.size()));
    } else {
      children.reserve(arena_, children.size() + top_.size());
      for (Node* node : top_) children.push_back(arena_, node);
    }
  }

 private:
  // ---- items ------------------------------------------------------------

  // Items live only while one leaf is parsed, so they come from the parser's own
  // chunks (reused leaf after leaf), not from the arena that holds the tree; an
  // item taken out of the list for good is reused before the chunks grow.
  InlineItem* new_item() {
    InlineItem* item = spare_;
    if (item != nullptr) {
      spare_ = item->next;
    } else {
      if (chunk_next_ == chunk_end_) next_chunk();
      item = chunk_next_++;
    }
    return new (item) InlineItem();  // a chunk an earlier leaf used holds its items
  }
  void next_chunk() {
    ++chunk_;
    std::size_t size = std::size_t(64) << std::min<std::size_t>(chunk_, 6);
    if (chunk_ == chunks_.size()) chunks_.push_back(items_.allocate_array<InlineItem>(size));
    chunk_next_ = chunks_[chunk_];
    chunk_end_ = chunk_next_ + size;
  }
  // Takes an item out of the list for good: nothing refers to it any more.
  void discard(InlineItem* item) {
    list_.unlink(item);
    item->next = spare_;
    spare_ = item;
  }

  InlineItem* add_text(std::size_t start, std::size_t end, std::string_view value) {
    InlineItem* item = new_item();
    item->kind = InlineItem::Kind::Text;
    item->start = static_cast<std::uint32_t>(start);
    item->end = static_cast<std::uint32_t>(end);
    item->value = value;
    list_.append(item);
    return item;
  }
  [[gnu::always_inline]] InlineItem* add_source_text(std::size_t start, std::size_t end) {
    return add_text(start, end, text_.substr(start, end - start));
  }
  InlineItem* add_node(InlineItem::Kind kind, NodeType type, std::size_t start, std::size_t end) {
    email_floor_ = end;
    Node* node = arena_.make<Node>();
    node->type = type;
    InlineItem* item = new_item();
    item->kind = kind;
    item->node = node;
    item->start = static_cast<std::uint32_t>(start);
    item->end = static_cast<std::uint32_t>(end);
    list_.append(item);
    return item;
  }
  // Text whose value differs from its source (escapes, references).
  InlineItem* add_decoded_text(std::size_t start, std::size_t end, std::string_view value) {
    email_floor_ = end;
    return add_text(start, end, value);
  }
  void flush(std::size_t end) {
    if (end > text_start_) add_source_text(text_start_, end);
    text_start_ = end;
  }

  // ---- scan -------------------------------------------------------------

  void scan() {
    const std::size_t n = text_.size();
    std::size_t i = 0;
    text_start_ = 0;
    while ((i = next_special(i)) < n) i = handle(i);
    // Final spaces of the content are not part of it.
    std::size_t end = n;
    while (end > text_start_ && (text_[end - 1] == ' ' || text_[end - 1] == '\t')) --end;
    flush(end);
    text_start_ = n;
  }

#if defined(__SSE2__)
  // The bytes of the sixteen at p that may start a construct, as a bit mask: a
  // superset of the table (which still decides), so that text runs are passed
  // over sixteen bytes at a time. "h" counts only before "t" and "w" only before
  // "w", which the literal autolinks need, so prose does not stop at every one;
  // p[16] must be readable.
  static unsigned candidates(const char* p) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    auto eq = [&](char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); };
    // "[", "\\", "]", "^", "_" and "`" in one range test.
    const __m128i from_bracket = _mm_sub_epi8(v, _mm_set1_epi8('['));
    __m128i m = _mm_cmpeq_epi8(_mm_min_epu8(from_bracket, _mm_set1_epi8(5)), from_bracket);
    m = _mm_or_si128(m, _mm_or_si128(eq('\n'), eq('*')));
    m = _mm_or_si128(m, _mm_or_si128(eq('~'), eq('!')));
    m = _mm_or_si128(m, _mm_or_si128(eq('<'), eq('{')));
    m = _mm_or_si128(m, _mm_or_si128(eq('&'), eq('@')));
    m = _mm_or_si128(m, _mm_and_si128(eq('h'), _mm_cmpeq_epi8(after, _mm_set1_epi8('t'))));
    m = _mm_or_si128(m, _mm_and_si128(eq('w'), _mm_cmpeq_epi8(after, _mm_set1_epi8('w'))));
    return static_cast<unsigned>(_mm_movemask_epi8(m));
  }
#endif

  // The first offset from i on whose byte may start a construct, or the size.
  // The scan only moves forward, so the mask of the block last loaded serves
  // every stop within it.
  std::size_t next_special(std::size_t i) {
    const char* p = text_.data();
    const std::size_t n = text_.size();
#if defined(__SSE2__)
    for (;;) {
      if (i >= block_ && i < block_ + 16) {
        unsigned mask = block_mask_ & (~0u << (i - block_));
        while (mask != 0) {
          std::size_t k = block_ + static_cast<std::size_t>(__builtin_ctz(mask));
          if (special_[static_cast<unsigned char>(p[k])]) return k;
          mask &= mask - 1;
        }
        i = block_ + 16;
      }
      if (i + 16 >= n) break;  // the mask reads one byte past the block
      block_ = i;
      block_mask_ = candidates(p + i);
    }
#endif
    while (i < n && !stops_at(p, n, i)) ++i;
    return i;
  }
  // Whether handle can do anything at i: "h" and "w" only start a literal
  // autolink before "t" and "w".
  bool stops_at(const char* p, std::size_t n, std::size_t i) const { return may_start_construct(special_, p, n, i); }

  // Handles the special byte at i; returns where scanning continues. Every branch
  // either leaves the byte in the pending text or flushes and sets text_start_.
  std::size_t handle(std::size_t i) {
    const std::size_t n = text_.size();
    char c = text_[i];
    switch (c) {
      case '\n':
        return line_ending(i);
      case '\\':
        if (i + 1 < n && text_[i + 1] == '\n' && constructs_.hard_break_escape) {
          flush(i);
          add_node(InlineItem::Kind::Leaf, NodeType::Break, i, i + 2);
          return skip_line_start(i + 2);
        }
        if (i + 1 < n && constructs_.character_escape && is_ascii_punctuation(text_[i + 1])) {
          flush(i);
          add_decoded_text(i, i + 2, text_.substr(i + 1, 1));
          text_start_ = i + 2;
          return i + 2;
        }
        return i + 1;
      case '`':
        return code_span(i);
      case '*':
      case '_':
      case '~':
        return delimiter_run(i);
      case '[':
        return open_bracket(i, i, false);
      case '!':
        if (i + 1 < n && text_[i + 1] == '[') return open_bracket(i, i + 1, true);
        return i + 1;
      case ']':
        return close_bracket(i);
      case '<':
        if (constructs_.mdx_jsx_text) return mdx_text(i);
        return angle(i);
      case '{':
        return mdx_text(i);
      case '&': {
        std::string decoded;
        std::size_t len = match_character_reference(text_, i, decoded);
        if (len == 0) return i + 1;
        flush(i);
        add_decoded_text(i, i + len, arena_.copy(decoded));
        text_start_ = i + len;
        return i + len;
      }
      case 'w':
        if (i + 3 < n && text_[i + 1] == 'w' && text_[i + 2] == 'w' && text_[i + 3] == '.') return url_literal(i);
        return i + 1;
      case 'h':
        if (i + 6 < n && text_[i + 1] == 't' && text_[i + 2] == 't' && text_[i + 3] == 'p') return url_literal(i);
        return i + 1;
      case '@':
        return email_literal(i);
      default:
        return i + 1;
    }
  }

  std::size_t skip_line_start(std::size_t i) {
    while (i < text_.size() && (text_[i] == ' ' || text_[i] == '\t')) ++i;
    text_start_ = i;
    return i;
  }

  std::size_t line_ending(std::size_t i) {
    std::size_t spaces_start = i;
    while (spaces_start > text_start_ && text_[spaces_start - 1] == ' ') --spaces_start;
    if (i - spaces_start >= 2 && constructs_.hard_break_trailing) {
      flush(spaces_start);
      add_node(InlineItem::Kind::Leaf, NodeType::Break, spaces_start, i + 1);
      return skip_line_start(i + 1);
    }
    if (spaces_start < i) {
      flush(spaces_start);
      text_start_ = i;  // keep the line ending itself as text
    }
    std::size_t next = i + 1;
    if (next < text_.size() && (text_[next] == ' ' || text_[next] == '\t')) {
      flush(next);
      return skip_line_start(next);
    }
    return next;
  }

  // ---- code spans ---------------------------------------------------------

  // Every maximal backtick run of the content, sorted by length then position,
  // built once so that finding a closer never rescans the text.
  void index_backtick_runs() {
    runs_indexed_ = true;
    std::size_t i = 0;
    const std::size_t n = text_.size();
    while (i < n) {
      const void* hit = std::memchr(text_.data() + i, '`', n - i);
      if (!hit) break;
      std::size_t s = static_cast<const char*>(hit) - text_.data();
      std::size_t e = s;
      while (e < n && text_[e] == '`') ++e;
      runs_.push_back({static_cast<std::uint32_t>(e - s), static_cast<std::uint32_t>(s)});
      i = e;
    }
    std::sort(runs_.begin(), runs_.end());
  }

  std::size_t code_span(std::size_t i) {
    const std::size_t n = text_.size();
    std::size_t e = i;
    while (e < n && text_[e] == '`') ++e;
    std::size_t length = e - i;
    std::size_t close = kNoMatch;
    if (!runs_indexed_) {
      // Usually the closer is near: scan for it. The first time a scan fails, index
      // every run once, so that unmatched openers never rescan the rest of the text.
      std::size_t j = e;
      while (j < n) {
        const void* hit = std::memchr(text_.data() + j, '`', n - j);
        if (!hit) break;
        std::size_t s = static_cast<const char*>(hit) - text_.data();
        std::size_t t = s;
        while (t < n && text_[t] == '`') ++t;
        if (t - s == length) {
          close = s;
          break;
        }
        j = t;
      }
      if (close == kNoMatch) {
        index_backtick_runs();
        return e;  // no closer: the run is text
      }
    } else {
      BacktickRun key{static_cast<std::uint32_t>(length), static_cast<std::uint32_t>(e)};
      auto it = std::lower_bound(runs_.begin(), runs_.end(), key);
      if (it == runs_.end() || it->length != length) return e;  // no closer: the run is text
      close = it->start;
    }
    flush(i);
    checkpoint(i);
    std::string_view raw = text_.substr(e, close - e);
    std::string_view value = raw;
    bool needs_copy = raw.find('\n') != std::string_view::npos;
    if (needs_copy) {
      char* out = arena_.allocate_array<char>(raw.size());
      for (std::size_t k = 0; k < raw.size(); ++k) out[k] = raw[k] == '\n' ? ' ' : raw[k];
      value = {out, raw.size()};
    }
    if (value.size() >= 2 && value.front() == ' ' && value.back() == ' ' &&
        value.find_first_not_of(' ') != std::string_view::npos) {
      value = value.substr(1, value.size() - 2);
    }
    InlineItem* item = add_node(InlineItem::Kind::Leaf, NodeType::InlineCode, i, close + length);
    item->node->set_value(value);
    text_start_ = close + length;
    return close + length;
  }

  // ---- delimiter runs -----------------------------------------------------

  static bool is_unicode_whitespace(char32_t cp) {
    if (cp < 0x80) return cp == ' ' || cp == '\t' || cp == '\n' || cp == '\f' || cp == '\r';
    return unicode::general_category(cp) == unicode::GeneralCategory::Zs;
  }
  static bool is_unicode_punctuation(char32_t cp) {
    if (cp < 0x80) return is_ascii_punctuation(static_cast<char>(cp));
    return unicode::is_punctuation(cp) || unicode::is_symbol(cp);
  }

  std::size_t delimiter_run(std::size_t i) {
    const std::size_t n = text_.size();
    char marker = text_[i];
    std::size_t e = i;
    while (e < n && text_[e] == marker) ++e;
    std::size_t length = e - i;
    if (marker == '~') {
      if (length > 2 || (length == 1 && !context_.settings.gfm_strikethrough_single_tilde)) return e;
    }
    // The neighbours are nearly always ASCII, which is its own code point.
    char32_t before = ' ', after = ' ';
    std::size_t len = 0;
    if (i > 0) {
      unsigned char b = static_cast<unsigned char>(text_[i - 1]);
      before = b < 0x80 ? b : unicode::decode_utf8_before(text_, i, &len);
    }
    if (e < n) {
      unsigned char a = static_cast<unsigned char>(text_[e]);
      after = a < 0x80 ? a : unicode::decode_utf8(text_, e, &len);
    }
    bool before_ws = is_unicode_whitespace(before), after_ws = is_unicode_whitespace(after);
    bool before_p = is_unicode_punctuation(before), after_p = is_unicode_punctuation(after);
    bool left = !after_ws && (!after_p || before_ws || before_p);
    bool right = !before_ws && (!before_p || after_ws || after_p);
    bool can_open = left, can_close = right;
    if (marker == '_') {
      can_open = left && (!right || before_p);
      can_close = right && (!left || after_p);
    }
    flush(i);
    InlineItem* item = add_source_text(i, e);
    text_start_ = e;
    if (can_open || can_close) {
      Delimiter d{item, marker, can_open, can_close, static_cast<std::uint32_t>(length),
                  static_cast<std::uint32_t>(length), top_delimiter_, kNone};
      int index = static_cast<int>(delimiters_.size());
      delimiters_.push_back(items_, d);
      if (top_delimiter_ != kNone) delimiters_[top_delimiter_].next = index;
      top_delimiter_ = index;
    }
    return e;
  }

  void remove_delimiter(int index) {
    Delimiter& d = delimiters_[index];
    if (d.prev != kNone) delimiters_[d.prev].next = d.next;
    if (d.next != kNone) delimiters_[d.next].prev = d.prev;
    else top_delimiter_ = d.prev;
  }

  // openers_bottom per marker ('*', '_', '~'), closer can-open, closer length mod 3.
  using OpenersBottom = int[3][2][3];
  static void reset_bottoms(OpenersBottom& bottoms, int bottom) {
    for (auto& a : bottoms)
      for (auto& b : a)
        for (int& v : b) v = bottom;
  }

  // CommonMark's "process emphasis" over the delimiters above bottom.
  void process_emphasis(int bottom) {
    int current = top_delimiter_;
    if (current == bottom || current == kNone) return;  // a link's text without delimiters
    OpenersBottom openers_bottom;
    reset_bottoms(openers_bottom, bottom);
    while (delimiters_[current].prev != bottom && delimiters_[current].prev != kNone) current = delimiters_[current].prev;
    process_closers(current, bottom, openers_bottom);
    // Everything above bottom is done with.
    while (top_delimiter_ != bottom && top_delimiter_ != kNone) remove_delimiter(top_delimiter_);
  }

  // The same outside every bracket, for the closers not processed yet. A closer's
  // match depends only on the delimiters before it, so the leaf's closers can be
  // taken in several calls, each going on where the last stopped (with the same
  // bounds), and give what one call at the leaf's end would. What is left are
  // openers a later closer may still match.
  void process_top_closers() {
    int current = top_delimiter_;
    if (current == kNone || current == top_processed_) return;
    if (top_processed_ == kNone) reset_bottoms(top_bottoms_, kNone);  // nothing processed yet
    while (delimiters_[current].prev != top_processed_ && delimiters_[current].prev != kNone) {
      current = delimiters_[current].prev;
    }
    process_closers(current, kNone, top_bottoms_);
    top_processed_ = top_delimiter_;
  }

  // The closers from current on, each matched with the nearest fitting opener above bottom.
  void process_closers(int current, int bottom, OpenersBottom& openers_bottom) {
    while (current != kNone) {
      Delimiter& closer = delimiters_[current];
      if (!closer.can_close) {
        current = closer.next;
        continue;
      }
      int kind = closer.marker == '*' ? 0 : closer.marker == '_' ? 1 : 2;
      int& bottom_slot = openers_bottom[kind][closer.can_open ? 1 : 0][closer.original % 3];
      int opener_index = closer.prev;
      bool found = false;
      while (opener_index != bottom && opener_index != bottom_slot && opener_index != kNone) {
        Delimiter& o = delimiters_[opener_index];
        if (o.marker == closer.marker && o.can_open) {
          if (kind == 2) {
            if (o.count == closer.count) {
              found = true;
              break;
            }
          } else if (!((o.can_close || closer.can_open) && (o.original + closer.original) % 3 == 0 &&
                       !(o.original % 3 == 0 && closer.original % 3 == 0))) {
            found = true;
            break;
          }
        }
        opener_index = o.prev;
      }
      if (found && !wrap(opener_index, current)) found = false;
      if (!found) {
        bottom_slot = closer.prev;
        int next = closer.next;
        if (!closer.can_open) remove_delimiter(current);
        current = next;
        continue;
      }
      Delimiter& closer_after = delimiters_[current];
      if (closer_after.count == 0) {
        int next = closer_after.next;
        discard(closer_after.item);
        remove_delimiter(current);
        current = next;
      }
    }
  }

  // Called after the pending text is flushed, at a byte that a literal email's
  // local part cannot reach back over ("[", "!" or "`"): where no bracket is
  // open, the items so far change no more once their closers are processed,
  // unless an opener is left. A long leaf writes them out there and reuses their
  // memory, instead of keeping items for all of its text until its end.
  void checkpoint(std::size_t at) {
    if (at - written_at_ >= kCheckpointBytes && brackets_.empty()) write_out(at);
  }
  [[gnu::noinline]] void write_out(std::size_t at) {
    process_top_closers();
    if (top_delimiter_ != kNone) return;  // an opener may still be closed
    written_at_ = at;
    delimiters_.clear();
    top_processed_ = kNone;
    // The text at the end may join the text that follows.
    InlineItem* last = list_.last;
    while (last != nullptr && last->kind == InlineItem::Kind::Text) last = last->prev;
    if (last == nullptr) return;
    InlineItem* first = list_.first;
    InlineItem* rest = last->next;
    last->next = nullptr;
    list_.first = rest;
    if (rest != nullptr) rest->prev = nullptr;
    else list_.last = nullptr;
    emit<true>(first, nullptr, false);
    wrote_early_ = true;
  }

  // Makes emphasis, strong or delete from the opener and closer delimiters;
  // false when the result would nest too deep.
  bool wrap(int opener_index, int closer_index) {
    Delimiter& o = delimiters_[opener_index];
    Delimiter& c = delimiters_[closer_index];
    std::uint32_t use = o.marker == '~' ? c.count : (o.count >= 2 && c.count >= 2 ? 2 : 1);
    std::uint32_t height = 0;
    for (InlineItem* it = o.item->next; it && it != c.item; it = it->next) height = std::max(height, it->height);
    if (height + 1 > max_height_) return false;
    NodeType type = o.marker == '~' ? NodeType::Delete : use == 2 ? NodeType::Strong : NodeType::Emphasis;
    Node* node = arena_.make<Node>();
    node->type = type;
    InlineItem* container = new_item();
    container->kind = InlineItem::Kind::Container;
    container->node = node;
    container->height = height + 1;
    o.count -= use;
    c.count -= use;
    o.item->end -= use;
    o.item->value.remove_suffix(use);
    container->start = o.item->end;
    container->end = c.item->start + use;
    c.item->start += use;
    c.item->value.remove_prefix(use);
    list_.move_between(o.item, c.item, container);
    note_height(container->height);
    // Delimiters between opener and closer are inside the new node now.
    int between = o.next;
    while (between != closer_index && between != kNone) {
      int next = delimiters_[between].next;
      remove_delimiter(between);
      between = next;
    }
    if (o.count == 0) {
      discard(o.item);
      remove_delimiter(opener_index);
    }
    return true;
  }

  // ---- links and images ---------------------------------------------------

  std::size_t open_bracket(std::size_t start, std::size_t open, bool image) {
    bool footnote = !image && constructs_.gfm_label_start_footnote && open + 1 < text_.size() && text_[open + 1] == '^';
    if (!image && !constructs_.label_start_link && !footnote) return open + 1;
    flush(start);
    checkpoint(start);
    InlineItem* item = add_source_text(start, open + 1);
    email_floor_ = open + 1;
    text_start_ = open + 1;
    brackets_.push_back({item, top_delimiter_, static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(open),
                         bracket_events_, image ? Bracket::Kind::Image : Bracket::Kind::Link, footnote, 0});
    ++bracket_events_;
    return open + 1;
  }

  void note_height(std::uint32_t height) {
    if (!brackets_.empty()) brackets_.back().inner_height = std::max(brackets_.back().inner_height, height);
  }

  // height: of the items the popped bracket leaves behind in the list.
  void pop_bracket(std::uint32_t height) {
    brackets_.pop_back();
    link_barrier_ = std::min(link_barrier_, brackets_.size());
    note_height(height);
  }

  std::size_t close_bracket(std::size_t i) {
    std::uint64_t events = bracket_events_++;
    if (brackets_.empty()) return i + 1;  // stays in the pending text
    Bracket b = brackets_.back();
    std::size_t index = brackets_.size() - 1;
    bool inactive = b.kind == Bracket::Kind::Link && index < link_barrier_;
    flush(i);
    // The label between the brackets, for footnotes, collapsed and shortcut references:
    // valid only when no other bracket came between and the raw text is a label.
    // Tested only where needed: an inline link does without.
    auto plain_label = [&] { return events == b.events + 1 && scan_link_label(text_, b.label_open) == i + 1; };

    if (b.footnote && max_height_ >= 1 && plain_label()) {
      std::string_view label = text_.substr(b.label_open + 2, i - b.label_open - 2);
      // Footnote labels hold no whitespace, as in footnote definitions.
      if (!label.empty() && label.find_first_of(" \t\n") == std::string_view::npos &&
          !context_.footnote_definitions.empty()) {
        std::string_view id = normalize_label(arena_, label);
        if (!id.empty() && context_.footnote_definitions.count(id)) {
          finish_footnote(b, i, label, id);
          pop_bracket(0);
          text_start_ = i + 1;
          return i + 1;
        }
      }
    }
    if (inactive || (b.footnote && !constructs_.label_start_link)) {
      pop_bracket(b.inner_height);
      return i + 1;  // "]" stays text
    }
    LinkTarget target;
    std::size_t end = match_link_target(i, b, plain_label, target);
    std::uint32_t height = 0;
    if (end == kNoMatch || !finish_link(i, end, target, height)) {
      pop_bracket(brackets_.back().inner_height);
      return i + 1;
    }
    if (b.kind == Bracket::Kind::Link) link_barrier_ = index;
    pop_bracket(height);
    text_start_ = end;
    return end;
  }

  struct LinkTarget {
    bool reference = false;
    ReferenceType reference_type = ReferenceType::Shortcut;
    std::string_view url;
    std::optional<std::string_view> title;
    std::string_view label;       // references: as written
    std::string_view identifier;  // references: normalized
  };

  std::string_view decode(std::string_view raw) {
    bool plain = true;
    for (char ch : raw) {
      if (ch == '\\' || ch == '&') {
        plain = false;
        break;
      }
    }
    if (plain) return raw;
    std::string out;
    append_unescaped(out, raw, constructs_.character_escape, constructs_.character_reference);
    return arena_.copy(out);
  }

  // A destination's or title's value: the scan noted whether it holds escapes or references.
  std::string_view decoded(const Span& part) {
    std::string_view raw = text_.substr(part.begin, part.end - part.begin);
    return part.plain ? raw : decode(raw);
  }

  // Returns the offset past the link's end, or kNoMatch.
  template <typename PlainLabel>
  std::size_t match_link_target(std::size_t close, const Bracket& b, PlainLabel plain_label, LinkTarget& target) {
    const std::size_t n = text_.size();
    std::size_t p = close + 1;
    if (p < n && text_[p] == '(') {
      std::size_t i = skip_whitespace_one_line_ending(text_, p + 1);
      Span dest{i, i, i};
      bool have_dest = false;
      if (i < n && text_[i] != ')') {
        have_dest = scan_link_destination(text_, i, dest);
      }
      if (i < n && (text_[i] == ')' || have_dest)) {
        std::size_t j = have_dest ? dest.next : i;
        std::size_t k = skip_whitespace_one_line_ending(text_, j);
        Span title{};
        bool have_title = false;
        if (k > j && k < n && text_[k] != ')') {
          have_title = scan_link_title(text_, k, title, &memo_);
          if (have_title) k = skip_whitespace_one_line_ending(text_, title.next);
        }
        if (k < n && text_[k] == ')') {
          if (have_dest) target.url = decoded(dest);
          if (have_title) target.title = decoded(title);
          return k + 1;
        }
      }
    }
    if (context_.definitions.empty()) return kNoMatch;
    std::string_view label;
    std::size_t end = close + 1;
    ReferenceType type = ReferenceType::Shortcut;
    if (p < n && text_[p] == '[') {
      if (p + 1 < n && text_[p + 1] == ']') {
        type = ReferenceType::Collapsed;
        end = p + 2;
      } else {
        std::size_t label_end = scan_link_label(text_, p);
        if (label_end != kNoMatch) {
          type = ReferenceType::Full;
          label = text_.substr(p + 1, label_end - p - 2);
          end = label_end;
        }
      }
    }
    if (type != ReferenceType::Full) {
      if (!plain_label()) return kNoMatch;
      label = text_.substr(b.label_open + 1, close - b.label_open - 1);
    }
    std::string_view id = normalize_label(arena_, label);
    if (id.empty() || !context_.definitions.count(id)) return kNoMatch;
    target.reference = true;
    target.reference_type = type;
    target.label = label;
    target.identifier = id;
    return end;
  }

  // Wraps the items after the top bracket into a link or image; false when it
  // would nest too deep. height receives the new item's height.
  bool finish_link(std::size_t close, std::size_t end, const LinkTarget& target, std::uint32_t& height) {
    const Bracket& b = brackets_.back();
    if (b.inner_height + 1 > max_height_) return false;
    process_emphasis(b.delimiter_bottom);  // may raise inner_height
    if (b.inner_height + 1 > max_height_) return false;
    InlineItem* container = new_item();
    container->kind = InlineItem::Kind::Container;
    container->height = b.inner_height + 1;
    height = container->height;
    Node* node = arena_.make<Node>();
    bool image = b.kind == Bracket::Kind::Image;
    if (target.reference) {
      node->type = image ? NodeType::ImageReference : NodeType::LinkReference;
      set_identifier(arena_, *node, target.identifier);
      set_label(arena_, *node, target.label);
      node->reference_type = target.reference_type;
    } else {
      node->type = image ? NodeType::Image : NodeType::Link;
      set_url(arena_, *node, target.url);
      if (target.title) set_title(arena_, *node, target.title);  // the record starts without one
    }
    container->node = node;
    container->start = b.start;
    container->end = static_cast<std::uint32_t>(end);
    InlineItem* opener = b.item;
    list_.move_between(opener, nullptr, container);
    discard(opener);
    return true;
  }

  void finish_footnote(const Bracket& b, std::size_t close, std::string_view label, std::string_view id) {
    // The label's items and delimiters are replaced by the call.
    while (top_delimiter_ != b.delimiter_bottom && top_delimiter_ != kNone) remove_delimiter(top_delimiter_);
    InlineItem* opener = b.item;
    while (list_.last != opener) list_.unlink(list_.last);
    list_.unlink(opener);
    InlineItem* item = add_node(InlineItem::Kind::Leaf, NodeType::FootnoteReference, b.start, close + 1);
    set_identifier(arena_, *item->node, id);
    set_label(arena_, *item->node, label);
  }

  // ---- autolinks, raw HTML, literals --------------------------------------

  // A JSX tag or a brace expression; a failure ends the scan (context_.error is set).
  std::size_t mdx_text(std::size_t i) {
    MdxTextResult found = mdx_scan_text(context_, source_, i, &context_.mdx_lazy_lines);
    if (found.kind == MdxTextResult::Kind::None) return i + 1;
    if (found.kind == MdxTextResult::Kind::Failed) {
      flush(i);
      text_start_ = text_.size();
      return text_.size();
    }
    flush(i);
    email_floor_ = found.end;
    InlineItem* item = new_item();
    item->kind = InlineItem::Kind::Leaf;
    item->node = found.node;
    item->start = static_cast<std::uint32_t>(i);
    item->end = static_cast<std::uint32_t>(found.end);
    list_.append(item);
    text_start_ = found.end;
    return found.end;
  }

  std::size_t angle(std::size_t i) {
    if (constructs_.autolink && max_height_ >= 1) {
      bool email = false;
      std::size_t len = scan_autolink(text_, i, email);
      if (len) {
        flush(i);
        std::string_view raw = text_.substr(i + 1, len - 2);
        std::string_view url = email ? arena_.concat("mailto:", raw) : raw;
        add_link_with_text(i, i + len, i + 1, i + len - 1, url, false);
        text_start_ = i + len;
        return i + len;
      }
    }
    if (constructs_.html_text) {
      std::size_t len = scan_html(text_, i, memo_);
      if (len) {
        flush(i);
        InlineItem* item = add_node(InlineItem::Kind::Leaf, NodeType::Html, i, i + len);
        item->node->set_value(text_.substr(i, len));
        text_start_ = i + len;
        return i + len;
      }
    }
    return i + 1;
  }

  void add_link_with_text(std::size_t start, std::size_t end, std::size_t text_begin, std::size_t text_end,
                          std::string_view url, bool literal) {
    InlineItem* link = add_node(InlineItem::Kind::Container, NodeType::Link, start, end);
    set_url(arena_, *link->node, url);
    link->height = 1;
    link->literal_link = literal;
    note_height(1);
    InlineItem* text = new_item();
    text->kind = InlineItem::Kind::Text;
    text->start = static_cast<std::uint32_t>(text_begin);
    text->end = static_cast<std::uint32_t>(text_end);
    text->value = text_.substr(text_begin, text_end - text_begin);
    link->first = text;
  }

  std::size_t url_literal(std::size_t i) {
    LiteralMatch m;
    if (max_height_ < 1 || !match_www_or_url_literal(text_, i, !brackets_.empty(), m)) return i + 1;
    flush(i);
    std::string_view raw = text_.substr(m.start, m.end - m.start);
    std::string_view url = m.kind == LiteralMatch::Kind::Www ? arena_.concat("http://", raw) : raw;
    add_link_with_text(m.start, m.end, m.start, m.end, url, true);
    text_start_ = m.end;
    return m.end;
  }

  std::size_t email_literal(std::size_t i) {
    LiteralMatch m;
    if (max_height_ < 1 || !match_email_literal(text_, i, email_floor_, m)) return i + 1;
    if (m.start < text_start_) {
      // The local part reaches back over "_" runs already emitted as delimiter
      // items (and the plain text between them): take them back.
      for (InlineItem* item = list_.last; item && item->end > m.start; item = item->prev) {
        bool delimiter = top_delimiter_ != kNone && delimiters_[top_delimiter_].item == item;
        if (item->start < m.start && delimiter) return i + 1;  // cannot split a run
      }
      while (list_.last && list_.last->end > m.start) {
        InlineItem* item = list_.last;
        bool delimiter = top_delimiter_ != kNone && delimiters_[top_delimiter_].item == item;
        if (item->start >= m.start) {
          if (delimiter) remove_delimiter(top_delimiter_);
          list_.unlink(item);
        } else {
          item->value.remove_suffix(item->end - m.start);
          item->end = static_cast<std::uint32_t>(m.start);
          break;
        }
      }
      text_start_ = m.start;
    }
    flush(m.start);
    std::string_view raw = text_.substr(m.start, m.end - m.start);
    std::string_view url = m.kind == LiteralMatch::Kind::Email ? arena_.concat("mailto:", raw) : raw;
    add_link_with_text(m.start, m.end, m.start, m.end, url, true);
    text_start_ = m.end;
    return m.end;
  }

  // ---- output -------------------------------------------------------------

  // Node positions come in near document order, so the lookup first tries the
  // stop used last before searching.
  std::size_t document_offset(std::size_t content_offset) {
    if (source_.stop_count == 0) return content_offset;
    const Stop* stops = source_.stops;
    std::size_t c = stop_cursor_;
    if (!(stops[c].value_offset <= content_offset &&
          (c + 1 == source_.stop_count || stops[c + 1].value_offset > content_offset))) {
      const Stop* end = stops + source_.stop_count;
      const Stop* it = std::upper_bound(stops, end, content_offset,
                                        [](std::size_t v, const Stop& s) { return v < s.value_offset; });
      if (it != stops) --it;
      c = stop_cursor_ = static_cast<std::size_t>(it - stops);
    }
    return content_offset + stops[c].document_offset - stops[c].value_offset;
  }
  [[gnu::always_inline]] Extent position(std::size_t start, std::size_t end) {
    // Most nodes lie within one stop, the one used last, and do not end with a
    // line ending: both offsets are then the content's shifted by that stop.
    if (end > start && text_[end - 1] != '\n') {
      std::size_t delta = 0;
      bool one_stop = true;
      if (source_.stop_count != 0) {
        const Stop* c = source_.stops + stop_cursor_;
        one_stop = c->value_offset <= start &&
                   (stop_cursor_ + 1 == source_.stop_count || c[1].value_offset >= end);
        delta = c->document_offset - c->value_offset;
      }
      if (one_stop) {
        return Extent{Offset{static_cast<std::uint32_t>(start + delta)}, Offset{static_cast<std::uint32_t>(end + delta)}};
      }
    }
    return position_across(start, end);
  }
  // Offsets past the document (which no node's content reaches) end there.
  Extent position_across(std::size_t start, std::size_t end) {
    const std::size_t size = context_.lines.size();
    const auto at = [size](std::size_t offset) { return Offset{static_cast<std::uint32_t>(std::min(offset, size))}; };
    const Offset first = at(document_offset(start));
    if (end <= start) return Extent{first, first};
    // The end is just past the last byte, which may sit at the end of a line whose
    // successor in the content comes from elsewhere in the document.
    std::size_t last = document_offset(end - 1);
    std::size_t after = last + 1;
    // A line ending is one byte in the content but may be "\r\n" in the document.
    std::string_view doc = context_.document;
    if (text_[end - 1] == '\n' && last + 1 < doc.size() && doc[last] == '\r' && doc[last + 1] == '\n') after = last + 2;
    return Extent{first, at(after)};
  }

  [[gnu::always_inline]] void emit_text_run(Node* parent, InlineItem* first, InlineItem* last_exclusive) {
    // One walk finds the size and the last piece; a run is nearly always one piece.
    InlineItem* last = first;
    std::size_t size = first->text().size();
    for (InlineItem* it = first->next; it != last_exclusive; it = it->next) {
      size += it->text().size();
      last = it;
    }
    if (size == 0) return;
    std::string_view value;
    if (last == first) {
      value = first->text();
    } else {
      char* buffer = arena_.allocate_array<char>(size);
      std::size_t at = 0;
      for (InlineItem* it = first; it != last_exclusive; it = it->next) {
        std::string_view piece = it->text();
        std::memcpy(buffer + at, piece.data(), piece.size());
        at += piece.size();
      }
      value = {buffer, size};
    }
    Node* node = arena_.make<Node>();
    node->type = NodeType::Text;
    node->set_value(value);
    node->position = position(first->start, last->end);
    add_child(parent, node);
  }

  // parent null: the leaf's top level, written out before the leaf's end.
  void add_child(Node* parent, Node* child) {
    if (parent != nullptr) parent->mutable_children().push_back(arena_, child);
    else top_.push_back(items_, child);
  }

  // Items written out are reused for the ones the scan makes next.
  void recycle(InlineItem* item) {
    item->next = spare_;
    spare_ = item;
  }
  void recycle(InlineItem* first, InlineItem* last_exclusive) {
    while (first != last_exclusive) {
      InlineItem* next = first->next;
      recycle(first);
      first = next;
    }
  }

  static bool acts_as_text(const InlineItem* item, bool inside_link) {
    return item->kind == InlineItem::Kind::Text || (inside_link && item->literal_link);
  }

  // Writes the items as children of parent (null: into top_), containers with
  // their own items inside; kRecycle: for the scan to reuse. Containers nest up to kMaxTreeDepth, so the walk keeps its own
  // stack instead of recursing: the parser's frames then do not depend on how
  // deep a document nests.
  template <bool kRecycle = false>
  void emit(InlineItem* first, Node* parent, bool inside_link) {
    using Frame = EmitFrame;
    std::vector<Frame>& stack = emit_stack_;
    stack.clear();
    auto open = [&](InlineItem* items, Node* node, bool link) {
      if (node == nullptr) {
        stack.push_back(Frame{items, node, link});
        return;
      }
      // Reserve the exact number of children, so that the list does not grow by doubling.
      std::size_t count = 0;
      bool after_text = false;
      for (InlineItem* it = items; it; it = it->next) {
        bool text = acts_as_text(it, link);
        if (!text || !after_text) ++count;
        after_text = text;
      }
      node->mutable_children().reserve(arena_, node->children().size() + count);
      stack.push_back(Frame{items, node, link});
    };
    open(first, parent, inside_link);
    while (!stack.empty()) {
      Frame& frame = stack.back();
      InlineItem* it = frame.next;
      if (it == nullptr) {
        Node* done = frame.node;
        stack.pop_back();
        if (!stack.empty() && (done->type == NodeType::Image || done->type == NodeType::ImageReference)) {
          // An image is a leaf in mdast: its description survives as plain text.
          std::string alt;
          append_plain_text(done, alt);
          set_alt(arena_, *done, arena_.copy(alt));
          done->mutable_children().clear();
        }
        continue;
      }
      if (acts_as_text(it, frame.inside_link)) {
        InlineItem* run_end = it;
        while (run_end && acts_as_text(run_end, frame.inside_link)) run_end = run_end->next;
        emit_text_run(frame.node, it, run_end);
        frame.next = run_end;
        if (kRecycle) recycle(it, run_end);
        continue;
      }
      Node* node = it->node;
      node->position = position(it->start, it->end);
      add_child(frame.node, node);
      frame.next = it->next;
      if (it->kind == InlineItem::Kind::Container) {
        bool link = frame.inside_link || node->type == NodeType::Link || node->type == NodeType::LinkReference;
        open(it->first, node, link);  // may move the frames; frame is not used after this
      }
      if (kRecycle) recycle(it);
    }
  }

  // The plain text of a node's children, in order; nested images contribute
  // their alt. Iterative for the same reason as emit.
  static void append_plain_text(const Node* node, std::string& out) {
    std::vector<const Node*> pending;
    auto push_children = [&](const Node* n) {
      for (std::size_t i = n->children().size(); i-- > 0;) pending.push_back(n->children()[i]);
    };
    push_children(node);
    while (!pending.empty()) {
      const Node* child = pending.back();
      pending.pop_back();
      switch (child->type) {
        case NodeType::Text:
        case NodeType::InlineCode:
        case NodeType::Html:
          out.append(child->value());
          break;
        case NodeType::Image:
        case NodeType::ImageReference:
          out.append(child->alt());
          break;
        default:
          push_children(child);
      }
    }
  }

  ParseContext& context_;
  Arena& arena_;
  const Constructs& constructs_;
  InlineSource source_;
  std::string_view text_;
  std::uint32_t max_height_ = 0;
  const bool (&special_)[256];

  Arena& items_;
  std::vector<InlineItem*>& chunks_;
  std::size_t chunk_ = static_cast<std::size_t>(-1);  // the chunk in use
  InlineItem* chunk_next_ = nullptr;  // the free part of the chunk in use
  InlineItem* chunk_end_ = nullptr;
  InlineItem* spare_ = nullptr;  // discarded items, linked through next
  InlineList list_;
  std::size_t text_start_ = 0;
  std::size_t block_ = static_cast<std::size_t>(-1) / 2;  // where the mask of next_special starts
  unsigned block_mask_ = 0;
  std::size_t email_floor_ = 0;  // an email's local part cannot reach back before this
  ArenaVector<Delimiter>& delimiters_;
  int top_delimiter_ = kNone;
  int top_processed_ = kNone;  // the top delimiter when the closers outside brackets were last processed
  OpenersBottom top_bottoms_;  // their bounds, kept from one call to the next
  // A checkpoint writes the items out once the scan is this far past where it
  // last did: a few hundred items at most, except behind an open opener.
  static constexpr std::size_t kCheckpointBytes = 2048;
  std::size_t written_at_ = 0;
  bool wrote_early_ = false;  // a checkpoint wrote top-level nodes into top_
  std::vector<Bracket>& brackets_;
  std::size_t link_barrier_ = 0;  // link brackets below this stack index are inactive
  std::uint64_t bracket_events_ = 0;
  std::size_t stop_cursor_ = 0;
  bool runs_indexed_ = false;
  std::vector<BacktickRun>& runs_;
  ArenaVector<Node*>& top_;
  std::vector<EmitFrame>& emit_stack_;
  ScanMemo memo_;
};

}  // namespace

void InlineJobs::add_chunk() {
  // 64 jobs first, so that a short page takes little, up to 4096.
  std::uint32_t capacity = last_ == nullptr ? 64 : std::min<std::uint32_t>(last_->capacity * 2, 4096);
  Chunk* chunk = arena_.make<Chunk>(Chunk{nullptr, arena_.allocate_array<InlineJob>(capacity), 0, capacity});
  if (last_ != nullptr) last_->next = chunk;
  else first_ = chunk;
  last_ = chunk;
}

namespace {

// Leaves up to this size are first tried as plain text: past it, the parser's
// sixteen-byte scan is the quicker way to find out.
constexpr std::size_t kPlainLeafBytes = 64;

// A short leaf with no byte where a construct may start and within one stop
// (most paragraphs, headings and list items of a
// changelog or reference page), becomes its one text node here, without the
// parser's state: what the parser would make, node and
// position alike. False when the leaf is not such a leaf.
bool parse_plain_leaf(ParseContext& context, const InlineWorkspace& workspace, const InlineJob& job) {
  std::string_view text = job.source.text;
  const std::size_t n = text.size();
  if (n > kPlainLeafBytes || job.depth + 1 >= kMaxTreeDepth) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (may_start_construct(workspace.special, text.data(), n, i)) return false;
  }
  // "\n" starts a construct, so the text is one line; its final spaces are not part of it.
  std::size_t end = n;
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\t')) --end;
  if (end == 0) return false;
  std::size_t delta = 0;
  if (job.source.stop_count != 0) {
    const Stop* stops = job.source.stops;
    if (stops[0].value_offset != 0 || (job.source.stop_count > 1 && stops[1].value_offset < end)) return false;
    delta = stops[0].document_offset;
  }
  const std::size_t first = delta, after = end + delta;
  if (after > context.lines.size()) return false;
  Node* parent = job.node;
  ChildList children = parent->mutable_children();
  children.reserve(context.arena, children.size() + 1);
  Node* node = context.arena.make<Node>();
  node->type = NodeType::Text;
  node->set_value(text.substr(0, end));
  node->position = Extent{Offset{static_cast<std::uint32_t>(first)}, Offset{static_cast<std::uint32_t>(after)}};
  children.push_back(context.arena, node);
  return true;
}

}  // namespace

void parse_inlines(ParseContext& context, const InlineJobs& jobs) {
  InlineWorkspace workspace(context.settings.constructs, context.arena);
  for (const InlineJobs::Chunk* chunk = jobs.first(); chunk != nullptr; chunk = chunk->next) {
    for (std::uint32_t i = 0; i < chunk->size; ++i) {
      const InlineJob& job = chunk->jobs[i];
      if (job.source.text.empty() || parse_plain_leaf(context, workspace, job)) continue;
      InlineParser parser(context, workspace, job.source, job.depth);
      parser.run(job.node);
      if (context.error) return;
    }
  }
}

void parse_inlines(ParseContext& context, Node* parent, InlineSource source, std::uint32_t depth) {
  InlineJobs jobs(context.arena);
  jobs.push_back(InlineJob{parent, source, depth});
  parse_inlines(context, jobs);
}

}  // namespace vellum::markdown
