/*
 * Builds the tree of blocks from a document line by line and queues the text of leaves for inline
 * parsing. A stack of open blocks, with the document at the bottom and at most one leaf on top,
 * carries the state between lines. A line first gets a try at a short path for plain text; failing
 * that, it is matched against the open blocks, then searched for new block starts, and what
 * remains goes to the block on top. Blocks are finished as they leave the stack, and the inline
 * jobs run once, after the last block has closed.
 */
#include "block_parser.h"

#include <bit>
#include <cstring>
#include <vector>

#include "block_content.h"
#include "block_scan.h"
#include "frontmatter.h"
#include "mdx.h"
#include "table.h"

namespace vellum::markdown {
namespace {

using block_scan::is_space_or_tab;

enum class BlockKind : std::uint8_t {
  Document,
  BlockQuote,
  List,
  ListItem,
  FootnoteDefinition,
  Paragraph,
  CodeFenced,
  CodeIndented,
  Html,
  Table,
};

bool is_leaf(BlockKind kind) {
  switch (kind) {
    case BlockKind::Paragraph:
    case BlockKind::CodeFenced:
    case BlockKind::CodeIndented:
    case BlockKind::Html:
    case BlockKind::Table:
      return true;
    default:
      return false;
  }
}

// An item stands directly on its list and a list holds nothing but items, so the entry below an
// item is its list. A block that is no item closes an open list first.
bool can_contain(BlockKind parent, BlockKind child) {
  if (is_leaf(parent)) return false;
  if (parent == BlockKind::List) return child == BlockKind::ListItem;
  return child != BlockKind::ListItem;
}

// One entry of the stack. Above the document, the node already hangs in its parent while the entry
// is open, save for a paragraph: its node is null, since it may yet become a heading, a table or
// nothing but definitions.
struct OpenBlock {
  BlockKind kind = BlockKind::Document;
  Node* node = nullptr;  // paragraphs get theirs when they close
  Offset end;            // containers: end of the prefixes matched so far
  // A blank line was seen in this container since its last child began; decides
  // list looseness when another child follows.
  bool blank_pending = false;
  char delimiter = 0;               // list, list item: bullet character or ordered delimiter
  bool ordered = false;
  std::uint32_t content_indent = 0;  // list item: columns its content is indented by
  char fence_marker = 0;
  std::uint32_t fence_length = 0;
  std::uint32_t fence_indent = 0;
  // Kinds 1 to 5 end on a line that html_block_end accepts, 6 and 7 before a blank line; 0 means
  // not HTML.
  int html_kind = 0;
};

// A position in the line. column can stand inside a tab: pos then still points at the tab, and
// partial_tab says that some of its columns are used.
struct Cursor {
  std::uint32_t pos;
  std::uint32_t column;
  bool partial_tab;
};

// Used for one run over one document. Positions are byte offsets into the document, columns count
// from 0 with tab stops every 4. Nodes and joined text come from the arena, while the stack and
// the scratch vectors die with the parser.
class BlockParser {
 public:
  explicit BlockParser(ParseContext& context)
      : context_(context),
        arena_(context.arena),
        document_(context.document),
        constructs_(context.settings.constructs),
        jobs_(context.arena) {
    open_.reserve(64);
  }

  Node* run();

 private:
  // --- line cursor ---------------------------------------------------------
  Offset point(std::uint32_t offset) const { return Offset{offset}; }
  char char_at(std::uint32_t offset) const { return offset < line_end_ ? document_[offset] : '\0'; }
  std::string_view rest_from(std::uint32_t offset) const {
    return document_.substr(offset, line_end_ - offset);
  }
  void find_next_nonspace();
  void advance_columns(std::uint32_t count);
  void advance_to_nonspace() {
    find_next_nonspace();
    pos_ = first_nonspace_;
    column_ = first_nonspace_column_;
    partial_tab_ = false;
  }
  // Takes one column, not one byte: a tab after ">" may stay partly unused, and its other columns
  // count as indentation of what follows.
  void skip_optional_space() {
    char c = char_at(pos_);
    if (c == ' ' || c == '\t') advance_columns(1);
  }
  Cursor save() const { return Cursor{pos_, column_, partial_tab_}; }
  void restore(Cursor c) {
    pos_ = c.pos;
    column_ = c.column;
    partial_tab_ = c.partial_tab;
  }
  bool indented() const { return constructs_.code_indented && indent_ >= 4; }

  // --- tree ----------------------------------------------------------------
  Node* make_node(NodeType type, Offset start) {
    Node* node = arena_.make<Node>();
    node->type = type;
    node->position.start = start;
    node->position.end = start;
    return node;
  }
  std::uint32_t tip_depth() const { return static_cast<std::uint32_t>(open_.size() - 1); }
  // matched_ counts the document too, hence the - 1: with the document and one quote matched,
  // can_nest(2) asks whether 1 + 2 levels fit.
  bool can_nest(std::uint32_t levels) const { return matched_ - 1 + levels <= kMaxContainerDepth; }
  void note_new_child(std::size_t index);
  void close_unmatched() {
    while (open_.size() > matched_) close_block();
  }
  void prepare_for(BlockKind kind);
  std::size_t open_block(BlockKind kind, Node* node);
  void add_leaf(Node* node);
  void close_block();
  void close_container(OpenBlock& block);
  void close_paragraph(std::size_t parent_index);
  bool close_paragraph_as_heading(int depth, Offset end);
  bool emit_paragraph_content(std::size_t parent_index, InlineSource source, NodeType type, int depth,
                              Offset end);
  void close_code(OpenBlock& block);
  void queue_inline(Node* node, InlineSource source, std::uint32_t depth) {
    if (!source.text.empty()) jobs_.push_back(InlineJob{node, source, depth});
  }

