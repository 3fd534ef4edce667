// Depth-first walks over ECMAScript trees. The walk keeps its own stack on the
// heap instead of recursing, so trees of any depth (long member chains and
// operator chains nest without limit in the parser's output) are safe.
#pragma once

#include <vector>

#include "ecmascript/ast.h"

namespace vellum::esforge {

// Appends the node's direct children in source order; absent children (null
// slots, array holes) are skipped, and a child that a record holds twice (a
// shorthand property's key and value) is given once.
void append_children(ecmascript::Node* node, std::vector<ecmascript::Node*>& out);

// Calls enter(node) before a node's children and leave(node) after them, in
// source order. enter returns false to skip the node's children (leave is then
// still called). The children of a node are taken after its enter call, so
// enter may replace them.
template <class Enter, class Leave>
void walk(ecmascript::Node* root, Enter&& enter, Leave&& leave) {
  if (root == nullptr) return;
  struct Frame {
    ecmascript::Node* node;
    bool entered;
  };
  std::vector<Frame> stack{{root, false}};
  std::vector<ecmascript::Node*> children;
  while (!stack.empty()) {
    Frame& top = stack.back();
    if (top.entered) {
      ecmascript::Node* node = top.node;
      stack.pop_back();
      leave(node);
      continue;
    }
    top.entered = true;
    ecmascript::Node* node = top.node;
    if (!enter(node)) continue;
    children.clear();
    append_children(node, children);
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back({*it, false});
  }
}

// Calls visit(node) for every node of the tree in source order (a node that a
// record holds in two slots is visited once).
template <class Visit>
void for_each_node(ecmascript::Node* root, Visit&& visit) {
  walk(root, [&](ecmascript::Node* node) { visit(node); return true; }, [](ecmascript::Node*) {});
}

}  // namespace vellum::esforge
