// Parentheses from precedence, associativity and the restricted starts of
// statements, on hand-built trees (the shapes a parser never hands over:
// operands of lower precedence, literals without raw text).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ecmascript/printer.h"
#include "ecmascript/testing/builder.h"

namespace vellum::ecmascript {
namespace {

using testing::TreeBuilder;
using B = BinaryOperator;
using L = LogicalOperator;
using U = UnaryOperator;

struct Case {
  const char* what;
  Node* tree;
  const char* expected;
};

void expect_all(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(print(*c.tree), c.expected);
  }
}

TEST(PrinterPrecedence, BinaryOperatorsAndAssociativity) {
  TreeBuilder t;
  auto a = [&] { return t.id("a"); };
  auto b = [&] { return t.id("b"); };
  auto c = [&] { return t.id("c"); };
  expect_all({
      {"lower left operand", t.bin(B::Multiply, t.bin(B::Add, a(), b()), c()), "(a + b) * c"},
      {"higher left operand", t.bin(B::Add, t.bin(B::Multiply, a(), b()), c()), "a * b + c"},
      {"left-associative chain", t.bin(B::Subtract, t.bin(B::Subtract, a(), b()), c()), "a - b - c"},
      {"equal right operand", t.bin(B::Subtract, a(), t.bin(B::Subtract, b(), c())), "a - (b - c)"},
      {"** is right-associative", t.bin(B::Exponent, a(), t.bin(B::Exponent, b(), c())), "a ** b ** c"},
      {"** left nested", t.bin(B::Exponent, t.bin(B::Exponent, a(), b()), c()), "(a ** b) ** c"},
      {"unary left of **", t.bin(B::Exponent, t.unary(U::Minus, a()), b()), "(-a) ** b"},
      {"typeof left of **", t.bin(B::Exponent, t.unary(U::Typeof, a()), b()), "(typeof a) ** b"},
      {"await left of **", t.bin(B::Exponent, t.await_(a()), b()), "(await a) ** b"},
      {"unary right of **", t.bin(B::Exponent, a(), t.unary(U::Minus, b())), "a ** -b"},
      {"update left of **", t.bin(B::Exponent, t.update(UpdateOperator::Increment, true, a()), b()), "++a ** b"},
      {"** inside unary", t.unary(U::Minus, t.bin(B::Exponent, a(), b())), "-(a ** b)"},
      {"?? with || on the left", t.logic(L::Nullish, t.logic(L::Or, a(), b()), c()), "(a || b) ?? c"},
      {"?? with && on the right", t.logic(L::Nullish, a(), t.logic(L::And, b(), c())), "a ?? (b && c)"},
      {"|| with ?? on the left", t.logic(L::Or, t.logic(L::Nullish, a(), b()), c()), "(a ?? b) || c"},
      {"&& with ?? on the right", t.logic(L::And, a(), t.logic(L::Nullish, b(), c())), "a && (b ?? c)"},
      {"?? chain", t.logic(L::Nullish, t.logic(L::Nullish, a(), b()), c()), "a ?? b ?? c"},
      {"|| inside &&", t.logic(L::And, t.logic(L::Or, a(), b()), c()), "(a || b) && c"},
      {"&& inside ||", t.logic(L::Or, t.logic(L::And, a(), b()), c()), "a && b || c"},
      {"private name in", t.bin(B::In, t.private_id("x"), a()), "#x in a"},
      {"relational chain with in", t.bin(B::Less, t.bin(B::In, a(), b()), c()), "a in b < c"},
  });
}

TEST(PrinterPrecedence, AssignmentConditionalSequenceArrowYield) {
  TreeBuilder t;
  auto a = [&] { return t.id("a"); };
  auto b = [&] { return t.id("b"); };
  auto c = [&] { return t.id("c"); };
  auto d = [&] { return t.id("d"); };
  expect_all({
      {"assignment is right-associative", t.assign(a(), t.assign(b(), c())), "a = b = c"},
      {"assignment as operand", t.bin(B::Add, t.assign(a(), b()), c()), "(a = b) + c"},
      {"compound assignment", t.assign(a(), t.bin(B::Add, b(), c()), AssignmentOperator::NullishAssign), "a ??= b + c"},
      {"sequence as conditional test", t.cond(t.seq({a(), b()}), c(), d()), "(a, b) ? c : d"},
      {"sequence as branch", t.cond(a(), t.seq({b(), c()}), d()), "a ? (b, c) : d"},
      {"nested conditional in alternate", t.cond(a(), b(), t.cond(c(), d(), a())), "a ? b : c ? d : a"},
      {"conditional as test", t.cond(t.cond(a(), b(), c()), d(), a()), "(a ? b : c) ? d : a"},
      {"assignment in branch", t.cond(a(), t.assign(b(), c()), d()), "a ? b = c : d"},
      {"assignment as test", t.cond(t.assign(a(), b()), c(), d()), "(a = b) ? c : d"},
      {"conditional as operand", t.bin(B::Add, t.cond(a(), b(), c()), d()), "(a ? b : c) + d"},
      {"sequence in arguments", t.call(t.id("f"), {t.seq({a(), b()}), c()}), "f((a, b), c)"},
      {"sequence in array", t.array({t.seq({a(), b()})}), "[(a, b)]"},
      {"sequence in spread", t.call(t.id("f"), {t.spread(t.seq({a(), b()}))}), "f(...(a, b))"},
      {"sequence in assignment", t.assign(a(), t.seq({b(), c()})), "a = (b, c)"},
      {"nested sequence", t.seq({t.seq({a(), b()}), c()}), "(a, b), c"},
      {"arrow as operand", t.logic(L::Or, a(), t.arrow({}, b())), "a || (() => b)"},
      {"arrow as callee", t.call(t.arrow({}, b())), "(() => b)()"},
      {"arrow as argument", t.call(t.id("f"), {t.arrow({a()}, b())}), "f((a) => b)"},
      {"arrow returning arrow", t.arrow({a()}, t.arrow({b()}, c())), "(a) => (b) => c"},
      {"arrow in conditional test", t.cond(t.arrow({}, a()), b(), c()), "(() => a) ? b : c"},
      {"arrow body object", t.arrow({}, t.object()), "() => ({})"},
      {"arrow body starting with object", t.arrow({}, t.member(t.object(), "x")), "() => ({}).x"},
      {"arrow body object pattern assignment",
       t.arrow({}, t.assign(t.object({t.prop(a(), a(), true)}, NodeKind::ObjectPattern), b())), "() => ({ a } = b)"},
      {"arrow body sequence", t.arrow({}, t.seq({a(), b()})), "() => (a, b)"},
      {"async arrow as callee", t.call(t.arrow({}, a(), true)), "(async () => a)()"},
      {"async parameter", t.arrow({t.id("async")}, a()), "(async) => a"},
      {"yield as operand", t.bin(B::Add, t.yield_(a()), b()), "(yield a) + b"},
      {"yield in assignment", t.assign(a(), t.yield_(b())), "a = yield b"},
      {"yield of sequence", t.yield_(t.seq({a(), b()})), "yield (a, b)"},
      {"delegating yield", t.yield_(a(), true), "yield* a"},
      {"bare yield as test", t.cond(t.yield_(nullptr), a(), b()), "(yield) ? a : b"},
      {"await of sequence", t.await_(t.seq({a(), b()})), "await (a, b)"},
      {"await as member object", t.member(t.await_(a()), "b"), "(await a).b"},
      {"default of sequence", t.array({t.pattern_default(a(), t.seq({b(), c()}))}, NodeKind::ArrayPattern),
       "[a = (b, c)]"},
  });
}

TEST(PrinterPrecedence, UnaryUpdateAndSignSpacing) {
  TreeBuilder t;
  auto x = [&] { return t.id("x"); };
  using UO = UpdateOperator;
  expect_all({
      {"minus minus", t.unary(U::Minus, t.unary(U::Minus, x())), "- -x"},
      {"plus plus", t.unary(U::Plus, t.unary(U::Plus, x())), "+ +x"},
      {"minus predecrement", t.unary(U::Minus, t.update(UO::Decrement, true, x())), "- --x"},
      {"plus preincrement", t.unary(U::Plus, t.update(UO::Increment, true, x())), "+ ++x"},
      {"minus plus", t.unary(U::Minus, t.unary(U::Plus, x())), "-+x"},
      {"a + +b", t.bin(B::Add, t.id("a"), t.unary(U::Plus, t.id("b"))), "a + +b"},
      {"a - -b", t.bin(B::Subtract, t.id("a"), t.unary(U::Minus, t.id("b"))), "a - -b"},
      {"a++ + b", t.bin(B::Add, t.update(UO::Increment, false, t.id("a")), t.id("b")), "a++ + b"},
      {"postfix as member object", t.member(t.update(UO::Increment, false, x()), "y"), "(x++).y"},
      {"postfix of member", t.update(UO::Decrement, false, t.member(x(), "y")), "x.y--"},
      {"unary of postfix", t.unary(U::Not, t.update(UO::Increment, false, x())), "!x++"},
      {"typeof sequence", t.unary(U::Typeof, t.seq({x(), t.id("y")})), "typeof (x, y)"},
      {"void", t.unary(U::Void, t.num(0)), "void 0"},
      {"delete member", t.unary(U::Delete, t.member(x(), "y")), "delete x.y"},
      {"not of binary", t.unary(U::Not, t.bin(B::In, x(), t.id("y"))), "!(x in y)"},
      {"unary of negative number", t.unary(U::Minus, t.num(-1)), "- -1"},
  });
}

TEST(PrinterPrecedence, CallsMembersNewAndOptionalChains) {
  TreeBuilder t;
  auto a = [&] { return t.id("a"); };
  auto b = [&] { return t.id("b"); };
  expect_all({
      {"new of call", t.new_(t.call(a())), "new (a())()"},
      {"new of method call", t.new_(t.call(t.member(a(), "b"))), "new (a.b())()"},
      {"new of member of call", t.new_(t.member(t.call(a()), "b")), "new (a()).b()"},
      {"new of member", t.new_(t.member(a(), "b"), {t.id("c")}), "new a.b(c)"},
      {"new of new", t.new_(t.new_(a())), "new new a()()"},
      {"call of new", t.call(t.new_(a())), "new a()()"},
      {"member of new", t.member(t.new_(a()), "b"), "new a().b"},
      {"new of optional chain", t.new_(t.chain(t.member(a(), "b", true))), "new (a?.b)()"},
      {"new of dynamic import", t.new_([&] {
         auto* e = make<ImportExpression>(t.arena);
         e->source = t.str("m");
         return static_cast<Node*>(e);
       }()),
       "new (import(\"m\"))()"},
      {"new of tagged template", t.new_(t.tagged(a(), "x")), "new a`x`()"},
      {"member of chain", t.member(t.chain(t.member(a(), "b", true)), "c"), "(a?.b).c"},
      {"chain continuing", t.chain(t.member(t.member(a(), "b", true), "c")), "a?.b.c"},
      {"call of chain", t.call(t.chain(t.member(a(), "b", true))), "(a?.b)()"},
      {"optional call and index", t.chain(t.index(t.call(a(), {}, true), b(), true)), "a?.()?.[b]"},
      {"unary of chain", t.unary(U::Not, t.chain(t.member(a(), "b", true))), "!a?.b"},
      {"tag of chain", t.tagged(t.chain(t.member(a(), "b", true)), "x"), "(a?.b)`x`"},
      {"tag of call", t.tagged(t.call(a()), "x"), "a()`x`"},
      {"tag of binary", t.tagged(t.bin(B::Add, a(), b()), "x"), "(a + b)`x`"},
      {"tag of arrow", t.tagged(t.arrow({}, a()), "x"), "(() => a)`x`"},
      {"member of function", t.member(t.fn_expr(), "call"), "function() {}.call"},
      {"member of binary", t.member(t.bin(B::Add, a(), b()), "c"), "(a + b).c"},
      {"computed member of sequence", t.index(a(), t.seq({b(), t.id("c")})), "a[b, c]"},
      {"private member", [&] {
         auto* m = make<MemberExpression>(t.arena);
         m->object = a();
         m->property = t.private_id("p");
         return static_cast<Node*>(m);
       }(),
       "a.#p"},
      {"integer literal object", t.member(t.num_raw("1", 1), "toString"), "(1).toString"},
      {"integer literal with separator", t.member(t.num_raw("1_000", 1000), "x"), "(1_000).x"},
      {"decimal literal object", t.member(t.num_raw("1.5", 1.5), "x"), "1.5.x"},
      {"hex literal object", t.member(t.num_raw("0x10", 16), "x"), "0x10.x"},
      {"exponent literal object", t.member(t.num_raw("1e3", 1000), "x"), "1e3.x"},
      {"built integer object", t.member(t.num(7), "x"), "(7).x"},
      {"built fraction object", t.member(t.num(0.5), "x"), "0.5.x"},
      {"integer with computed member", t.index(t.num(1), a()), "1[a]"},
      {"integer with optional member", t.chain(t.member(t.num_raw("1", 1), "x", true)), "1?.x"},
      {"JSX as member object", t.member(t.jsx("a", {}, {}, true), "b"), "(<a />).b"},
      {"class heritage call", t.class_(NodeKind::ClassExpression, "", t.call(a())), "class extends a() {}"},
      {"class heritage binary", t.class_(NodeKind::ClassExpression, "", t.logic(L::Or, a(), b())),
       "class extends (a || b) {}"},
  });
}

TEST(PrinterPrecedence, NumbersWithoutRawText) {
  TreeBuilder t;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  expect_all({
      {"infinity", t.num(inf), "1e999"},
      {"negative infinity", t.num(-inf), "-1e999"},
      {"NaN", t.num(nan), "0 / 0"},
      {"NaN as divisor", t.bin(B::Divide, t.id("a"), t.num(nan)), "a / (0 / 0)"},
      {"NaN as dividend", t.bin(B::Divide, t.num(nan), t.id("a")), "0 / 0 / a"},
      {"NaN as member object", t.member(t.num(nan), "x"), "(0 / 0).x"},
      {"negated NaN", t.unary(U::Minus, t.num(nan)), "-(0 / 0)"},
      {"infinity as member object", t.member(t.num(inf), "x"), "1e999.x"},
      {"infinity as key", t.object({t.prop(t.num(inf), t.id("a"))}), "{ 1e999: a }"},
      {"NaN as key", t.object({t.prop(t.num(nan), t.id("a"))}), "{ [0 / 0]: a }"},
      {"negative key", t.object({t.prop(t.num(-1), t.id("a"))}), "{ [-1]: a }"},
      {"negative number", t.num(-2), "-2"},
      {"negative number left of **", t.bin(B::Exponent, t.num(-2), t.num(2)), "(-2) ** 2"},
      {"negative number as member object", t.member(t.num(-2), "x"), "(-2).x"},
      {"negative zero", t.num(-0.0), "-0"},
      {"a - negative", t.bin(B::Subtract, t.id("a"), t.num(-1)), "a - -1"},
  });
}

TEST(PrinterPrecedence, RestrictedStatementStarts) {
  TreeBuilder t;
  auto a = [&] { return t.id("a"); };
  auto body = [&] { return t.empty(); };
  auto object_pattern = [&] { return t.object({t.prop(a(), a(), true)}, NodeKind::ObjectPattern); };
  expect_all({
      {"object literal", t.stmt(t.object()), "({});\n"},
      {"object as member object", t.stmt(t.member(t.object(), "a")), "({}).a;\n"},
      {"object left of binary", t.stmt(t.bin(B::Add, t.object(), a())), "({}) + a;\n"},
      {"object pattern assignment", t.stmt(t.assign(object_pattern(), t.id("b"))), "({ a } = b);\n"},
      {"array pattern assignment", t.stmt(t.assign(t.array({a()}, NodeKind::ArrayPattern), t.id("b"))), "[a] = b;\n"},
      {"function expression call", t.stmt(t.call(t.fn_expr())), "(function() {})();\n"},
      {"async function expression", t.stmt(t.fn_expr("f", true)), "(async function f() {});\n"},
      {"function first in sequence", t.stmt(t.seq({t.fn_expr(), a()})), "(function() {}), a;\n"},
      {"function as tag", t.stmt(t.tagged(t.fn_expr(), "x")), "(function() {})`x`;\n"},
      {"class expression", t.stmt(t.class_(NodeKind::ClassExpression)), "(class {});\n"},
      {"class as member object", t.stmt(t.member(t.class_(NodeKind::ClassExpression), "x")), "(class {}).x;\n"},
      {"let index", t.stmt(t.index(t.id("let"), t.num(0))), "(let)[0];\n"},
      {"let alone", t.stmt(t.id("let")), "(let);\n"},
      {"let later in expression", t.stmt(t.bin(B::Add, a(), t.id("let"))), "a + let;\n"},
      {"object not at start", t.stmt(t.assign(a(), t.object())), "a = {};\n"},
      {"async arrow statement", t.stmt(t.arrow({}, t.block(), true)), "async () => {};\n"},
      {"string statement is no directive", t.stmt(t.str("use strict")), "(\"use strict\");\n"},
      {"directive", t.directive("'use strict'"), "'use strict';\n"},
      {"string first in binary", t.stmt(t.bin(B::Add, t.str("a"), a())), "\"a\" + a;\n"},
      {"export default function expression", t.export_default(t.fn_expr()), "export default (function() {});\n"},
      {"export default class expression", t.export_default(t.class_(NodeKind::ClassExpression)),
       "export default (class {});\n"},
      {"export default call of function", t.export_default(t.call(t.fn_expr())), "export default (function() {})();\n"},
      {"export default function declaration", t.export_default(t.function(NodeKind::FunctionDeclaration)),
       "export default function() {}\n"},
      {"export default object", t.export_default(t.object()), "export default {};\n"},
      {"export default sequence", t.export_default(t.seq({a(), t.id("b")})), "export default (a, b);\n"},
      {"for-of left async", t.for_in(NodeKind::ForOfStatement, t.id("async"), a(), body()),
       "for ((async) of a)\n    ;\n"},
      {"for-of left let", t.for_in(NodeKind::ForOfStatement, t.id("let"), a(), body()), "for ((let) of a)\n    ;\n"},
      {"for-of left async member", t.for_in(NodeKind::ForOfStatement, t.member(t.id("async"), "x"), a(), body()),
       "for ((async).x of a)\n    ;\n"},
      {"for-in left let", t.for_in(NodeKind::ForInStatement, t.id("let"), a(), body()), "for ((let) in a)\n    ;\n"},
      {"for-in left async", t.for_in(NodeKind::ForInStatement, t.id("async"), a(), body()),
       "for (async in a)\n    ;\n"},
      {"for-of right sequence", t.for_in(NodeKind::ForOfStatement, a(), t.seq({t.id("b"), t.id("c")}), body()),
       "for (a of (b, c))\n    ;\n"},
      {"for init let", t.for_(t.index(t.id("let"), t.num(0)), nullptr, nullptr, body()), "for ((let)[0];;)\n    ;\n"},
      {"for init object", t.for_(t.object(), nullptr, nullptr, body()), "for ({};;)\n    ;\n"},
  });
}

TEST(PrinterPrecedence, InOperatorInsideForInit) {
  TreeBuilder t;
  auto in = [&] { return t.bin(B::In, t.id("a"), t.id("b")); };
  auto body = [&] { return t.empty(); };
  expect_all({
      {"declaration init", t.for_(t.var(VariableKind::Var, t.id("x"), in()), nullptr, nullptr, body()),
       "for (var x = (a in b);;)\n    ;\n"},
      {"expression init", t.for_(t.assign(t.id("x"), in()), nullptr, nullptr, body()), "for (x = (a in b);;)\n    ;\n"},
      {"deep in a binary", t.for_(t.bin(B::Add, t.id("x"), in()), nullptr, nullptr, body()),
       "for (x + (a in b);;)\n    ;\n"},
      {"in an arrow body", t.for_(t.var(VariableKind::Let, t.id("f"), t.arrow({}, in())), nullptr, nullptr, body()),
       "for (let f = () => (a in b);;)\n    ;\n"},
      {"in a conditional branch", t.for_(t.cond(t.id("c"), t.id("d"), in()), nullptr, nullptr, body()),
       "for (c ? d : (a in b);;)\n    ;\n"},
      {"inside call arguments", t.for_(t.call(t.id("f"), {in()}), nullptr, nullptr, body()),
       "for (f(a in b);;)\n    ;\n"},
      {"inside an array", t.for_(t.assign(t.id("x"), t.array({in()})), nullptr, nullptr, body()),
       "for (x = [a in b];;)\n    ;\n"},
      {"in the test", t.for_(nullptr, in(), nullptr, body()), "for (; a in b;)\n    ;\n"},
      {"outside for", t.var(VariableKind::Var, t.id("x"), in()), "var x = a in b;\n"},
  });
}

TEST(PrinterPrecedence, DanglingElseGetsBraces) {
  TreeBuilder t;
  Node* inner = t.if_(t.id("b"), t.stmt(t.id("c")));
  Node* outer = t.if_(t.id("a"), inner, t.stmt(t.id("d")));
  EXPECT_EQ(print(*outer), "if (a) {\n    if (b)\n        c;\n} else\n    d;\n");
  Node* loop = t.while_(t.id("x"), t.if_(t.id("b"), t.stmt(t.id("c"))));
  EXPECT_EQ(print(*t.if_(t.id("a"), loop, t.stmt(t.id("d")))),
            "if (a) {\n    while (x)\n        if (b)\n            c;\n} else\n    d;\n");
  Node* closed = t.if_(t.id("b"), t.stmt(t.id("c")), t.stmt(t.id("e")));
  EXPECT_EQ(print(*t.if_(t.id("a"), closed, t.stmt(t.id("d")))),
            "if (a)\n    if (b)\n        c;\n    else\n        e;\nelse\n    d;\n");
}

}  // namespace
}  // namespace vellum::ecmascript