  // --- block starts --------------------------------------------------------
  // The line's content (after a byte order mark) starts at begin.
  void process_line(std::uint32_t begin, std::uint32_t end);
  bool take_simple_line(std::uint32_t begin, std::uint32_t end);
  bool match_continuation(std::size_t index, bool* line_done);
  bool try_atx_heading();
  bool try_fence();
  bool try_setext_or_table(bool* refused);
  bool try_table();
  bool try_footnote_definition();
  bool try_list_item(bool interrupting);
  bool try_mdx_esm();
  bool try_mdx_flow();
  void add_table_row(Node* table, std::uint32_t begin, std::uint32_t end, const ContentLine* from_line,
                     std::uint32_t depth);
  void add_line_to_tip(bool opened);
  // A tab cut by a prefix is replaced by spaces: with column_ at 2 inside the tab, 2 virtual
  // spaces are recorded and the content starts after the tab's byte.
  void add_content_line(std::uint32_t start) {
    std::uint32_t virtual_spaces = 0;
    if (partial_tab_ && start == pos_ && char_at(pos_) == '\t') {
      virtual_spaces = 4 - (column_ % 4);
      ++start;
    }
    lines_.push_back(ContentLine{start, line_end_, virtual_spaces});
  }
  // A blank line loosens a list only if it comes right before a child, so a line with content
  // clears the flag in the whole stack. It must run after the line's own children were opened, as
  // they read the flags.
  void finish_line_nonblank() {
    for (OpenBlock& block : open_) block.blank_pending = false;
  }

  ParseContext& context_;
  Arena& arena_;
  std::string_view document_;
  const Constructs& constructs_;

  std::vector<OpenBlock> open_;
  std::vector<ContentLine> lines_;  // lines of the open leaf (only one leaf is open at a time)
  InlineJobs jobs_;
  std::vector<Align> align_scratch_;
  // The cells of the row split last. try_table leaves the header's cells here for add_table_row,
  // so no other split may come between.
  std::vector<table::CellSpan> cells_scratch_;
  std::vector<MdxContainer> mdx_containers_;
  // How many entries of open_ the current line belongs to, the document included. open_[matched_ -
  // 1] is where a new block start goes, and entries above it are closed before a new block is
  // added.
  std::size_t matched_ = 1;
  // MDX: block parsing goes on at this offset when a construct took several lines.
  std::uint32_t resume_ = 0;
  // MDX: lines starting before this offset lie inside a tag or expression of text.
  std::uint32_t mdx_text_until_ = 0;

