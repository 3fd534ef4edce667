// Depth-first walks over ECMAScript trees, on the children that visit_fields
// enumerates. A walk keeps its own stack on the heap instead of recursing, so
// trees of any depth (long member chains and operator chains nest without limit
// in the parser's output) are safe.
#pragma once

#include <vector>

#include "ecmascript/ast.h"
#include "ecmascript/visit.h"

namespace vellum::ecmascript {

// Calls enter(node) before a node's children and leave(node) after them, in
// source order. enter returns false to skip the node's children (leave is then
// still called). The children of a node are taken after its enter call, so
// enter may replace them. leave is called only for nodes that needs_leave
// accepts, which spares the bookkeeping for the many nodes that need none.
template <class Enter, class Leave, class NeedsLeave>
void walk(Node* root, Enter&& enter, Leave&& leave, NeedsLeave&& needs_leave) {
  if (root == nullptr) return;
  struct Frame {
    Node* node;
    bool entered;
  };
  std::vector<Frame> stack{{root, false}};
  std::vector<Node*> children;
  while (!stack.empty()) {
    Frame& top = stack.back();
    Node* node = top.node;
    if (top.entered) {
      stack.pop_back();
      leave(node);
      continue;
    }
    if (needs_leave(node)) {
      top.entered = true;
    } else {
      stack.pop_back();
    }
    if (!enter(node)) continue;
    children.clear();
    append_children(node, children);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, false});
  }
}

template <class Enter, class Leave>
void walk(Node* root, Enter&& enter, Leave&& leave) {
  walk(root, enter, leave, [](Node*) { return true; });
}

// Calls visit(node) for every node of the tree in source order (a node that a
// record holds in two slots is visited once).
template <class Visit>
void for_each_node(Node* root, Visit&& visit) {
  if (root == nullptr) return;
  std::vector<Node*> stack{root};
  std::vector<Node*> children;
  while (!stack.empty()) {
    Node* node = stack.back();
    stack.pop_back();
    visit(node);
    children.clear();
    append_children(node, children);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
}

}  // namespace vellum::ecmascript
