// The seam between block parsing and inline parsing. The block parser finds the
// leaf blocks and hands the raw content of each (paragraph, heading, table cell)
// to parse_inlines, after all link reference definitions of the document are known.
#pragma once

#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "markdown/line_index.h"
#include "markdown/mdast.h"
#include "markdown/parse.h"
#include "utils/arena.h"
#include "utils/diagnostic.h"

namespace vellum::markdown {

// The content of one leaf: its lines joined by "\n", container prefixes and the
// indentation CommonMark strips already removed. Every content offset maps to a
// document offset through the stops (at least one per line, as for embedded
// ECMAScript): document offset = r + (document_offset - value_offset) of the last
// stop whose value_offset <= r.
struct InlineSource {
  std::string_view text;
  const Stop* stops = nullptr;
  std::size_t stop_count = 0;
};

// State shared by the whole parse of one document.
struct ParseContext {
  const ParseSettings& settings;
  Arena& arena;
  std::string_view document;
  const LineIndex& lines;
  // Normalized label -> first definition with that label, in document order.
  std::unordered_map<std::string_view, const Node*> definitions;
  // Normalized label -> footnote definition (GFM).
  std::unordered_map<std::string_view, const Node*> footnote_definitions;
  // Set once a construct fails (MDX only); the parse then returns it.
  std::optional<Diagnostic> error;
  // Document offsets (ascending) where a lazy continuation line of a paragraph
  // starts: an MDX tag or expression may not run across one.
  std::vector<std::uint32_t> mdx_lazy_lines;
};

// Parses the inline content of a leaf and appends the inline nodes to parent's
// children. depth is the depth of parent in the tree, for kMaxTreeDepth.
void parse_inlines(ParseContext& context, Node* parent, InlineSource source, std::uint32_t depth);

// One leaf for parse_inlines.
struct InlineJob {
  Node* node;
  InlineSource source;
  std::uint32_t depth;
};

// The leaves of a document in order, queued as the block parser closes them,
// in chunks that never move: a scratch arena on the tree's shared blocks holds
// them, so a document of many leaves does not copy them as the list grows, and
// the stages after the parse reuse their pages.
class InlineJobs {
 public:
  struct Chunk {
    Chunk* next;
    InlineJob* jobs;
    std::uint32_t size;
    std::uint32_t capacity;
  };

  explicit InlineJobs(Arena& tree_arena) : arena_(tree_arena.shared_blocks(), 16 * 1024) {}

  void push_back(const InlineJob& job) {
    if (last_ == nullptr || last_->size == last_->capacity) add_chunk();
    last_->jobs[last_->size++] = job;
  }
  const Chunk* first() const { return first_; }

 private:
  void add_chunk();

  Arena arena_;
  Chunk* first_ = nullptr;
  Chunk* last_ = nullptr;
};

// Every leaf in order, stopping at an error; the parser's working memory goes
// from one leaf to the next.
void parse_inlines(ParseContext& context, const InlineJobs& jobs);

// Link reference definitions at the start of a paragraph's content (CommonMark
// 4.7). Returns the number of content bytes they take (0 when none), appends a
// `definition` node for each one to parent's children in order, and registers each in
// context.definitions unless its label is already there.
std::size_t parse_definitions(ParseContext& context, InlineSource source, Node& parent);

// Whether a leaf's content may start with a definition: its first byte after
// spaces and tabs is "[". Nearly every paragraph does not, and is answered here
// without the call.
inline bool may_start_definition(std::string_view text) {
  std::size_t lead = 0;
  while (lead < text.size() && (text[lead] == ' ' || text[lead] == '\t')) ++lead;
  return lead < text.size() && text[lead] == '[';
}

// Label normalization for matching references to definitions: Unicode case
// fold, inner runs of whitespace collapsed to one space, outer whitespace removed.
std::string_view normalize_label(Arena& arena, std::string_view label);

// Backslash escapes and character references resolved (for info strings, link
// destinations and titles).
std::string_view unescape(Arena& arena, std::string_view text);

// The document point of a content offset of source.
Point point_at(const ParseContext& context, InlineSource source, std::size_t content_offset);

}  // namespace vellum::markdown
