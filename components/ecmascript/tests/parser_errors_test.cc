// Error messages and their places, early errors, nesting limits, start
// positions and the expression goal.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "ecmascript/parser.h"

namespace vellum::ecmascript {
namespace {

// The nodes of the result live in the caller's arena, so the arena must outlive any use of the
// tree. The start position moves the spans of nodes but not the offsets of errors.
ParseResult run(std::string_view source, Arena& arena, Goal goal = Goal::Module, std::uint32_t start = 0) {
  ParseOptions options;
  options.goal = goal;
  options.start_position = start;
  return parse(source, options, arena);
}

// The first problem of a parse: the fatal error, else the first recoverable one.
const Diagnostic* first_problem(const ParseResult& r) {
  // The returned pointer points into the result and is valid only as long as it is. A fatal error
  // wins even if recoverable ones were recorded before it.
  if (!r.ok) return &r.error;
  // First means first recorded, not first in the text: undefined exports are reported after
  // duplicate ones, even when they stand earlier.
  if (!r.recoverable_errors.empty()) return &r.recoverable_errors.front();
  return nullptr;
}

TEST(ParserErrors, MessagesAndPlaces) {
  struct Case {
    const char* source;
    // Module code is strict from its first byte, so rows that depend on sloppy code, or on a 'use
    // strict' directive switching it off, have to run as scripts.
    Goal goal;
    const char* message;
    // A byte offset from 0 to where the problem is noticed. In "f(a, )+)" the first ")" only
    // follows a trailing comma, which is allowed; the "+" at 6 then lacks its operand, so the
    // error sits on the ")" at 7.
    std::uint32_t start;
  } cases[] = {
      {"f(a, )+)", Goal::Module, "Unexpected token `)`, expected an expression", 7},
      {"let x = ;", Goal::Module, "Unexpected token `;`, expected an expression", 8},
      {"x = 'abc", Goal::Module, "Unterminated string literal", 4},
      {"`abc", Goal::Module, "Unterminated template", 0},
      {"a /* b", Goal::Module, "Unterminated comment", 2},
      {"x = /ab", Goal::Module, "Unterminated regular expression", 4},
      {"if (a) { b", Goal::Module, "Unexpected end of input, expected `}`", 10},
      {"a b", Goal::Module, "Unexpected token `b`, expected `;`", 2},
      {"`${a`", Goal::Module, "Unterminated template", 4},
      {"`\\unicode`", Goal::Module, "Bad escape sequence in untagged template literal: Invalid Unicode escape sequence", 1},
      {"return 1", Goal::Script, "`return` outside of a function", 0},
      {"break;", Goal::Module, "`break` outside of a loop or switch", 0},
      {"while (1) { continue x; }", Goal::Module, "Undefined or non-loop label in `continue`", 12},
      {"import x from 'm'", Goal::Script, "`import` and `export` may only appear in a module", 0},
      {"{ export {} }", Goal::Module, "`import` and `export` may only appear at the top level", 2},
      {"a ?? b || c", Goal::Module, "Logical expressions and coalesce expressions cannot be mixed; wrap either in parentheses", 7},
      {"a || b ?? c", Goal::Module, "Logical expressions and coalesce expressions cannot be mixed; wrap either in parentheses", 7},
      {"-a ** b", Goal::Module, "Unary operator used immediately before exponentiation expression; wrap it in parentheses", 3},
      {"({a = 1});", Goal::Module, "Shorthand property assignments are valid only in destructuring patterns", 4},
      {"x => {} ? a : b", Goal::Module, "Unexpected token `?`, expected `;`", 8},
      {"f(x => {} ** 2)", Goal::Module, "Unexpected token `**`, expected `,` or `)`", 10},
      {"a?..b", Goal::Module, "Unexpected token `.`, expected a property name", 3},
      {"a?.b = 1", Goal::Module, "Optional chaining cannot appear on the left-hand side of an assignment", 0},
      {"1 = 2", Goal::Module, "Assigning to rvalue: this expression cannot be assigned to", 0},
      {"a => { 'use strict'; with (a) {} }", Goal::Script, "`with` is not allowed in strict mode", 21},
      {"class A { constructor() {} constructor() {} }", Goal::Module, "Duplicate constructor in the same class", 27},
      {"let a; let a;", Goal::Module, "Identifier `a` has already been declared", 11},
      {"var a; let a;", Goal::Script, "Identifier `a` has already been declared", 11},
      {"{ { var a; } let a; }", Goal::Script, "Identifier `a` has already been declared", 17},  // the var hoists through the block
      {"{ let a; { var a; } }", Goal::Script, "Identifier `a` has already been declared", 15},
      {"export {a}; export {a};", Goal::Module, "Duplicate export `a`", 20},
      {"export {nope};", Goal::Module, "Export `nope` is not defined", 8},
      {"'use strict'; delete x;", Goal::Script, "Deleting a local variable in strict mode", 14},
      {"'use strict'; 010", Goal::Script, "Octal literals and decimals with leading zeros are not allowed in strict mode", 14},
      {"function f() { 'use strict'; '\\07'; }", Goal::Script, "Octal escape sequences are not allowed in strict mode", 29},
      {"function f(a, a) { 'use strict'; }", Goal::Script, "Argument name clash: `a` is already a parameter", 14},
      {"(a, a) => 1", Goal::Script, "Argument name clash: `a` is already a parameter", 4},
      {"class A { m() { this.#x; } }", Goal::Module, "Private field `#x` must be declared in an enclosing class", 21},
      {"async () => class { p = await }", Goal::Module, "Cannot use keyword `await` outside an async function", 24},
      {"class A { p = () => arguments }", Goal::Module, "Cannot use `arguments` in a class field initializer", 20},
      {"new.target", Goal::Module, "`new.target` can only be used in functions and class static blocks", 0},
      {"super.x", Goal::Module, "`super` keyword outside a method", 0},
      {"function* g() { var yield; }", Goal::Script, "Cannot use `yield` as an identifier inside a generator", 20},
      {"async function f() { var await; }", Goal::Script, "Cannot use `await` as an identifier inside an async function", 25},
      {"var enum;", Goal::Script, "The keyword `enum` is reserved", 4},
      {"\\u0069f (a) b;", Goal::Module, "Escape sequence in keyword `if`", 0},
      {"for (let x = 1 of y);", Goal::Module, "for-of loop variable declaration may not have an initializer", 5},
      {"x = {__proto__: 1, __proto__: 2}", Goal::Module, "Redefinition of __proto__ property", 19},
      {"/(?<a>.)\\k<b>/", Goal::Module, "Invalid regular expression: /(?<a>.)\\k<b>/: Invalid named capture referenced", 0},
      {"a\n++\nb\n++", Goal::Module, "Unexpected end of input, expected an expression", 9},
      {"<a></b>", Goal::Module, "Expected corresponding JSX closing tag for <a>", 5},
      {"<a>x", Goal::Module, "Unterminated JSX contents", 4},
      {"<a>}</a>", Goal::Module, "Unexpected token `}`. Did you mean `&rbrace;` or `{\"}\"}`?", 3},
      {"<a b={} />", Goal::Module, "JSX attributes must only be assigned a non-empty expression", 5},
      {"x = \x01", Goal::Module, "Unexpected character U+0001", 4},
      {"x = \xFF", Goal::Module, "Invalid UTF-8 in the source", 4},
      {"x = a\0", Goal::Module, "Unexpected character U+0000", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    std::string source(c.source);
    // Building a string from a C string stops at the first NUL, so the last row arrives as "x =
    // a". The NUL is put back here, and it is the byte at offset 5 that the row expects to be
    // reported.
    if (source == "x = a") source.push_back('\0');
    Arena arena;
    ParseResult r = run(source, arena, c.goal);
    // Rows mix fatal and recoverable errors, and the table does not say which is which; this test
    // fixes only the message and the place.
    const Diagnostic* e = first_problem(r);
    // Needed before the pointer is read. Being an ASSERT, it leaves the whole test, so the rows
    // after a failing one are not run.
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->message, c.message);
    EXPECT_EQ(e->offset, c.start);
  }
}

// Redeclarations and export errors are collected while parsing goes on, so the result is ok and
// all four statements are in the body.
TEST(ParserErrors, RecoverableErrorsKeepTheTree) {
  Arena arena;
  ParseResult r = run("let a; let a; export {b}; export {c as a, d as a};", arena);
  ASSERT_TRUE(r.ok) << r.error.message;
  ASSERT_NE(r.node, nullptr);
  EXPECT_EQ(as<Program>(r.node)->body.size(), 4u);
  std::vector<std::string> messages;
  for (auto& e : r.recoverable_errors) messages.push_back(e.message);
  // The duplicate comes first because it is known as soon as the second `a` is read. Whether b, c
  // and d exist is known only at the end, as a declaration may follow its export. The exported
  // name `a` does not clash with the variable `a`.
  EXPECT_EQ(messages, (std::vector<std::string>{"Identifier `a` has already been declared", "Duplicate export `a`",
                                                "Export `b` is not defined", "Export `c` is not defined",
                                                "Export `d` is not defined"}));
}

TEST(ParserErrors, UndefinedExportsCanBeLeftToTheWholeModule) {
  Arena arena;
  ParseOptions options;
  ParseResult strict = parse("export {a, b as c};", options, arena);
  ASSERT_TRUE(strict.ok);
  // One error for each missing local name, a and b; the exported name c plays no part in this
  // check.
  EXPECT_EQ(strict.recoverable_errors.size(), 2u);
  options.report_undefined_exports = false;
  ParseResult piece = parse("export {a, b as c};", options, arena);
  ASSERT_TRUE(piece.ok);
  EXPECT_TRUE(piece.recoverable_errors.empty());
  // Both names are undefined here too, but with the option off the single error left is the clash
  // of the two exported names.
  ParseResult duplicate = parse("export {a, b as a};", options, arena);
  ASSERT_EQ(duplicate.recoverable_errors.size(), 1u);  // other export errors stay
  EXPECT_EQ(duplicate.recoverable_errors[0].message, "Duplicate export `a`");
}

TEST(ParserErrors, ValidProgramsHaveNoEarlyErrors) {
  // Rules that allow what looks close to an error.
  const char* sources[] = {
      "{ function g() {} } function g() {}",                      // block function vs top-level
      "try {} catch (e) { var e; }",                              // var over a simple catch parameter
      "{ var b; } { let b; } function g(x) { { var x; } }",       // a closed block's var is not a later block's
      "export {x as default}; var x; export {x};",                // declared after the export
      "class A { get #a() {} set #a(v) {} static m() { return #a in this; } }",
      "label: { break label; }",
      "a: b: for (;;) continue a;",
      "({ __proto__: 1, ['__proto__']: 2, __proto__() {} })",
      "({ __proto__: a, __proto__: b } = c)",                     // in a pattern the rule does not apply
      "async function f() { for await (x of y); }",
      "function f() { return new.target; }",
      "class A extends B { constructor() { super(); } m() { super.m(); } }",
      "class A { static { var await2 = 1; } }",
      "x = class { static prototype2 = 1; }",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    Arena arena;
    // Run as a module, so that strict rules and exports both apply; recoverable errors count as
    // failures here as well as fatal ones.
    ParseResult r = run(source, arena, Goal::Module);
    const Diagnostic* e = first_problem(r);
    EXPECT_EQ(e, nullptr) << (e ? e->message : "");
  }
  Arena arena;
  // Repeated parameters and `with` are legal in sloppy code only, so this text needs the script
  // goal.
  ParseResult sloppy = run("var a; var a; function f(a, a) {} with (a) {}", arena, Goal::Script);
  EXPECT_EQ(first_problem(sloppy), nullptr);
}

TEST(ParserNesting, DeepInputsStopWithAnErrorInsteadOfOverflowing) {
  // Far above any accepted depth, so a parser that recursed without a limit would run out of
  // stack.
  const int n = 100000;
  auto repeat = [](std::string_view s, int count) {
    std::string out;
    out.reserve(s.size() * count);
    for (int i = 0; i < count; ++i) out.append(s);
    return out;
  };
  struct Case {
    // Printed in place of the source when a row fails, as the sources run to hundreds of thousands
    // of bytes.
    const char* what;
    std::string source;
  } cases[] = {
      {"parentheses", repeat("(", n) + "a" + repeat(")", n)},
      {"arrays", repeat("[", n) + repeat("]", n)},
      {"objects", repeat("({a:", n) + "1" + repeat("})", n)},
      {"functions", repeat("function f(){", n) + repeat("}", n)},
      {"arrow functions", repeat("a=>", n) + "1"},
      {"JSX elements", repeat("<a>", n) + repeat("</a>", n)},
      {"JSX attribute elements", repeat("<a b=", n) + "<c/>" + repeat(" />", n)},
      {"blocks", repeat("{", n) + repeat("}", n)},
      {"templates", repeat("`${", n) + "a" + repeat("}`", n)},
      {"unary operators", repeat("-", n) + "a"},
      {"exponents", repeat("a**", n) + "a"},
      {"assignments", repeat("a=", n) + "1"},
      {"conditionals", repeat("a?b:", n) + "c"},
      {"member chains", "a" + repeat(".b", n)},
      {"call chains", "a" + repeat("()", n)},
      {"binary chains", "a" + repeat("+a", n)},
      {"new", repeat("new ", n) + "a"},
      {"if statements", repeat("if(a)", n) + ";"},
      {"binding patterns", "let " + repeat("[", n) + "a" + repeat("]", n) + "=b"},
      {"classes", repeat("class A{m(){", n) + repeat("}}", n)},
  };
  // A steady clock does not jump when the system time is set, which could otherwise break the
  // check at the end.
  auto begin = std::chrono::steady_clock::now();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop, so the memory of one huge input is released before the next is
    // parsed.
    Arena arena;
    ParseResult r = run(c.source, arena, Goal::Module);
    // Chains such as "a.b.b" hardly nest in the text, but each link wraps the tree built so far,
    // so they must hit the limit like the brackets do.
    ASSERT_FALSE(r.ok);
    // Searching backwards from position 0 can match only there, so this is a test for a prefix;
    // the rest of the message is left open.
    EXPECT_EQ(r.error.message.rfind("Nesting too deep", 0), 0u) << r.error.message;
    // The error is where the limit was crossed, well before the end of the text.
    EXPECT_LT(r.error.offset, c.source.size() / 2);
  }
  // A hang guard only, not a timing assertion: the whole table is near-linear.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
}

// The lower bound to the test above: a limit tightened until it rejects these depths would break
// plausible programs.
TEST(ParserNesting, ModerateNestingIsAccepted) {
  Arena arena;
  std::string parens = std::string(300, '(') + "a" + std::string(300, ')');
  EXPECT_TRUE(run(parens, arena).ok);
  std::string jsx;
  for (int i = 0; i < 300; ++i) jsx += "<a>";
  for (int i = 0; i < 300; ++i) jsx += "</a>";
  EXPECT_TRUE(run(jsx, arena).ok);
  std::string chain = "a";
  // Each round adds a member access and a call, so 400 rounds make a chain of 800 links.
  for (int i = 0; i < 400; ++i) chain += ".b()";
  EXPECT_TRUE(run(chain, arena).ok);
}

TEST(ParserSpans, StartPositionIsAddedToEveryOffset) {
  Arena arena;
  // The text is 14 bytes long, so with a start of 1 the program spans 1 to 15. The name x at 4
  // moves to 5, and "a + 1" at 8 to 13 moves to 9 to 14.
  ParseResult r = run("let x = a + 1;", arena, Goal::Module, 1);
  ASSERT_TRUE(r.ok);
  auto* program = as<Program>(r.node);
  auto* decl = as<VariableDeclaration>(program->body[0]);
  auto* declarator = as<VariableDeclarator>(decl->declarations[0]);
  auto* sum = as<BinaryExpression>(declarator->init);
  EXPECT_EQ(program->span.start, 1u);
  EXPECT_EQ(program->span.end, 15u);
  EXPECT_EQ(decl->span.start, 1u);
  EXPECT_EQ(decl->span.end, 15u);
  EXPECT_EQ(declarator->id->span.start, 5u);
  EXPECT_EQ(declarator->id->span.end, 6u);
  EXPECT_EQ(sum->span.start, 9u);
  EXPECT_EQ(sum->span.end, 14u);
  // The shift changes start and end and leaves the context at 0.
  EXPECT_EQ(sum->span.context, 0u);

  // Errors are placed in the source's own offsets.
  ParseResult bad = run("let = ;", arena, Goal::Module, 100);
  // Shifted like a span, the place below would be 106; it stays 6, the index in the text passed
  // in.
  ASSERT_FALSE(bad.ok);
  EXPECT_EQ(bad.error.offset, 6u);  // the ";" where an expression was expected
}

TEST(ParserSpans, OffsetsCountBytes) {
  Arena arena;
  ParseResult r = run("'\xC3\xA9\xE2\x82\xAC' + x", arena, Goal::Module);
  ASSERT_TRUE(r.ok);
  auto* sum = as<BinaryExpression>(as<ExpressionStatement>(as<Program>(r.node)->body[0])->expression);
  EXPECT_EQ(sum->left->span.end, 7u);  // quote, 2 + 3 bytes, quote
  // The string ends at 7 and " + " takes three more bytes. Counted in characters, x would stand at
  // 7 instead of 10.
  EXPECT_EQ(sum->right->span.start, 10u);
}

// With this goal the rest of the text is left to the caller, who finds where to go on from the end
// of the node's span. A comma continues the expression, and a leading brace opens an object, not a
// block.
TEST(ParserExpressionGoal, StopsAtTheFirstTokenThatCannotContinue) {
  struct Case {
    const char* source;
    std::uint32_t end;  // where the expression ends (0-based)
  } cases[] = {
      {"a + b", 5},
      {"a + b } rest", 5},
      {"props.x // comment", 7},
      {"{...x}", 6},
      {"a, b", 4},
      {"<A>text</A> tail", 11},
      {"f(1) /* c", 4},  // the unterminated comment after it is the caller's business
      {"x) y", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    Arena arena;
    ParseResult r = run(c.source, arena, Goal::Expression, 1);
    ASSERT_TRUE(r.ok) << r.error.message;
    EXPECT_EQ(r.node->span.start, 1u);
    // Spans carry the start position of 1, so it is taken off to compare with the 0-based end in
    // the table.
    EXPECT_EQ(r.node->span.end - 1, c.end);
  }
  Arena arena;
  ParseResult empty = run("", arena, Goal::Expression);
  ASSERT_FALSE(empty.ok);
  EXPECT_EQ(empty.error.message, "Unexpected end of input, expected an expression");
  ParseResult lex = run("a + /* open", arena, Goal::Expression);
  ASSERT_FALSE(lex.ok);
  EXPECT_EQ(lex.error.message, "Unterminated comment");
  // The expression goal accepts `await` with no async function around it.
  ParseResult await_ok = run("await x", arena, Goal::Expression);
  EXPECT_TRUE(await_ok.ok);
}

TEST(ParserRobustness, LargeHostileInputsStayNearLinear) {
  // Each of these took quadratic work (or memory) in a naive design: vars
  // recorded in every enclosing block, regex group names compared pairwise,
  // hexadecimal BigInts converted digit by digit over the whole number.
  auto repeat = [](std::string_view s, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out.append(s);
    return out;
  };
  // Recording each var in all 300 enclosing blocks would mean 300 * 100000 = 30 million entries.
  // The depth of 300 stays within what the nesting limit accepts.
  std::string vars = repeat("{", 300);
  for (int i = 0; i < 100000; ++i) vars += "var v" + std::to_string(i) + ";";
  vars += repeat("}", 300);
  std::string groups = "/";
  // Distinct names, each with a reference back to it; comparing 50000 names in pairs would take
  // about 1.25 billion steps.
  for (int i = 0; i < 50000; ++i) groups += "(?<g" + std::to_string(i) + ">a)\\k<g" + std::to_string(i) + ">";
  groups += "/u";
  // No group name is ever closed by ">", so the scan for the end of a name must not run to the end
  // of the text again for each "(?<".
  std::string unclosed_names = "/" + repeat("(?<", 100000) + "/";
  // Five hundred numbers of 2000 hexadecimal digits, or 8000 bits, each.
  std::string bigints = repeat("0x" + std::string(2000, 'f') + "n;", 500);
  std::string lets;
  // Many small sibling blocks rather than deep ones: opening and closing a scope must not cost
  // more as the number of earlier scopes grows.
  for (int i = 0; i < 100000; ++i) lets += "{ let l" + std::to_string(i) + "; }";
  auto begin = std::chrono::steady_clock::now();
  for (const std::string* source : {&vars, &groups, &unclosed_names, &bigints, &lets}) {
    Arena arena;
    ParseResult r = run(*source, arena, Goal::Script);
    // Identifies the one malformed source by its address; the others must parse without even a
    // recoverable error.
    if (source == &unclosed_names) EXPECT_FALSE(r.ok);
    else EXPECT_TRUE(r.ok && r.recoverable_errors.empty()) << r.error.message;
  }
  // A hang guard only: quadratic versions of these take minutes.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(60));
}

TEST(ParserRobustness, HostileBytesNeverCrash) {
  // Every prefix of a program with many constructs, and random bytes.
  const std::string program =
      "import a, {b as c} from 'm'; export default class X extends Y { #p = 1; static { } async *m([d] = [], ...e) { "
      "for await (const {f = 1} of g) { yield* h?.[i]?.(`t${j}`); } } } label: for (;;) { break label; } "
      "const k = <A.b c='d' {...e}>{f} text &amp; <></></A.b>; /re[/]gex/giu; 0x1_0n ?? (l ||= m);";
  // States what holds for any input: a tree within the text, or an error with a message and a
  // place within the text. The start position stays 0, so offsets compare directly with the size.
  auto check = [](std::string_view text, Goal goal) {
    Arena arena;
    ParseResult r = run(text, arena, goal);
    if (r.ok) {
      EXPECT_NE(r.node, nullptr);
      EXPECT_LE(r.node->span.end, text.size());
    } else {
      EXPECT_FALSE(r.error.message.empty());
      // Leaves only this lambda when it fails, so the loops below go on with the next input.
      ASSERT_TRUE(r.error.has_place());
      EXPECT_LE(r.error.end(), text.size());
    }
  };
  // The bound is inclusive, which covers the empty text and the whole program as well as each cut
  // inside a token, string, template or tag.
  for (std::size_t i = 0; i <= program.size(); ++i) {
    check(std::string_view(program).substr(0, i), Goal::Module);
    check(std::string_view(program).substr(0, i), Goal::Expression);
  }
  // A fixed seed gives the same bytes on each run, so a failing round can be repeated. The
  // unsigned arithmetic wraps at 2^32 by definition.
  std::uint32_t state = 12345;
  for (int round = 0; round < 2000; ++round) {
    std::string bytes;
    for (int i = 0; i < 64; ++i) {
      state = state * 1103515245u + 12345u;
      // Takes bits 16 to 23, because the lowest bits of such a generator repeat after very few
      // steps. Bytes of 0x80 and above occur too, so invalid UTF-8 is covered.
      bytes.push_back(static_cast<char>(state >> 16));
    }
    check(bytes, Goal::Script);
  }
}

}  // namespace
}  // namespace vellum::ecmascript
