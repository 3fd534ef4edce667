/*
 * Renders a tree to HTML in two passes. The first, run by the Renderer's constructor, collects the
 * link definitions, so that a reference can use one that stands later in the document. The second
 * walks the tree with an explicit stack of frames, calling enter for a node before its children
 * and leave after them, both appending to one output string. What a node looks like often depends
 * on its surroundings, and enter and leave read those from the parent or from the frames below the
 * top, so a node's frame has to be on the stack during both calls.
 */
#include "markdown/testing/render_html.h"

#include <string_view>
#include <unordered_map>
#include <vector>

namespace vellum::markdown::testing {
namespace {

// Escapes the double quote as well, so the same function serves for text and for attribute values
// in double quotes.
void escape_html(std::string& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
}

bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Percent-encodes what is not safe in a URL (keeping existing escapes), then HTML-escapes.
void escape_url(std::string& out, std::string_view url) {
  // Upper-case digits, two for each byte: the high four bits pick the first and the low four the
  // second. A space (0x20) becomes %20, and a two-byte UTF-8 character becomes two escapes, as C3
  // A9 gives %C3%A9.
  static const char* kHex = "0123456789ABCDEF";
  for (std::size_t i = 0; i < url.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(url[i]);
    bool safe = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                std::string_view("-_.!~*'();/?:@=+$,#").find(static_cast<char>(c)) != std::string_view::npos;
    // A percent sign followed by two hex digits is already an escape and stays, so "%20" is not
    // turned into "%2520". Any other percent sign is encoded: "%zz" becomes "%25zz".
    if (c == '%' && i + 2 < url.size() + 0 && is_hex(url[i + 1]) && is_hex(url[i + 2])) safe = true;
    if (c == '&') {
      out += "&amp;";
    } else if (safe) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
}

// Begins a new line unless the output is empty or already at one, so calling it twice adds nothing
// and a document never starts with a blank line.
void newline(std::string& out) {
  if (!out.empty() && out.back() != '\n') out += '\n';
}

// Plain text of a subtree (image descriptions), iteratively.
void plain_text(std::string& out, const Node* node) {
  // What goes out is already HTML-escaped, and the caller must not escape it again.
  std::vector<const Node*> stack{node};
  while (!stack.empty()) {
    const Node* n = stack.back();
    stack.pop_back();
    switch (n->type) {
      case NodeType::Text:
      case NodeType::InlineCode:
        escape_html(out, n->value());
        break;
      case NodeType::Image:
      case NodeType::ImageReference:
        escape_html(out, n->alt());
        break;
      case NodeType::Break:
        out += "\n";
        break;
      default:
        break;
    }
    // Pushed from last to first, so that the first child is popped next and the text comes out in
    // document order.
    for (std::size_t i = n->children().size(); i > 0; --i) stack.push_back(n->children()[i - 1]);
  }
}

// Holds the state of one rendering. The constructor fills the definitions and run then produces
// the output; run moves that output away at the end, so an instance serves for a single run.
class Renderer {
 public:
  explicit Renderer(const Node* root) { collect_definitions(root); }

  std::string run(const Node* root);

 private:
  struct Frame {
    const Node* node;
    // Index of the next child to visit. While a child is being rendered it already points past
    // that child, which cell_open relies on.
    std::size_t next;
    bool tight;  // children of a tight list item: paragraphs without <p>
    bool loose_list = false;  // list frames: computed once on entry
  };

  void collect_definitions(const Node* root);
  void enter(const Frame& frame, const Node* parent_list);
  void leave(const Frame& frame);
  void link_open(std::string_view url, std::optional<std::string_view> title);
  void align_attribute(Align align) {
    switch (align) {
      case Align::Left: out_ += " align=\"left\""; break;
      case Align::Right: out_ += " align=\"right\""; break;
      case Align::Center: out_ += " align=\"center\""; break;
      case Align::None: break;
    }
  }
  // The cell being entered or left is the top frame; its row and table are below it.
  bool cell_in_head() const {
    // With fewer than three frames there is no table above the cell, as when a lone row or cell is
    // the root.
    if (stack_.size() < 3) return false;
    const Node* row = stack_[stack_.size() - 2].node;
    const Node* table = stack_[stack_.size() - 3].node;
    return table->type == NodeType::Table && table->children()[0] == row;
  }
  void cell_open(const Node* cell) {
    out_ += cell_in_head() ? "<th" : "<td";
    if (stack_.size() >= 3) {
      const Frame& row = stack_[stack_.size() - 2];
      const Node* table = stack_[stack_.size() - 3].node;
      // For the third cell of a row, next is 3 and the column index is 2.
      std::size_t index = row.next - 1;  // the row frame has just moved past this cell
      if (table->type == NodeType::Table && index < table->align().size()) align_attribute(table->align()[index]);
    }
    out_ += '>';
  }

  // The keys are views and own no characters, so the text behind the identifiers must outlive the
  // renderer.
  std::unordered_map<std::string_view, const Node*> definitions_;
  // Identifier to number, counted from 1 in the order in which references are first rendered.
  std::unordered_map<std::string_view, int> footnote_numbers_;
  std::string out_;
  std::vector<Frame> stack_;
};

void Renderer::collect_definitions(const Node* root) {
  // First definition in document order wins.
  std::vector<std::pair<const Node*, std::size_t>> ordered{{root, 0}};
  while (!ordered.empty()) {
    auto& [n, i] = ordered.back();
    // A node comes to the top again after each of its children, and i is 0 only the first time. An
    // emplace leaves an existing entry alone, which is what makes the first definition win.
    if (i == 0 && n->type == NodeType::Definition) definitions_.emplace(n->identifier(), n);
    if (i < n->children().size()) {
      // The index moves on before the push, since the push may invalidate n and i.
      const Node* child = n->children()[i++];
      ordered.push_back({child, 0});
    } else {
      ordered.pop_back();
    }
  }
}

void Renderer::link_open(std::string_view url, std::optional<std::string_view> title) {
  out_ += "<a href=\"";
  escape_url(out_, url);
  out_ += '"';
  if (title) {
    out_ += " title=\"";
    escape_html(out_, *title);
    out_ += '"';
  }
  out_ += '>';
}

// One spread item is enough to make the whole list loose: with a list of three where only the
// second is spread, the paragraphs of all three get their <p>.
bool list_is_loose(const Node* list) {
  if (list->spread) return true;
  for (const Node* item : list->children()) {
    if (item->spread) return true;
  }
  return false;
}

// Writes what comes before the children, and for leaves the whole element. The frame refers into
// the stack, so nothing here may push or pop. The parent is null only for the root.
void Renderer::enter(const Frame& frame, const Node* parent) {
  const Node* n = frame.node;
  switch (n->type) {
    case NodeType::Root:
      break;
    case NodeType::Paragraph:
      if (!frame.tight) {
        newline(out_);
        out_ += "<p>";
      }
      // The tree keeps a task item's state on the item, but the checkbox belongs inside its first
      // paragraph, after the <p> if there is one. An item that does not begin with a paragraph
      // shows no checkbox.
      if (parent && parent->type == NodeType::ListItem && parent->checked().has_value() &&
          !parent->children().empty() && parent->children()[0] == n) {
        out_ += *parent->checked() ? "<input checked=\"\" disabled=\"\" type=\"checkbox\"> "
                                 : "<input disabled=\"\" type=\"checkbox\"> ";
      }
      break;
    case NodeType::Heading:
      newline(out_);
      out_ += "<h" + std::to_string(n->depth) + ">";
      break;
    case NodeType::ThematicBreak:
      newline(out_);
      out_ += "<hr />\n";
      break;
    case NodeType::Blockquote:
      newline(out_);
      out_ += "<blockquote>\n";
      break;
    case NodeType::List:
      newline(out_);
      if (n->ordered) {
        out_ += "<ol";
        // A list starting at 1 needs no attribute, as that is the HTML default. Zero is written,
        // since it is a start of its own.
        if (n->start() && *n->start() != 1) out_ += " start=\"" + std::to_string(*n->start()) + "\"";
        out_ += ">\n";
      } else {
        out_ += "<ul>\n";
      }
      break;
    case NodeType::ListItem:
      newline(out_);
      out_ += "<li>";
      break;
    case NodeType::Code:
      newline(out_);
      out_ += "<pre><code";
      if (n->lang()) {
        out_ += " class=\"language-";
        escape_html(out_, *n->lang());
        out_ += '"';
      }
      out_ += '>';
      escape_html(out_, n->value());
      // The value lacks its final line ending, so it is put back here; an empty block stays
      // <code></code> without one.
      if (!n->value().empty()) out_ += '\n';
      out_ += "</code></pre>\n";
      break;
    case NodeType::Html:
      // Directly under these containers the HTML is a block and gets lines of its own. Anywhere
      // else it is inline and must not gain any line breaks.
      if (parent && (parent->type == NodeType::Root || parent->type == NodeType::Blockquote ||
                     parent->type == NodeType::ListItem || parent->type == NodeType::FootnoteDefinition)) {
        newline(out_);
        out_ += n->value();
        newline(out_);
      } else {
        out_ += n->value();
      }
      break;
    case NodeType::Text:
      escape_html(out_, n->value());
      break;
    case NodeType::Emphasis:
      out_ += "<em>";
      break;
    case NodeType::Strong:
      out_ += "<strong>";
      break;
    case NodeType::Delete:
      out_ += "<del>";
      break;
    case NodeType::InlineCode:
      out_ += "<code>";
      escape_html(out_, n->value());
      out_ += "</code>";
      break;
    case NodeType::Break:
      out_ += "<br />\n";
      break;
    case NodeType::Link:
      link_open(n->url(), n->title());
      break;
    case NodeType::LinkReference: {
      auto it = definitions_.find(n->identifier());
      // A reference without a definition gets no tag and only its children show. The leave step
      // repeats the lookup so that no stray </a> appears.
      if (it != definitions_.end()) link_open(it->second->url(), it->second->title());
      break;
    }
    case NodeType::Image:
    case NodeType::ImageReference: {
      std::string_view url = n->url();
      std::optional<std::string_view> title = n->title();
      if (n->type == NodeType::ImageReference) {
        auto it = definitions_.find(n->identifier());
        if (it != definitions_.end()) {
          url = it->second->url();
          title = it->second->title();
        }
      }
      out_ += "<img src=\"";
      escape_url(out_, url);
      out_ += "\" alt=\"";
      std::string alt;
      // The node's own alt is preferred. The children's text stands in only when the alt is empty
      // and there are children. Both ways yield escaped text, so it is appended below as it is.
      if (!n->alt().empty() || n->children().empty()) {
        escape_html(alt, n->alt());
      } else {
        for (const Node* child : n->children()) plain_text(alt, child);
      }
      out_ += alt;
      out_ += '"';
      if (title) {
        out_ += " title=\"";
        escape_html(out_, *title);
        out_ += '"';
      }
      out_ += " />";
      break;
    }
    case NodeType::FootnoteReference: {
      // The size is read before the insertion, so the first identifier gets 1 and the second 2. A
      // repeated reference inserts nothing and gets the number it had.
      auto [it, fresh] = footnote_numbers_.emplace(n->identifier(), static_cast<int>(footnote_numbers_.size() + 1));
      std::string number = std::to_string(it->second);
      out_ += "<sup class=\"footnote-ref\"><a href=\"#fn-";
      escape_html(out_, n->identifier());
      out_ += "\">" + number + "</a></sup>";
      break;
    }
    case NodeType::FootnoteDefinition:
      newline(out_);
      out_ += "<div class=\"footnote\" id=\"fn-";
      escape_html(out_, n->identifier());
      out_ += "\">\n";
      break;
    case NodeType::Table:
      newline(out_);
      out_ += "<table>\n";
      break;
    case NodeType::TableRow:
      // The first row is the head and the second opens the body; later rows add neither. The head
      // closes with its own row, but the body only when the table is left, and only if a second
      // row opened it.
      if (parent && !parent->children().empty() && parent->children()[0] == n) {
        out_ += "<thead>\n";
      } else if (parent && parent->children().size() > 1 && parent->children()[1] == n) {
        out_ += "<tbody>\n";
      }
      out_ += "<tr>\n";
      break;
    case NodeType::TableCell:
      cell_open(n);
      break;
    case NodeType::Definition:
    case NodeType::Yaml:
    case NodeType::Toml:
    default:
      break;
  }
}

// The counterpart of enter, called while the node's frame is still on top, so a parent is found
// one frame below. Leaves need nothing here, having been written whole on entry.
void Renderer::leave(const Frame& frame) {
  const Node* n = frame.node;
  switch (n->type) {
    case NodeType::Paragraph:
      if (!frame.tight) out_ += "</p>\n";
      break;
    case NodeType::Heading:
      out_ += "</h" + std::to_string(n->depth) + ">\n";
      break;
    case NodeType::Blockquote:
      newline(out_);
      out_ += "</blockquote>\n";
      break;
    case NodeType::List:
      newline(out_);
      out_ += n->ordered ? "</ol>\n" : "</ul>\n";
      break;
    case NodeType::ListItem:
      out_ += "</li>\n";
      break;
    case NodeType::Emphasis:
      out_ += "</em>";
      break;
    case NodeType::Strong:
      out_ += "</strong>";
      break;
    case NodeType::Delete:
      out_ += "</del>";
      break;
    case NodeType::Link:
      out_ += "</a>";
      break;
    case NodeType::LinkReference:
      if (definitions_.count(n->identifier())) out_ += "</a>";
      break;
    case NodeType::FootnoteDefinition:
      newline(out_);
      out_ += "</div>\n";
      break;
    case NodeType::Table:
      if (n->children().size() > 1) out_ += "</tbody>\n";
      out_ += "</table>\n";
      break;
    case NodeType::TableRow: {
      // Rows shorter than the head are padded with empty cells.
      const Node* table = stack_.size() >= 2 ? stack_[stack_.size() - 2].node : nullptr;
      if (table && table->type == NodeType::Table) {
        bool head = table->children()[0] == n;
        // Starts at the first missing column. A row of two cells in a table of four columns gets
        // empty cells for columns 2 and 3, with those columns' alignment.
        for (std::size_t i = n->children().size(); i < table->align().size(); ++i) {
          out_ += head ? "<th" : "<td";
          align_attribute(table->align()[i]);
          out_ += head ? "></th>\n" : "></td>\n";
        }
      }
      out_ += "</tr>\n";
      if (table && table->type == NodeType::Table && table->children()[0] == n) out_ += "</thead>\n";
      break;
    }
    case NodeType::TableCell: {
      bool head = cell_in_head();
      out_ += head ? "</th>\n" : "</td>\n";
      break;
    }
    default:
      break;
  }
}

std::string Renderer::run(const Node* root) {
  stack_.push_back(Frame{root, 0, false});
  enter(stack_.back(), nullptr);
  while (!stack_.empty()) {
    // This reference holds only until the next push. The node pointer is copied out because it is
    // needed after that.
    Frame& frame = stack_.back();
    const Node* n = frame.node;
    // Children that the parent renders itself.
    bool leaf_like = n->type == NodeType::Image || n->type == NodeType::ImageReference ||
                     n->type == NodeType::Code || n->type == NodeType::InlineCode || n->type == NodeType::Html;
    std::size_t limit = n->children().size();
    if (n->type == NodeType::TableRow && stack_.size() >= 2 && stack_[stack_.size() - 2].node->type == NodeType::Table) {
      std::size_t columns = stack_[stack_.size() - 2].node->align().size();
      if (limit > columns) limit = columns;  // excess cells are ignored
    }
    if (!leaf_like && frame.next < limit) {
      const Node* child = n->children()[frame.next++];
      bool tight = false;
      // The item is on top and its list just below, so the list's looseness is read there. An item
      // that is itself the root counts as loose.
      if (n->type == NodeType::ListItem && stack_.size() >= 2) tight = !stack_[stack_.size() - 2].loose_list;
      const Node* parent = n;
      // Only a paragraph directly in the item loses its <p>. One inside a block quote in the same
      // item has the quote as its parent and keeps it.
      stack_.push_back(Frame{child, 0, tight && child->type == NodeType::Paragraph});
      // Settled once when the list is entered, so its items need not scan all their siblings
      // again.
      if (child->type == NodeType::List) stack_.back().loose_list = list_is_loose(child);
      enter(stack_.back(), parent);
      continue;
    }
    // The pop must come after this call, because rows and cells look for their table below the top
    // frame.
    leave(frame);
    stack_.pop_back();
  }
  return std::move(out_);
}

}  // namespace

std::string render_html(const Node* root) {
  Renderer renderer(root);
  return renderer.run(root);
}

}  // namespace vellum::markdown::testing
