// The working list of the inline parser: a doubly linked list of items in the
// arena that the delimiter and bracket algorithms rearrange, converted to mdast
// nodes once the whole leaf is parsed.
#pragma once

#include <cstdint>
#include <string_view>

#include "markdown/mdast.h"

namespace vellum::markdown {

struct InlineItem {
  enum class Kind : std::uint8_t {
    Text,       // literal text (value), merged with neighbours on output
    Leaf,       // a finished node without inline children (inlineCode, html, break, footnoteReference)
    Container,  // a node whose children are the items first, first->next, ...
  };
  Kind kind = Kind::Text;
  bool literal_link = false;  // a GFM autolink literal: plain text when inside another link
  std::uint32_t height = 0;   // levels below this item once it becomes a node
  std::uint32_t start = 0;    // content offsets
  std::uint32_t end = 0;
  InlineItem* prev = nullptr;
  InlineItem* next = nullptr;
  // A dense paragraph holds several items per word, all alive until its end:
  // a text has a value, a node its node (and a container its items), never both.
  union {
    std::string_view value{};  // Text
    struct {
      Node* node;         // Leaf and Container
      InlineItem* first;  // Container: its first item; null when it has none
    };
  };

  // The text a Text item, or a literal link taken as text, stands for.
  std::string_view text() const { return kind == Kind::Text ? value : first->value; }
};
static_assert(sizeof(InlineItem) <= 48, "the inline parser keeps many items alive at once");

// Items in document order with O(1) append, unlink and splice.
struct InlineList {
  InlineItem* first = nullptr;
  InlineItem* last = nullptr;

  void append(InlineItem* item) {
    item->prev = last;
    item->next = nullptr;
    if (last) last->next = item;
    else first = item;
    last = item;
  }
  void unlink(InlineItem* item) {
    if (item->prev) item->prev->next = item->next;
    else first = item->next;
    if (item->next) item->next->prev = item->prev;
    else last = item->prev;
    item->prev = item->next = nullptr;
  }
  // Moves the items strictly between after and before (both in this list, after
  // may be null for the list start, before null for the list end) into container.
  void move_between(InlineItem* after, InlineItem* before, InlineItem* container) {
    InlineItem* from = after ? after->next : first;
    InlineItem* to = before ? before->prev : last;
    if (from == before || from == nullptr) {
      container->first = nullptr;
    } else {
      container->first = from;
      from->prev = nullptr;
      to->next = nullptr;
    }
    // Put container in the gap.
    container->prev = after;
    container->next = before;
    if (after) after->next = container;
    else first = container;
    if (before) before->prev = container;
    else last = container;
  }
};

}  // namespace vellum::markdown
