// Depth-first walks over the HTML tree in document order, reporting entering
// and leaving each node, so that a pass says what it does at each event and not
// how to walk. A walk keeps its own stack on the heap: the tree nests as deep as
// the document does.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "hast/hast.h"

namespace vellum::hast {

namespace walk_detail {

template <class NodePtr, class Enter, class Leave>
void run(NodePtr& top, Enter& enter, Leave& leave) {
  struct Frame {
    NodePtr node;
    std::size_t next;
  };
  std::vector<Frame> stack;
  // Frames are pushed only for nodes whose children are walked.
  auto visit = [&](NodePtr& slot) {
    if (enter(slot) && has_children(slot->kind)) stack.push_back({slot, 0});
  };
  visit(top);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next < frame.node->children().size()) {
      if constexpr (std::is_const_v<std::remove_pointer_t<NodePtr>>) {
        NodePtr child = frame.node->children()[frame.next++];
        visit(child);  // may grow the stack: frame is not used after this
      } else {
        visit(frame.node->mutable_children()[frame.next++]);
      }
      continue;
    }
    NodePtr node = frame.node;
    stack.pop_back();
    leave(*node);
  }
}

}  // namespace walk_detail

// Calls enter(slot) for every node, with the slot that holds it: the tree's top
// or an entry of its parent's children. enter may put another node into the
// slot (not change the size of the list the slot is in), and returns whether
// the children of the node then in the slot are walked. leave(node) is called
// after the children of each node whose children were walked (a node of a kind
// that has children, for which enter returned true).
template <class Enter, class Leave>
void walk(Node*& top, Enter&& enter, Leave&& leave) {
  walk_detail::run(top, enter, leave);
}

// The same over a tree that is only read: enter(const Node&) and
// leave(const Node&).
template <class Enter, class Leave>
void walk(const Node& top, Enter&& enter, Leave&& leave) {
  const Node* slot = &top;
  auto enter_node = [&enter](const Node*& node) -> bool { return enter(*node); };
  walk_detail::run(slot, enter_node, leave);
}

// Calls visit(node) for every node before its children, in document order.
template <class Visit>
void for_each_node(Node& top, Visit&& visit) {
  Node* slot = &top;
  auto enter = [&visit](Node*& node) {
    visit(*node);
    return true;
  };
  auto leave = [](Node&) {};
  walk_detail::run(slot, enter, leave);
}

}  // namespace vellum::hast