  std::uint32_t line_end_ = 0;
  std::uint32_t line_number_ = 1;
  std::uint32_t pos_ = 0;
  std::uint32_t column_ = 0;
  bool partial_tab_ = false;
  // The place find_next_nonspace scanned from last: its offset (which fixes the
  // line) and column in one word, so that asking again costs one comparison.
  std::uint64_t scanned_from_ = ~std::uint64_t{0};
  std::uint32_t first_nonspace_ = 0;
  std::uint32_t first_nonspace_column_ = 0;
  // Columns between the cursor and the first other byte, so it is relative to the containers
  // already taken, not to the line.
  std::uint32_t indent_ = 0;
  bool blank_ = false;
};

// Looks ahead without moving the cursor; match_continuation and the block starts decide on these
// results and only then advance. On a blank line first_nonspace_ is line_end_, which must not be
// read as a byte of the line.
void BlockParser::find_next_nonspace() {
  // Several steps ask about the same place of a line; scan it once.
  std::uint64_t from = pos_ | (std::uint64_t{column_} << 32);
  if (from == scanned_from_) return;
  scanned_from_ = from;
  std::uint32_t i = pos_;
  std::uint32_t column = column_;
  while (i < line_end_) {
    char c = document_[i];
    if (c == ' ') {
      ++column;
    } else if (c == '\t') {
      column += 4 - (column % 4);
    } else {
      break;
    }
    ++i;
  }
  first_nonspace_ = i;
  first_nonspace_column_ = column;
  indent_ = column - column_;
  blank_ = i == line_end_;
}

// A tab is used up by columns: from column 0, asking for 1 leaves pos_ on the tab with column_ 1
// and partial_tab_ set, and asking for 3 more steps past it to column 4. Stops at the line's end
// even when count is not used up.
void BlockParser::advance_columns(std::uint32_t count) {
  while (count > 0 && pos_ < line_end_) {
    if (document_[pos_] == '\t') {
      std::uint32_t to_stop = 4 - (column_ % 4);
      if (to_stop > count) {
        partial_tab_ = true;
        column_ += count;
        return;
      }
      partial_tab_ = false;
      column_ += to_stop;
      count -= to_stop;
    } else {
      partial_tab_ = false;
      ++column_;
      --count;
    }
    ++pos_;
  }
}

// A new child begins in open_[index]: a blank line before it, after an earlier
// child, makes a list item (and so its list) or a list loose.
void BlockParser::note_new_child(std::size_t index) {
  OpenBlock& block = open_[index];
  if (block.blank_pending && !block.node->children().empty()) {
    if (block.kind == BlockKind::ListItem) {
      block.node->spread = true;
      // can_contain puts an item right above its list, so index - 1 is that list.
      open_[index - 1].node->spread = true;
    } else if (block.kind == BlockKind::List) {
      block.node->spread = true;
    }
  }
  block.blank_pending = false;
}

// Makes the tip a block that can hold kind. The second loop ends at the document at the latest for
// any kind but ListItem, so a caller that opens an item must have a list as the tip already.
void BlockParser::prepare_for(BlockKind kind) {
  close_unmatched();
  while (!can_contain(open_.back().kind, kind)) close_block();
}

// Starts a block and returns its index. References into open_ taken before the call may dangle
// after it, since the stack can shrink and regrow here.
std::size_t BlockParser::open_block(BlockKind kind, Node* node) {
  prepare_for(kind);
  std::size_t parent = open_.size() - 1;
  note_new_child(parent);
  if (node != nullptr) open_[parent].node->mutable_children().push_back(arena_, node);
  OpenBlock block;
  block.kind = kind;
  block.node = node;
  // Copies the node's end, so a caller sets position.end before opening: a quote, item or footnote
  // without children ends there unless a later prefix moves it.
  if (node != nullptr) block.end = node->position.end;
  open_.push_back(block);
  matched_ = open_.size();
  if (is_leaf(kind)) lines_.clear();
  return open_.size() - 1;
}

// For nodes that are complete when added and so never enter the stack. Paragraph stands for any
// such leaf here, as can_contain treats them alike.
void BlockParser::add_leaf(Node* node) {
  prepare_for(BlockKind::Paragraph);
  std::size_t parent = open_.size() - 1;
  note_new_child(parent);
  open_[parent].node->mutable_children().push_back(arena_, node);
  matched_ = open_.size();
}

bool point_before(Offset a, Offset b) { return a.offset < b.offset; }

// The end is the later of the last prefix and the last child. In "> a" followed by ">" the
// paragraph ends at 3 but the second ">" at 5, so the quote ends at 5. A list has no prefix of its
// own and takes its last item's end.
void BlockParser::close_container(OpenBlock& block) {
  Node* node = block.node;
  Offset end = block.end;
  if (!node->children().empty()) {
    Offset child_end = node->children().back()->position.end;
    if (point_before(end, child_end) || block.kind == BlockKind::List) end = child_end;
  }
  node->position.end = end;
}

// Finishes the tip and removes it. The document has no parent entry, so it must not be the tip
// when this is called.
void BlockParser::close_block() {
  OpenBlock block = open_.back();
  std::size_t parent = open_.size() - 2;
  switch (block.kind) {
    case BlockKind::Paragraph:
      close_paragraph(parent);
      break;
    case BlockKind::CodeFenced:
    case BlockKind::CodeIndented:
      close_code(block);
      break;
    case BlockKind::Html:
      block.node->set_value(join_value(arena_, document_, lines_.data(), lines_.size()));
      if (!lines_.empty()) block.node->position.end = Offset{lines_.back().end};
      break;
    case BlockKind::Table:
      block.node->position.end = block.end;
      break;
    case BlockKind::List:
    case BlockKind::ListItem:
      close_container(block);
      // A list or item that ends in a blank line separates it from what follows.
      if (block.blank_pending) open_[parent].blank_pending = true;
      break;
    case BlockKind::BlockQuote:
    case BlockKind::FootnoteDefinition:
      close_container(block);
      break;
    case BlockKind::Document:
      break;
  }
  if (is_leaf(block.kind)) lines_.clear();
  open_.pop_back();
  if (matched_ > open_.size()) matched_ = open_.size();
}

// For fenced code an end equal to the start means that no closing fence was met, because
// match_continuation moves the end only there. Blank lines trimmed from indented code are left out
// of the value as well as the position.
void BlockParser::close_code(OpenBlock& block) {
  std::size_t count = lines_.size();
  if (block.kind == BlockKind::CodeIndented) {
    // Trailing blank lines are not part of indented code.
    while (count > 0) {
      const ContentLine& line = lines_[count - 1];
      bool blank = true;
      for (std::uint32_t i = line.start; i < line.end && blank; ++i) blank = is_space_or_tab(document_[i]);
      if (!blank) break;
      --count;
    }
    if (count > 0) block.node->position.end = Offset{lines_[count - 1].end};
  } else if (block.node->position.end.offset == block.node->position.start.offset) {
    // Unclosed fence: the block ends with its last line (or its opening line).
    if (count > 0) block.node->position.end = Offset{lines_[count - 1].end};
    else block.node->position.end = block.end;
  }
  block.node->set_value(join_value(arena_, document_, lines_.data(), count));
}

// Definitions are taken off the front, and what is left becomes a paragraph or heading node. False
// means nothing was left and no node was made. lines_ must still hold the leaf, since the node's
// start may be read from it.
bool BlockParser::emit_paragraph_content(std::size_t parent_index, InlineSource source, NodeType type, int depth,
                                         Offset end) {
  OpenBlock& parent = open_[parent_index];
  std::size_t consumed = 0;
  if (constructs_.definition && may_start_definition(source.text)) {
    consumed = parse_definitions(context_, source, *parent.node);
  }
  while (consumed < source.text.size() &&
         (is_space_or_tab(source.text[consumed]) || source.text[consumed] == '\n')) {
    ++consumed;
  }
  if (consumed >= source.text.size()) return false;
  if (type == NodeType::Paragraph && constructs_.gfm_task_list_item && parent.kind == BlockKind::ListItem &&
      parent.node->children().empty() && !parent.node->checked().has_value()) {
    std::string_view text = source.text.substr(consumed);
    if (text.size() >= 4 && text[0] == '[' && text[2] == ']' &&
        (text[1] == ' ' || text[1] == 'x' || text[1] == 'X') &&
        (text[3] == ' ' || text[3] == '\t' || text[3] == '\n')) {
      std::size_t after = 3;
      while (after < text.size() && (is_space_or_tab(text[after]) || text[after] == '\n')) ++after;
      // "[x] do" has after at 4: the item is checked and the text starts at "do". A box that
      // nothing follows stays text.
      if (after < text.size()) {
        parent.node->set_checked(text[1] != ' ');
        consumed += after;
      }
    }
  }
  if (consumed > 0) source = drop_source_prefix(arena_, source, consumed);
  Offset start = consumed == 0 ? Offset{lines_.front().start}
                               : Offset{static_cast<std::uint32_t>(source_document_offset(source, 0))};
  Node* node = make_node(type, start);
  node->position.end = end;
  node->depth = static_cast<std::uint8_t>(depth);
  parent.node->mutable_children().push_back(arena_, node);
  queue_inline(node, source, static_cast<std::uint32_t>(parent_index + 1));
  return true;
}

void BlockParser::close_paragraph(std::size_t parent_index) {
  if (lines_.empty()) return;
  // A reference, so the trimmed end is used by both the joined text and the node's position.
  // Spaces at the end of earlier lines stay, as two of them make a hard break.
  ContentLine& last = lines_.back();
  while (last.end > last.start && is_space_or_tab(document_[last.end - 1])) --last.end;
  InlineSource source = join_inline(arena_, document_, lines_.data(), lines_.size());
  emit_paragraph_content(parent_index, source, NodeType::Paragraph, 0, Offset{last.end});
}

// Setext underline under the open paragraph (the tip). False when definitions
// took the whole paragraph, which then is gone and the underline is read anew.
bool BlockParser::close_paragraph_as_heading(int depth, Offset end) {
  ContentLine& last = lines_.back();
  while (last.end > last.start && is_space_or_tab(document_[last.end - 1])) --last.end;
  InlineSource source = join_inline(arena_, document_, lines_.data(), lines_.size());
  std::size_t parent = open_.size() - 2;
  bool made = emit_paragraph_content(parent, source, NodeType::Heading, depth, end);
  lines_.clear();
  // The content has been handled, so the entry is dropped without close_block. The parent becomes
  // the deepest matched block, which is where a refused underline is read again.
  open_.pop_back();
  matched_ = open_.size();
  return made;
}

// Tells whether the line goes on with open_[index] and, if so, moves the cursor past that block's
// prefix. Called from the outside in, so indentation is measured from where the enclosing
// container ended. On false the cursor has not moved.
bool BlockParser::match_continuation(std::size_t index, bool* line_done) {
  OpenBlock& block = open_[index];
  find_next_nonspace();
  switch (block.kind) {
    case BlockKind::Document:
    case BlockKind::List:
      return true;
    case BlockKind::BlockQuote:
      if (!indented() && char_at(first_nonspace_) == '>') {
        advance_to_nonspace();
        ++pos_;
        ++column_;
        block.end = point(pos_);
        skip_optional_space();
        return true;
      }
      return false;
    case BlockKind::ListItem:
      if (blank_) {
        // An item that is still empty takes no blank line: in "-", a blank line and "  a", the
        // last line is a paragraph outside the list.
        bool has_content = !block.node->children().empty() || index + 1 < open_.size();
        if (has_content) advance_to_nonspace();
        return has_content;
      }
      if (indent_ >= block.content_indent) {
        advance_columns(block.content_indent);
        return true;
      }
      return false;
    case BlockKind::FootnoteDefinition:
      if (blank_) {
        advance_to_nonspace();
        return true;
      }
      if (indent_ >= 4) {
        advance_columns(4);
        return true;
      }
      return false;
    case BlockKind::CodeFenced: {
      if (!blank_ && !indented()) {
        std::size_t n = block_scan::fence_close(rest_from(first_nonspace_), block.fence_marker, block.fence_length);
        if (n > 0) {
          block.node->position.end = point(first_nonspace_ + static_cast<std::uint32_t>(n));
          // The end is set first, as close_code reads it to see that the fence was closed. The
          // fence is the tip here, being a leaf.
          close_block();
          *line_done = true;
          return true;
        }
      }
      // Strips at most the opening fence's own indentation: with fence_indent 2, a line indented
      // by 1 loses 1 column and one indented by 5 loses 2.
      advance_columns(indent_ < block.fence_indent ? indent_ : block.fence_indent);
      return true;
    }
    case BlockKind::CodeIndented:
      // Tested before blank_, so a blank line of 6 spaces keeps 2 of them in the code.
      if (indent_ >= 4) {
        advance_columns(4);
        return true;
      }
      if (blank_) {
        advance_to_nonspace();
        return true;
      }
      return false;
    case BlockKind::Html:
      return !(blank_ && block.html_kind >= 6);
    case BlockKind::Paragraph:
      return !blank_;
    case BlockKind::Table:
      // A lone pipe is no row: the table ends and the line starts a paragraph.
      return !blank_ && !table::cell_free_row(rest_from(first_nonspace_));
  }
  return false;
}

bool BlockParser::try_atx_heading() {
  block_scan::AtxHeading atx = block_scan::atx_heading(rest_from(first_nonspace_));
  if (atx.depth == 0) return false;
  std::uint32_t base = first_nonspace_;
  Node* node = make_node(NodeType::Heading, point(base));
  node->depth = static_cast<std::uint8_t>(atx.depth);
  node->position.end = point(base + static_cast<std::uint32_t>(atx.end));
  add_leaf(node);
  ContentLine line{base + static_cast<std::uint32_t>(atx.content_begin), base + static_cast<std::uint32_t>(atx.content_end),
                   0};
  // The local line may go out of scope after this, as the source refers to the document and the
  // arena only. add_leaf must come first, since tip_depth counts from the stack it leaves.
  if (line.end > line.start) queue_inline(node, join_inline(arena_, document_, &line, 1), tip_depth() + 1);
  return true;
}

bool BlockParser::try_fence() {
  block_scan::FenceOpen fence = block_scan::fence_open(rest_from(first_nonspace_));
  if (fence.length == 0) return false;
  std::uint32_t base = first_nonspace_;
  std::uint32_t fence_indent = indent_;
  Node* node = make_node(NodeType::Code, point(base));
  std::string_view info = document_.substr(base + fence.info_begin, fence.info_end - fence.info_begin);
  if (!info.empty()) {
    // The first word of the info string is the language and the rest the meta: "js a b" gives "js"
    // and "a b".
    std::size_t split = 0;
    while (split < info.size() && !is_space_or_tab(info[split])) ++split;
    set_lang(arena_, *node, unescape(arena_, info.substr(0, split)));
    while (split < info.size() && is_space_or_tab(info[split])) ++split;
    if (split < info.size()) set_meta(arena_, *node, unescape(arena_, info.substr(split)));
  }
  std::size_t index = open_block(BlockKind::CodeFenced, node);
  OpenBlock& block = open_[index];
  block.fence_marker = fence.marker;
  block.fence_length = static_cast<std::uint32_t>(fence.length);
  block.fence_indent = fence_indent;
  // The end stays at the start until a closing fence sets it; the opening line's end is kept aside.
  std::uint32_t line_content_end = fence.info_end > 0 ? base + static_cast<std::uint32_t>(fence.info_end)
                                                      : base + static_cast<std::uint32_t>(fence.length);
  if (line_content_end < base + fence.length) line_content_end = base + static_cast<std::uint32_t>(fence.length);
  block.end = point(line_content_end);
  return true;
}

// Turns the paragraph's last line into a table header when the current line is a delimiter row.
// Each refusal comes before lines_ or the stack is touched, so the caller can still make a heading
// or go on with the paragraph.
bool BlockParser::try_table() {
  if (lines_.empty()) return false;
  std::string_view row = rest_from(first_nonspace_);
  while (!row.empty() && is_space_or_tab(row.back())) row.remove_suffix(1);
  bool delimiter_pipe = false;
  if (!table::delimiter_row(row, align_scratch_, &delimiter_pipe)) return false;
  ContentLine header = lines_.back();
  while (header.end > header.start && is_space_or_tab(document_[header.end - 1])) --header.end;
  bool header_pipe = table::split_row(document_, header.start, header.end, cells_scratch_);
  if (!delimiter_pipe && !header_pipe) return false;
  if (cells_scratch_.size() != align_scratch_.size()) return false;
  std::size_t paragraph = open_.size() - 1;  // the tip, matched
  // The tip's parent is paragraph - 1 levels deep; table, row and cell add 3.
  if (paragraph - 1 + 3 > kMaxContainerDepth) return false;
  lines_.pop_back();
  // Lines above the header stay a paragraph of their own, before the table. Without them the entry
  // is dropped, as there is nothing to emit.
  if (!lines_.empty()) {
    close_block();
  } else {
    open_.pop_back();
  }
  matched_ = open_.size();
  Node* node = make_node(NodeType::Table, Offset{header.start});
  for (Align a : align_scratch_) mutable_align(arena_, *node).push_back(arena_, a);
  std::size_t index = open_block(BlockKind::Table, node);
  add_table_row(node, header.start, header.end, &header, static_cast<std::uint32_t>(index + 1));
  open_[index].end = point(first_nonspace_ + static_cast<std::uint32_t>(row.size()));
  return true;
}

// from_line is only a flag: null has the row split here, otherwise cells_scratch_ is taken as it
// is. The alignments set the width: with 2 columns a row of 3 cells loses the last, and a row of 1
// gets just that one.
void BlockParser::add_table_row(Node* table, std::uint32_t begin, std::uint32_t end, const ContentLine* from_line,
                                std::uint32_t depth) {
  if (from_line == nullptr) table::split_row(document_, begin, end, cells_scratch_);
  Node* row = make_node(NodeType::TableRow, Offset{begin});
  row->position.end = Offset{end};
  std::size_t columns = table->align().size();
  std::size_t count = cells_scratch_.size() < columns ? cells_scratch_.size() : columns;
  row->mutable_children().reserve(arena_, count);
  for (std::size_t i = 0; i < count; ++i) {
    table::CellSpan span = cells_scratch_[i];
    Node* cell = make_node(NodeType::TableCell, Offset{span.start});
    cell->position.end = Offset{span.end};
    row->mutable_children().push_back(arena_, cell);
    if (span.end > span.start) queue_inline(cell, table::cell_source(arena_, document_, span), depth + 1);
  }
  table->mutable_children().push_back(arena_, row);
}

bool BlockParser::try_footnote_definition() {
  std::string_view label;
  std::size_t n = block_scan::footnote_definition_start(rest_from(first_nonspace_), &label);
  if (n == 0) return false;
  Node* node = make_node(NodeType::FootnoteDefinition, point(first_nonspace_));
  set_label(arena_, *node, label);
  set_identifier(arena_, *node, normalize_label(arena_, label));
  std::uint32_t after = first_nonspace_ + static_cast<std::uint32_t>(n);
  node->position.end = point(after);
  context_.footnote_definitions.emplace(node->identifier(), node);
  advance_to_nonspace();
  advance_columns(static_cast<std::uint32_t>(n));
  open_block(BlockKind::FootnoteDefinition, node);
  return true;
}

// Opens an item, and a list too unless the tip is one with the same kind of marker. The cursor
// first runs ahead to measure the space after the marker, because that fixes the item's
// indentation; nothing is closed until the item is accepted.
bool BlockParser::try_list_item(bool interrupting) {
  block_scan::ListMarker marker = block_scan::list_marker(rest_from(first_nonspace_));
  if (marker.width == 0) return false;
  Cursor before = save();
  std::uint32_t marker_indent = indent_;
  std::uint32_t marker_start = first_nonspace_;
  advance_to_nonspace();
  pos_ += static_cast<std::uint32_t>(marker.width);
  column_ += static_cast<std::uint32_t>(marker.width);
  std::uint32_t marker_end = pos_;
  find_next_nonspace();
  bool empty_item = blank_;
  // A line of a paragraph that begins with "2024." or is a lone "-" must not become a list: only
  // an item with content, numbered 1 if ordered, may interrupt.
  if (interrupting && (empty_item || (marker.ordered && marker.start != 1))) {
    restore(before);
    find_next_nonspace();
    return false;
  }
  // Up to 4 columns of space belong to the marker. From 5 on just one does and the rest is
  // indented code: 6 spaces after "-" give spaces 1 and code that starts with 1 space.
  std::uint32_t spaces;
  if (empty_item) {
    spaces = 1;
    advance_to_nonspace();
  } else if (indent_ >= 5) {
    spaces = 1;
    advance_columns(1);
  } else {
    spaces = indent_;
    advance_columns(indent_);
  }
  Cursor after = save();
  restore(before);
  close_unmatched();
  while (is_leaf(open_.back().kind)) close_block();
  OpenBlock* list = &open_.back();
  // "- a" followed by "* b" gives two lists, as does "1." followed by "1)".
  if (list->kind == BlockKind::List && (list->ordered != marker.ordered || list->delimiter != marker.delimiter)) {
    close_block();
    list = &open_.back();
  }
  restore(after);
  if (list->kind != BlockKind::List) {
    Node* list_node = make_node(NodeType::List, point(marker_start));
    list_node->ordered = marker.ordered;
    if (marker.ordered) set_start(arena_, *list_node, marker.start);
    std::size_t index = open_block(BlockKind::List, list_node);
    open_[index].ordered = marker.ordered;
    open_[index].delimiter = marker.delimiter;
  }
  Node* item = make_node(NodeType::ListItem, point(marker_start));
  item->position.end = point(marker_end);
  std::size_t index = open_block(BlockKind::ListItem, item);
  // "  10. x" has indent 2, width 3 and 1 space, so later lines need 6 columns to stay in the
  // item.
  open_[index].content_indent = marker_indent + static_cast<std::uint32_t>(marker.width) + spaces;
  open_[index].delimiter = marker.delimiter;
  return true;
}

// An import/export block: top level only, never interrupting a paragraph.
bool BlockParser::try_mdx_esm() {
  // Lists end before a block that is not an item, so only they may stay open.
  for (std::size_t i = 1; i < matched_; ++i) {
    if (open_[i].kind != BlockKind::List) return false;
  }
  MdxEsmResult esm = mdx_scan_esm(context_, first_nonspace_);
  if (esm.node == nullptr) return true;  // failed: context_.error is set
  add_leaf(esm.node);
  resume_ = static_cast<std::uint32_t>(esm.resume);
  return true;
}

// A line of JSX tags and brace expressions alone. They may interrupt a
// paragraph; a line that has other text too stays text.
bool BlockParser::try_mdx_flow() {
  if (first_nonspace_ < mdx_text_until_) return false;
  // The scanner reads past this line, so it needs the prefixes that following lines must have.
  // Lists have none, and a footnote definition asks for 4 columns just as an item of that indent
  // would.
  mdx_containers_.clear();
  for (std::size_t i = 1; i < matched_; ++i) {
    const OpenBlock& block = open_[i];
    if (block.kind == BlockKind::BlockQuote) {
      mdx_containers_.push_back(MdxContainer{MdxContainer::Kind::BlockQuote, 0});
    } else if (block.kind == BlockKind::ListItem) {
      mdx_containers_.push_back(MdxContainer{MdxContainer::Kind::ListItem, block.content_indent});
    } else if (block.kind == BlockKind::FootnoteDefinition) {
      mdx_containers_.push_back(MdxContainer{MdxContainer::Kind::ListItem, 4});
    }
  }
  MdxFlowResult flow = mdx_scan_flow(context_, mdx_containers_.data(), mdx_containers_.size(), first_nonspace_, line_number_);
  if (flow.kind == MdxFlowResult::Kind::Failed) return true;
  if (flow.kind == MdxFlowResult::Kind::NotFlow) {
    // Following lines that begin before covered skip the scan, which could otherwise start anew at
    // each of them.
    mdx_text_until_ = static_cast<std::uint32_t>(flow.covered);
    return false;
  }
  for (Node* node : flow.nodes) add_leaf(node);
  resume_ = static_cast<std::uint32_t>(flow.resume);
  return true;
}

// Whether the rest of a line, from its first non-space byte on, may be a block
// start that interrupts a paragraph (or a delimiter row or underline under
// it); a line that is not goes on with the open paragraph. Errs on the side of yes.
bool may_interrupt_paragraph(const char* p, std::size_t n) {
  // n must be at least 1, as p[0] is read below. A yes for "**bold" or "1.5" costs only the slower
  // path, while a wrong no would lose a block.
  char next = n > 1 ? p[1] : '\0';
  switch (p[0]) {
    case '>': case '<': case '{': case '=': case '|': case ':':
      return true;
    case '`': case '~':  // a fence
      return n >= 3 && next == p[0] && p[2] == p[0];
    case '#':  // a heading
      return n == 1 || next == '#' || next == ' ' || next == '\t';
    case '*': case '+': case '_':  // a list item or a thematic break
      return n == 1 || next == p[0] || next == ' ' || next == '\t';
    case '-':  // also an underline or a delimiter row
      return n == 1 || next == '-' || next == ' ' || next == '\t' || next == ':' || next == '|';
    case '[':  // a footnote definition
      return next == '^';
    default: {
      std::size_t i = 0;  // an ordered list item
      while (i < n && p[i] >= '0' && p[i] <= '9') ++i;
      return i > 0 && i < n && (p[i] == '.' || p[i] == ')');
    }
  }
}

// The first byte from `from` on that is not a space; code is indented by many.
std::uint32_t skip_spaces(const char* data, std::uint32_t from, std::uint32_t end) {
  // Eight bytes at a time: after the xor a space is a zero byte, and on a little-endian machine
  // the first byte is the lowest. For two spaces and then "a" the lowest set bit is 16, and 16 / 8
  // gives 2. Words are read only while 8 bytes are left before end.
  if constexpr (std::endian::native == std::endian::little) {
    for (; end - from >= 8; from += 8) {
      std::uint64_t word;
      std::memcpy(&word, data + from, 8);
      word ^= 0x2020202020202020u;
      if (word != 0) return from + static_cast<std::uint32_t>(std::countr_zero(word) / 8);
    }
  }
  while (from < end && data[from] == ' ') ++from;
  return from;
}

// Most lines of documentation start or go on with a paragraph, go on with
// fenced code, or are blank, inside no containers or only lists: such a line
// is taken here, with what the general matching would conclude, and everything
// else (tabs in the indentation, other containers, anything that may start a
// block) is left to it.
bool BlockParser::take_simple_line(std::uint32_t begin, std::uint32_t end) {
  const char* data = document_.data();
  std::uint32_t first = skip_spaces(data, begin, end);
  if (first < end && data[first] == '\t') return false;
  const bool blank = first == end;
  const std::uint32_t indent = first - begin;
  // process_line sets both again, so a later false leaves nothing to undo; the stack and lines_
  // are changed only on paths that return true.
  line_end_ = end;
  pos_ = first;
  if (open_.size() == 1) {
    if (blank) {
      open_[0].blank_pending = true;
      return true;
    }
    // A paragraph starts, unless the line is indented code, an import or
    // export, or a block start of any kind.
    if (constructs_.code_indented && indent >= 4) return false;
    char c = data[first];
    if (constructs_.mdx_esm && (c == 'i' || c == 'e')) return false;
    if (may_interrupt_paragraph(data + first, end - first)) return false;
    open_block(BlockKind::Paragraph, nullptr);
    lines_.push_back(ContentLine{first, end, 0});
    finish_line_nonblank();
    return true;
  }
  // Below any container an unindented line that is not blank leaves it (or is lazy).
  if (open_.size() > 2 && indent == 0 && !blank) return false;
  const OpenBlock& tip = open_.back();
  if (tip.kind != BlockKind::CodeFenced && tip.kind != BlockKind::Paragraph) return false;
  std::uint32_t consumed = 0;  // columns the containers take (one per byte: no tabs)
  for (std::size_t i = 1; i + 1 < open_.size(); ++i) {
    const OpenBlock& block = open_[i];
    if (block.kind == BlockKind::List) continue;
    if (block.kind != BlockKind::ListItem) return false;
    if (blank) {
      consumed = indent;  // the leaf above is content: the item takes the whole blank line
    } else if (indent - consumed >= block.content_indent) {
      consumed += block.content_indent;
    } else {
      return false;
    }
  }
  std::uint32_t start = first;
  if (tip.kind == BlockKind::CodeFenced) {
    if (!blank && data[first] == tip.fence_marker) return false;  // perhaps the closing fence
    std::uint32_t rest = indent - consumed;
    // Same stripping as in match_continuation: in an item of indent 2 with fence_indent 0, a line
    // indented by 6 starts at begin + 2 and keeps 4 spaces.
    start = begin + consumed + (rest < tip.fence_indent ? rest : tip.fence_indent);
  } else if (blank) {
    // The paragraph ends; the blank line counts in the container it was in.
    matched_ = open_.size() - 1;
    close_block();
    open_.back().blank_pending = true;
    return true;
  } else if (may_interrupt_paragraph(data + first, end - first)) {
    return false;
  }
  lines_.push_back(ContentLine{start, end, 0});
  matched_ = open_.size();
  // A blank line in a fence is content, so it neither sets nor clears the flags.
  if (!blank) finish_line_nonblank();
  return true;
}

void BlockParser::process_line(std::uint32_t begin, std::uint32_t end) {
  line_end_ = end;
  pos_ = begin;
  column_ = 0;
  partial_tab_ = false;

  // 1. Which open blocks does the line continue?
  std::size_t matched = 1;
  bool line_done = false;
  for (; matched < open_.size(); ++matched) {
    if (!match_continuation(matched, &line_done)) break;
    if (line_done) {
      finish_line_nonblank();
      return;
    }
  }
  matched_ = matched;
  // True also when the paragraph's own container did not match. While it holds, indented code, an
  // import or export and HTML of kind 7 do not start.
  bool maybe_lazy = open_.back().kind == BlockKind::Paragraph;
  bool opened = false;
  bool setext_refused = false;

  // 2. New block starts, as long as the container can hold blocks.
  for (;;) {
    BlockKind container = open_[matched_ - 1].kind;
    if (container == BlockKind::CodeFenced || container == BlockKind::CodeIndented || container == BlockKind::Html) {
      break;
    }
    find_next_nonspace();
    if (blank_) break;
    bool is_indented = indented();
    bool interrupting = !opened && (container == BlockKind::Paragraph || container == BlockKind::Table);
    char c = document_[first_nonspace_];
    if (!is_indented) {
      if (c == '>' && constructs_.block_quote && can_nest(1)) {
        advance_to_nonspace();
        Node* node = make_node(NodeType::Blockquote, point(pos_));
        ++pos_;
        ++column_;
        node->position.end = point(pos_);
        skip_optional_space();
        open_block(BlockKind::BlockQuote, node);
        opened = true;
        maybe_lazy = false;
        // The rest may start more blocks: "> - a" goes round once for the quote and once for the
        // list with its item.
        continue;
      }
      if ((c == 'i' || c == 'e') && constructs_.mdx_esm && !maybe_lazy && indent_ == 0 &&
          mdx_starts_esm(document_, first_nonspace_) && try_mdx_esm()) {
        line_done = true;
        break;
      }
      if (((c == '<' && constructs_.mdx_jsx_flow) || (c == '{' && constructs_.mdx_expression_flow)) &&
          try_mdx_flow()) {
        line_done = true;
        break;
      }
      if (c == '#' && constructs_.heading_atx && try_atx_heading()) {
        line_done = true;
        break;
      }
      if ((c == '`' || c == '~') && constructs_.code_fenced && try_fence()) {
        line_done = true;
        break;
      }
      if (c == '<' && constructs_.html_flow) {
        int kind = block_scan::html_block_start(rest_from(first_nonspace_));
        if (kind != 0 && !(kind == 7 && (interrupting || maybe_lazy))) {
          // Starts at pos_, not at the first other byte, since the indentation is part of raw
          // HTML. The break without line_done sends this line through step 3, which adds it and
          // checks whether it also ends the block.
          Node* node = make_node(NodeType::Html, point(pos_));
          std::size_t index = open_block(BlockKind::Html, node);
          open_[index].html_kind = kind;
          opened = true;
          break;
        }
      }
      // Tried before the thematic break, so that "---" under a paragraph underlines it.
      if (container == BlockKind::Paragraph && !opened && !setext_refused &&
          (c == '=' || c == '-' || c == '|' || c == ':')) {
        bool refused = false;
        if (try_setext_or_table(&refused)) {
          line_done = true;
          break;
        }
        if (refused) {
          setext_refused = true;
          maybe_lazy = false;
          opened = true;  // the paragraph is gone; the line starts afresh in its container
          continue;
        }
      }
      // Tried before the list item, as "* * *" is a break and not a row of nested items.
      if ((c == '*' || c == '-' || c == '_') && constructs_.thematic_break &&
          block_scan::thematic_break(rest_from(first_nonspace_))) {
        std::string_view rest = rest_from(first_nonspace_);
        while (!rest.empty() && is_space_or_tab(rest.back())) rest.remove_suffix(1);
        Node* node = make_node(NodeType::ThematicBreak, point(first_nonspace_));
        node->position.end = point(first_nonspace_ + static_cast<std::uint32_t>(rest.size()));
        add_leaf(node);
        line_done = true;
        break;
      }
      if (c == '[' && constructs_.gfm_footnote_definition && can_nest(1) && try_footnote_definition()) {
        opened = true;
        maybe_lazy = false;
        continue;
      }
      if ((c == '-' || c == '+' || c == '*' || (c >= '0' && c <= '9')) && constructs_.list_item && can_nest(2) &&
          try_list_item(interrupting)) {
        opened = true;
        maybe_lazy = false;
        continue;
      }
    } else if (!maybe_lazy && container != BlockKind::Table) {
      Offset start = point(pos_);
      advance_columns(4);
      Node* node = make_node(NodeType::Code, start);
      open_block(BlockKind::CodeIndented, node);
      opened = true;
    }
    break;
  }

  if (line_done) {
    finish_line_nonblank();
    return;
  }

  // 3. The rest of the line: lazy paragraph continuation, or content of the tip.
  find_next_nonspace();
  // A quote holding "a" followed by a line "b" without ">" lands here: the text joins the
  // paragraph although the quote did not match, and nothing is closed.
  if (!opened && matched_ < open_.size() && open_.back().kind == BlockKind::Paragraph && !blank_) {
    lines_.push_back(ContentLine{first_nonspace_, line_end_, 0});
    if (constructs_.mdx_jsx_text || constructs_.mdx_expression_text) context_.mdx_lazy_lines.push_back(first_nonspace_);
    finish_line_nonblank();
    return;
  }
  close_unmatched();
  add_line_to_tip(opened);
}

// A header with a pipe lets the table go first, with the heading as fallback: "a | b" over "---"
// fails on 2 cells against 1 and becomes a heading. Without a pipe the heading comes first.
// refused is set when definitions used up the paragraph, which by then is off the stack.
bool BlockParser::try_setext_or_table(bool* refused) {
  std::size_t underline_end = 0;
  int level = constructs_.heading_setext
                  ? block_scan::setext_underline(rest_from(first_nonspace_), &underline_end)
                  : 0;
  bool header_has_pipe = false;
  if (constructs_.gfm_table && !lines_.empty()) {
    const ContentLine& header = lines_.back();
    header_has_pipe = table::split_row(document_, header.start, header.end, cells_scratch_);
  }
  if (level != 0 && !header_has_pipe) {
    if (close_paragraph_as_heading(level, point(first_nonspace_ + static_cast<std::uint32_t>(underline_end)))) {
      return true;
    }
    *refused = true;
    return false;
  }
  if (constructs_.gfm_table && try_table()) return true;
  if (level != 0) {
    if (close_paragraph_as_heading(level, point(first_nonspace_ + static_cast<std::uint32_t>(underline_end)))) {
      return true;
    }
    *refused = true;
  }
  return false;
}

void BlockParser::add_line_to_tip(bool opened) {
  OpenBlock& tip = open_.back();
  if (blank_ && !opened) {
    // A blank line ends paragraphs and is content of code and raw HTML; for lists
    // it is remembered in the innermost container it falls in.
    if (tip.kind == BlockKind::CodeIndented) {
      // The code itself has no children; if the blank line turns out to be trailing, the flag must
      // be in the container, where the next child looks.
      open_[open_.size() - 2].blank_pending = true;
    } else if (!is_leaf(tip.kind)) {
      tip.blank_pending = true;
    }
  }
  switch (tip.kind) {
    case BlockKind::Paragraph:
      lines_.push_back(ContentLine{first_nonspace_, line_end_, 0});
      break;
    case BlockKind::CodeFenced:
    case BlockKind::CodeIndented:
      add_content_line(pos_);
      break;
    case BlockKind::Html:
      add_content_line(pos_);
      // This may be the opening line itself, as in "<!-- a -->", which then makes a block of one
      // line.
      if (tip.html_kind <= 5 && block_scan::html_block_end(rest_from(pos_), tip.html_kind)) close_block();
      break;
    case BlockKind::Table:
      if (!blank_) {
        std::uint32_t end = line_end_;
        while (end > first_nonspace_ && is_space_or_tab(document_[end - 1])) --end;
        add_table_row(tip.node, first_nonspace_, end, nullptr, static_cast<std::uint32_t>(open_.size()));
        open_.back().end = point(end);
      }
      break;
    default:
      if (!blank_) {
        open_block(BlockKind::Paragraph, nullptr);
        lines_.push_back(ContentLine{first_nonspace_, line_end_, 0});
      }
      break;
  }
  // A bare "-" opens an item on a line that is otherwise blank; it counts as a line with content.
  if (!blank_ || opened) finish_line_nonblank();
}

// Reads the lines, closes what is left and then parses the inline content. On an error the root is
// returned at once, with blocks still open and no inlines parsed, so callers must look at the
// context's error.
Node* BlockParser::run() {
  Node* root = make_node(NodeType::Root, Offset{0});
  OpenBlock document;
  document.kind = BlockKind::Document;
  document.node = root;
  open_.push_back(document);
  // A byte order mark at the very start is no content (editors on Windows write one).
  std::uint32_t offset = document_.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  if (constructs_.frontmatter) {
    Frontmatter frontmatter = parse_frontmatter(document_, offset, arena_);
    if (frontmatter.node != nullptr) {
      root->mutable_children().push_back(arena_, frontmatter.node);
      offset = static_cast<std::uint32_t>(frontmatter.resume);
      line_number_ = frontmatter.resume_line;
    }
  }
  const char* data = document_.data();
  std::uint32_t size = static_cast<std::uint32_t>(document_.size());
  const LineIndex& lines = context_.lines;
  std::size_t line_count = lines.line_count();
  while (offset < size) {
    // The line index found every line's start; the line's content ends before
    // the "\n", "\r" or "\r\n" in front of the next one.
    std::uint32_t next = static_cast<std::uint32_t>(lines.next_line_start(line_number_));
    std::uint32_t end = size;
    if (line_number_ < line_count) {
      end = next - 1;
      // For "a\r\n" at offset 0, next is 3 and end becomes 2 and then 1. end > offset keeps the
      // look back within this line.
      if (data[end] == '\n' && end > offset && data[end - 1] == '\r') --end;
    }
    resume_ = 0;
    if (!take_simple_line(offset, end)) process_line(offset, end);
    if (context_.error) return root;
    offset = line_number_ < line_count ? next : size;
    ++line_number_;
    if (resume_ > offset) {
      // An MDX construct took the following lines too.
      offset = resume_;
      while (line_number_ < line_count && lines.next_line_start(line_number_) <= offset) ++line_number_;
    }
  }
  matched_ = 1;
  while (open_.size() > 1) close_block();
  root->position.end = Offset{static_cast<std::uint32_t>(size)};

  // Left until the end because a reference can come before its definition.
  parse_inlines(context_, jobs_);
  return root;
}

}  // namespace

Node* parse_blocks(ParseContext& context) {
  BlockParser parser(context);
  return parser.run();
}

}  // namespace vellum::markdown
