// The walks see every node once and in source order, whatever order the ESTree
// JSON writes a kind's keys in; enter can prune and replace children.
#include <gtest/gtest.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "ecmascript/json.h"
#include "ecmascript/parser.h"
#include "ecmascript/testing/builder.h"
#include "ecmascript/walk.h"

namespace vellum::ecmascript {
namespace {

Node* parse_module(std::string_view source, Arena& arena) {
  ParseOptions options;
  options.goal = Goal::Module;
  ParseResult r = parse(source, options, arena);
  EXPECT_TRUE(r.ok) << r.error.message;
  return r.ok ? r.node : nullptr;
}

std::size_t count(const std::string& text, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
  return n;
}

TEST(Walk, EveryNodeOnceInSourceOrder) {
  // Kinds whose JSON keys come in another order than the source (labels,
  // switch cases, JSX opening elements, templates) and records that hold one
  // node in two slots (shorthand properties, import and export specifiers).
  const char* sources[] = {
      "outer: for (const x of y) { inner: while (a) break outer; }",
      "switch (k) { case 1: f(); case g(): break; default: h(); }",
      "x = <A b={1} {...c} d='e'>text{f}<G.H /><></></A>;",
      "t = tag`a${b}c${d}e`; u = `${v}`;",
      "({a, b: c, [d]: e, ...h} = i); o = {a, f() {}, get g() { return 1; }};",
      "import d, {a, b as c} from 'm'; export {a, c as e}; export * as f from 'n';",
      "do x++; while (y); try { z } catch ({p, q}) {} finally {}",
      "class K extends L { static #m = 1; n() {} static { o } }",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    Arena arena;
    Node* root = parse_module(source, arena);
    ASSERT_NE(root, nullptr);
    std::vector<Node*> seen;
    for_each_node(root, [&](Node* node) { seen.push_back(node); });
    for (std::size_t i = 1; i < seen.size(); ++i) {
      EXPECT_LE(seen[i - 1]->span.start, seen[i]->span.start)
          << node_kind_name(seen[i - 1]->kind) << " before " << node_kind_name(seen[i]->kind);
    }
    EXPECT_EQ(std::unordered_set<Node*>(seen.begin(), seen.end()).size(), seen.size());
    // The JSON writes a node held in two slots twice; the walk gives it once.
    std::size_t shared = 0;
    for (Node* node : seen) {
      if (node->kind == NodeKind::Property && as<Property>(node)->key == as<Property>(node)->value) ++shared;
      if (node->kind == NodeKind::ImportSpecifier && as<ImportSpecifier>(node)->imported == as<ImportSpecifier>(node)->local) ++shared;
      if (node->kind == NodeKind::ExportSpecifier && as<ExportSpecifier>(node)->local == as<ExportSpecifier>(node)->exported) ++shared;
    }
    EXPECT_EQ(count(to_estree_json(*root), "\"type\":"), seen.size() + shared);
  }
}

TEST(Walk, EnterAndLeaveNestAndEnterPrunes) {
  Arena arena;
  Node* root = parse_module("f(function () { g(h); }, i);", arena);
  ASSERT_NE(root, nullptr);
  std::string events;
  walk(
      root,
      [&](Node* node) {
        if (node->kind == NodeKind::Identifier) events += std::string(as<Identifier>(node)->name);
        if (node->kind == NodeKind::FunctionExpression) events += "(";
        // The call inside the function is pruned: g and h are not seen.
        return node->kind != NodeKind::BlockStatement;
      },
      [&](Node* node) { events += ")"; },
      [](Node* node) { return node->kind == NodeKind::FunctionExpression; });
  EXPECT_EQ(events, "f()i");
}

TEST(Walk, ChildrenAreTakenAfterEnter) {
  Arena arena;
  Node* root = parse_module("a(b);", arena);
  ASSERT_NE(root, nullptr);
  std::string names;
  walk(
      root,
      [&](Node* node) {
        if (node->kind == NodeKind::CallExpression) {
          auto* replacement = make<Identifier>(arena);
          replacement->name = "c";
          as<CallExpression>(node)->arguments[0] = replacement;
        }
        if (node->kind == NodeKind::Identifier) names += std::string(as<Identifier>(node)->name);
        return true;
      },
      [](Node*) {}, [](Node*) { return false; });
  EXPECT_EQ(names, "ac");
}

TEST(Walk, DeepTreesNeedNoStack) {
  // Deeper than any parse gives, as trees built by code may be.
  testing::TreeBuilder t;
  Node* chain = t.id("a");
  for (int i = 0; i < 1000000; ++i) chain = t.member(chain, "b");
  std::size_t members = 0;
  for_each_node(chain, [&](Node* node) { members += node->kind == NodeKind::MemberExpression; });
  EXPECT_EQ(members, 1000000u);
}

}  // namespace
}  // namespace vellum::ecmascript
