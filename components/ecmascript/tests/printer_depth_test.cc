// Long chains print without recursion; trees nested deeper than the printer
// follows are reported, never a stack overflow.
#include <gtest/gtest.h>

#include <string>

#include "ecmascript/printer.h"
#include "ecmascript/testing/builder.h"
#include "utils/testing/run_on_stack.h"

namespace vellum::ecmascript {
namespace {

using testing::TreeBuilder;

constexpr int kLong = 200000;

std::size_t count(const std::string& text, std::string_view needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

TEST(PrinterDepth, LeftNestedChainsOfAnyLength) {
  TreeBuilder t;
  Node* sum = t.id("a");
  Node* mixed = t.id("a");
  Node* access = t.id("a");
  for (int i = 0; i < kLong; ++i) {
    sum = t.bin(BinaryOperator::Add, sum, t.id("b"));
    mixed = i % 2 ? t.logic(LogicalOperator::Or, mixed, t.id("b")) : t.logic(LogicalOperator::Nullish, mixed, t.id("c"));
    access = i % 3 == 0 ? t.member(access, "b") : i % 3 == 1 ? t.call(access) : t.tagged(access, "x");
  }
  auto printed = print_checked(*sum);
  ASSERT_TRUE(printed.ok());
  EXPECT_EQ(printed.value().size(), 1 + std::size_t(kLong) * 4);  // "a" then " + b" each
  EXPECT_EQ(printed.value().substr(0, 9), "a + b + b");

  // ?? and || alternate, so every inner operation needs its parentheses.
  printed = print_checked(*mixed);
  ASSERT_TRUE(printed.ok());
  EXPECT_EQ(count(printed.value(), "("), std::size_t(kLong - 1));
  EXPECT_TRUE(printed.value().ends_with(" ?? c) || b"));

  printed = print_checked(*access);
  ASSERT_TRUE(printed.ok());
  EXPECT_EQ(printed.value().substr(0, 9), "a.b()`x`.");
  EXPECT_EQ(count(printed.value(), "`x`"), std::size_t(kLong / 3));

  Node* name = t.jsx_id("a");
  for (int i = 0; i < kLong; ++i) {
    auto* m = make<JSXMemberExpression>(t.arena);
    m->object = name;
    m->property = t.jsx_id("b");
    name = m;
  }
  printed = print_checked(*t.jsx(name, {}, {}, true));
  ASSERT_TRUE(printed.ok());
  EXPECT_EQ(printed.value().size(), std::size_t(kLong) * 2 + 5);  // "<a", ".b" each, " />"
}

TEST(PrinterDepth, TooDeepNestingIsReported) {
  TreeBuilder t;
  Node* negations = t.id("x");
  Node* elements = t.text("x", "x");
  Node* blocks = t.stmt(t.id("x"));
  for (int i = 0; i < 100000; ++i) {
    negations = t.unary(UnaryOperator::Not, negations);
    elements = t.jsx("a", {}, {elements});
    blocks = t.block({blocks});
  }
  for (Node* tree : {negations, elements, blocks}) {
    auto printed = print_checked(*tree);
    ASSERT_FALSE(printed.ok());
    EXPECT_EQ(printed.error().message, "Nesting too deep to print");
    EXPECT_FALSE(print(*tree).empty());  // no crash; the reachable part is written
  }
}

// Nesting just inside the limit, on a thread with half the stack of a
// Node.js worker-pool thread (8 MB): the frames stay small enough. Frames of
// unoptimized or sanitized builds are several times larger; those get room.
#if defined(__OPTIMIZE__) && !defined(__SANITIZE_ADDRESS__)
constexpr std::size_t kThreadStack = std::size_t(4) << 20;
#else
constexpr std::size_t kThreadStack = std::size_t(64) << 20;
#endif

TEST(PrinterDepth, DeepestPrintableTreeFitsInHalfAWorkerStack) {
  TreeBuilder t;
  Node* arrays = t.id("x");
  for (int i = 0; i < 9990; ++i) arrays = t.array({arrays});
  Node* elements = t.container(t.id("x"));
  for (int i = 0; i < 9990; ++i) elements = t.jsx("a", {}, {elements});
  for (Node* tree : {arrays, elements}) {
    bool ok = false;
    std::size_t size = 0;
    ASSERT_TRUE(vellum::testing::run_on_stack(kThreadStack, [&] {
      auto printed = print_checked(*tree);
      ok = printed.ok();
      if (ok) size = printed.value().size();
    }));
    EXPECT_TRUE(ok);
    EXPECT_GT(size, 9990u * 2);
  }
}

}  // namespace
}  // namespace vellum::ecmascript
