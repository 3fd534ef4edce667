// Helpers for the block parser tests: parse under given settings, walk to a node
// by child indices, print a tree outline or a position compactly.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "markdown/parse.h"

namespace vellum::markdown::block_testing {

inline ParseSettings markdown_settings() { return gfm_settings(commonmark_constructs()); }

struct Parsed {
  std::string document;  // the tree points into it
  std::unique_ptr<Arena> arena = std::make_unique<Arena>();
  const Node* root = nullptr;
};

inline Parsed parse_document(std::string document, const ParseSettings& settings = markdown_settings()) {
  Parsed parsed;
  parsed.document = std::move(document);
  auto result = parse(parsed.document, settings, *parsed.arena);
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
  if (result.ok()) parsed.root = result.value();
  return parsed;
}

// The node reached from root by child indices, nullptr when there is none.
inline const Node* node_at(const Node* root, const std::vector<std::size_t>& path) {
  const Node* node = root;
  for (std::size_t index : path) {
    if (node == nullptr || index >= node->children().size()) return nullptr;
    node = node->children()[index];
  }
  return node;
}

// "line:column-line:column" of a node of the parsed document (the tree keeps
// offsets; the document's line index gives lines and columns), offsets checked
// separately where they matter.
inline std::string position_text(const Parsed& parsed, const Node* node) {
  if (node == nullptr) return "(no node)";
  LineIndex lines(parsed.document);
  Point start = lines.point(node->position.start.offset).value_or(Point{});
  Point end = lines.point(node->position.end.offset).value_or(Point{});
  return std::to_string(start.line) + ":" + std::to_string(start.column) + "-" + std::to_string(end.line) + ":" +
         std::to_string(end.column);
}

// "root(heading(text) paragraph(text))": node types with their children (small trees only).
inline std::string outline(const Node* node) {
  if (node == nullptr) return "(no node)";
  std::string out(node_type_name(node->type));
  if (!node->children().empty()) {
    out += '(';
    for (std::size_t i = 0; i < node->children().size(); ++i) {
      if (i) out += ' ';
      out += outline(node->children()[i]);
    }
    out += ')';
  }
  return out;
}

// Depth of the deepest node (root = 0), iteratively.
inline std::size_t tree_depth(const Node* root) {
  std::size_t deepest = 0;
  std::vector<std::pair<const Node*, std::size_t>> stack{{root, 0}};
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    if (depth > deepest) deepest = depth;
    for (const Node* child : node->children()) stack.push_back({child, depth + 1});
  }
  return deepest;
}

}  // namespace vellum::markdown::block_testing
