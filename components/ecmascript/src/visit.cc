/*
 * Collects a node's children: visit_fields hands the node's fields to an Appender, which adds
 * single children and list items to the caller's vector, skipping null ones and keeping what the
 * vector already holds.
 */
#include "ecmascript/visit.h"

namespace vellum::ecmascript {

namespace {

struct Appender : ChildVisitor<Appender> {
  std::vector<Node*>& out;
  explicit Appender(std::vector<Node*>& out) : out(out) {}
  [[gnu::always_inline]] void child(std::string_view, Node* child) {
    if (child != nullptr) out.push_back(child);
  }
  template <class T>
  [[gnu::always_inline]] void children(std::string_view, const ArenaVector<T*>& list) {
    for (T* child : list) {
      if (child != nullptr) out.push_back(child);
    }
  }
};

}  // namespace

void append_children(const Node* node, std::vector<Node*>& out) {
  Appender appender{out};
  visit_fields(node, appender);
}

}  // namespace vellum::ecmascript
