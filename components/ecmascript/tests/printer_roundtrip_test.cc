// Printing parsed trees: the parser drops parentheses, the printer has to put
// back exactly the ones the tree needs; and printed text, also when every
// literal lost its raw text, parses back to the same tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <random>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ecmascript/json.h"
#include "ecmascript/parser.h"
#include "ecmascript/printer.h"
#include "ecmascript/walk.h"
#include "ecmascript/testing/builder.h"

namespace vellum::ecmascript {
namespace {

// ESTree JSON without positions and raw texts, for comparing trees.
std::string shape(const Node& node) {
  // The JSON text is filtered in one pass: strings are copied or dropped whole, other characters
  // go straight to out. For example {"type":"X","start":0,"end":5,"name":"a"} comes out as
  // {"type":"X","name":"a"}. Literal values stay and count in the comparison.
  const std::string json = to_estree_json(node, 0);
  std::string out;
  out.reserve(json.size());
  std::size_t i = 0;
  const std::size_t n = json.size();
  // Expects i on an opening quote and leaves it just past the closing one. A backslash takes the
  // next character with it, so an escaped quote does not end the string.
  auto skip_string = [&] {
    for (++i; i < n && json[i] != '"'; ++i) {
      if (json[i] == '\\') ++i;
    }
    ++i;
  };
  while (i < n) {
    if (json[i] != '"') {
      out.push_back(json[i++]);
      continue;
    }
    std::size_t begin = i;
    skip_string();
    std::string_view token(json.data() + begin, i - begin);
    // A string counts as a key when a colon follows directly, so a literal whose value happens to
    // be "start" or "raw" survives. This depends on the JSON having no space between key and
    // colon.
    bool dropped = i < n && json[i] == ':' && (token == "\"start\"" || token == "\"end\"" || token == "\"raw\"");
    if (!dropped) {
      out.append(token);
      continue;
    }
    ++i;  // the colon
    // The dropped value is taken to be a string or a bare scalar. A raw text may hold commas and
    // braces, so it is skipped as a string; a number or null ends at the next delimiter.
    if (i < n && json[i] == '"') {
      skip_string();
    } else {
      while (i < n && json[i] != ',' && json[i] != '}' && json[i] != ']') ++i;
    }
    // One comma goes with the removed pair. Normally it is the one before, already in out; if the
    // pair opened its object, out ends in a brace and the comma after is skipped instead. So
    // {"start":0,"name":"a"} becomes {"name":"a"}.
    if (!out.empty() && out.back() == ',') {
      out.pop_back();
    } else if (i < n && json[i] == ',') {
      ++i;
    }
  }
  return out;
}

// On refusal node is null and error holds the first message; on success error is empty. The tree
// belongs to the arena given to parse_text and must not be used after that arena is gone.
struct Parsed {
  Node* node = nullptr;
  std::string error;
};

Parsed parse_text(std::string_view source, Goal goal, Arena& arena) {
  ParseOptions options;
  options.goal = goal;
  ParseResult result = parse(source, options, arena);
  if (!result.ok) return {nullptr, result.error.message};
  // Errors the parser could recover from count as refusal too: a tree built in spite of them is no
  // basis for comparing printed text.
  if (!result.recoverable_errors.empty()) return {nullptr, result.recoverable_errors.front().message};
  return {result.node, {}};
}

// Each row pairs a source with the exact text print must give, so layout counts as well as
// parentheses. For instance a - (b - c) keeps its parentheses because minus groups to the left,
// and (a ** b) ** c keeps them because ** groups to the right. In ('use strict'); 'use strict'
// neither string is a directive: the first is parenthesized and the second follows an ordinary
// statement, so both must come out in parentheses.
TEST(PrinterRoundTrip, ParsedTreesGetTheirParenthesesBack) {
  struct Row {
    const char* source;
    const char* printed;
    // Rows that name no goal run as sloppy script code, which (let)[0] = 1 needs, because module
    // code is strict and reserves let.
    Goal goal = Goal::Script;
  } rows[] = {
      {"(a + b) * c; a * b + c; a - (b - c)", "(a + b) * c;\na * b + c;\na - (b - c);\n"},
      {"a ** -b; (-a) ** b; (a ** b) ** c; a ** b ** c", "a ** -b;\n(-a) ** b;\n(a ** b) ** c;\na ** b ** c;\n"},
      {"(a ?? b) || c; a ?? (b && c)", "(a ?? b) || c;\na ?? (b && c);\n"},
      {"new (a()); new (a.b())(); new (a().b)(); new a.b; new new a", "new (a())();\nnew (a.b())();\nnew (a()).b();\nnew a.b();\nnew new a()();\n"},
      {"(a?.b).c; a?.b.c; (a?.b)(); new (a?.b)", "(a?.b).c;\na?.b.c;\n(a?.b)();\nnew (a?.b)();\n"},
      {"for (var x = (a in b); ;) ;", "for (var x = (a in b);;)\n    ;\n"},
      {"for ((async) of x) ;", "for ((async) of x)\n    ;\n"},
      {"(function () {})(); (class {}); ({}).x; ({ a } = b); (let)[0] = 1",
       "(function() {})();\n(class {});\n({}).x;\n({ a } = b);\n(let)[0] = 1;\n"},
      {"- (-x); + +x; - --x; a + +b; a - -b; a++ + b", "- -x;\n+ +x;\n- --x;\na + +b;\na - -b;\na++ + b;\n"},
      {"1..toString(); (1).toString(); 1.5.toString(); 1 .x", "1..toString();\n(1).toString();\n1.5.toString();\n(1).x;\n"},
      {"('use strict'); 'use strict'", "('use strict');\n('use strict');\n"},
      {"'use strict'; a", "'use strict';\na;\n"},
      {"async function f() { await (a, b); (await a) ** 2 }",
       "async function f() {\n    await (a, b);\n    (await a) ** 2;\n}\n"},
      {"x = () => ({}); y = async () => ({ a } = b); z = (a) => (b, c)",
       "x = () => ({});\ny = async () => ({ a } = b);\nz = (a) => (b, c);\n"},
      {"a = (b, c); f((a, b)); [(a, b)]; (a, b) ? c : d; (a ? b : c) ? d : e",
       "a = (b, c);\nf((a, b));\n[(a, b)];\n(a, b) ? c : d;\n(a ? b : c) ? d : e;\n"},
      {"(a = b) ? c : d; a || (() => b); (() => {})(); (a, b)`t`; (a + b)`t`",
       "(a = b) ? c : d;\na || (() => b);\n(() => {})();\n(a, b)`t`;\n(a + b)`t`;\n"},
      {"export default (function () {}); export const a = (1, 2);",
       "export default (function() {});\nexport const a = (1, 2);\n", Goal::Module},
      {"<a b='c' {...d}>{/* note */}text &amp; {e}<br/></a>", "<a b='c' {...d}>{}text &amp; {e}<br /></a>;\n",
       Goal::Module},
      {"x = <>{...children}</>", "x = <>{...children}</>;\n", Goal::Module},
      {"label: for (;;) { if (a) continue label; else break }",
       "label: for (;;) {\n    if (a)\n        continue label;\n    else\n        break;\n}\n"},
      {"class A extends (B, C) { static #x = 1; static { this.#x } get [k]() {} }",
       "class A extends (B, C) {\n    static #x = 1;\n    static {\n        this.#x;\n    }\n    get [k]() {}\n}\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    Arena arena;
    Parsed parsed = parse_text(row.source, row.goal, arena);
    // ASSERT leaves the test at a refused row, which keeps the next line from dereferencing a null
    // node.
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(print(*parsed.node), row.printed);
  }
}

// Drops the raw text of every literal (not of JSX attribute strings, whose
// rebuilt form may legitimately become an expression container), so strings,
// numbers, regular expressions and bigints are written from their values.
void clear_raw(Node* root) {
  walk(
      root,
      [](Node* node) {
        if (node->kind == NodeKind::Literal) as<Literal>(node)->set_raw(std::nullopt);
        // Returning false at an attribute keeps the walk out of its subtree, so literals in an
        // attribute's expression container keep their raw text along with plain attribute strings.
        return node->kind != NodeKind::JSXAttribute;
      },
      [](Node*) {}, [](Node*) { return false; });
}

// Parses, prints and parses again; returns a description of the first
// difference, or an empty text.
std::string round_trip(std::string_view source, Goal goal, bool without_raw, bool* skipped) {
  // Both trees live in this one arena, since they have to exist together until their shapes are
  // compared.
  Arena arena;
  Parsed first = parse_text(source, goal, arena);
  *skipped = first.node == nullptr;
  // A refused source also yields an empty text, so an empty result means success only when
  // *skipped is false; callers have to look at both.
  if (!first.node) return {};
  // This has to happen between parsing and printing, so that the printer must build the cleared
  // literals from their values. The second tree gets raw texts again from the printed text, which
  // does no harm because shape drops them.
  if (without_raw) clear_raw(first.node);
  std::string printed = print(*first.node);
  Parsed second = parse_text(printed, goal, arena);
  if (!second.node) return "printed text does not parse: " + second.error + "\n" + printed;
  if (shape(*first.node) != shape(*second.node)) return "tree differs after printing:\n" + printed;
  // The second tree carries raw texts taken from the printed text, while the first may have lost
  // its own. Equal output here means that a literal built from its value and the same literal with
  // its raw text are spelled alike.
  if (print(*second.node) != printed) return "printing again gives another text:\n" + printed;
  return {};
}

// Raw texts stay in place here (third argument false). What round_trip compares are the two trees
// and the second print; the printed text is not held against the source.
TEST(PrinterRoundTrip, JsxSourcesKeepTheirTextExactly) {
  const char* sources[] = {
      "x = <a b=<c /> d:e='f' {...g}>&nbsp;&#123;&#x7D; text\n  more {/* c */}{h}</a>;",
      "x = <ns:tag attr=\"&quot;&amp;\" />;",
      "x = <A.B.C>{...children}<></></A.B.C>;",
      "x = cond ? <a /> : <b>{cond && <c />}</b>;",
      "x = (<a />).props; y = <a /> < b; z = [<a key=\"1\" />, <b key='2' />];",
      "x = <a>\n  {`template ${x}`}\n  {\"string \\u00e9 \\\"\"}\n</a>;",
      "x = () => <a onClick={() => ({ a } = b)} />;",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    bool skipped = false;
    EXPECT_EQ(round_trip(source, Goal::Module, false, &skipped), "");
    // Without this check a source the parser refuses would pass, because round_trip returns an
    // empty text for it.
    EXPECT_FALSE(skipped);
  }
}

std::filesystem::path repository_root() {
  // Four steps up from this source file: tests, ecmascript, components, root. Moving the file to
  // another depth changes the result, and a relative __FILE__ makes it depend on the working
  // directory.
  return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

// Since shape ignores raw texts, 0x1F may come back as 31: the value has to survive, not the
// spelling. Two rows need special care: "\x001" is a NUL followed by the digit 1 and must not be
// written as \01, an octal escape; 2e308 overflows to infinity, and the name Infinity would read
// back as an identifier instead of a literal.
TEST(PrinterRoundTrip, LiteralsWithoutRawTextReadBackTheSame) {
  using namespace std::string_literals;
  // Values whose text must be built: escapes, lone surrogates, numbers at the
  // edges of double precision, flags, bigints.
  const char* sources[] = {
      R"(x = ["\0", "\x001", "\u2028\u2029", "\uD800", "a\uDC00b", "\uD83D\uDE00", "\x7F\x1B", "'\"\\", "\r\n\t\v\f\b"];)",
      "x = [0.1, 1e21, 1e-7, 5e-324, 1.7976931348623157e308, 0x1F, 0o17, 0b11, 1_000_000, 2e308, .5e1];",
      "x = [/[/]\\//gimsuyd, /(?:)/, 10n, 0x1Fn, 1_0n];",
      "x = { 'a b': 1, 2: 3, 0x10: 4, [\"c\"]: 5 }; y = 1..toString(); z = 08.5;",
      "x = `a${'b'}c`; y = String.raw`\\unicode`;",
      "x = <a title=\"it's\" b={\"q\\\"\"}>{'\\n'}</a>;",
  };
  for (const char* source : sources) {
    SCOPED_TRACE(source);
    bool skipped = false;
    // JSX rows are recognized by their '<' and parsed as modules. The others have to stay script
    // code, because strict code refuses 08.5. A plain row that gains a less-than sign would switch
    // to Module as well.
    Goal goal = std::string_view(source).find('<') != std::string_view::npos ? Goal::Module : Goal::Script;
    EXPECT_EQ(round_trip(source, goal, true, &skipped), "");
    EXPECT_FALSE(skipped);
  }
}

TEST(PrinterRoundTrip, Test262PassFilesWithoutRawText) {
  const auto directory = repository_root() / "node_modules" / "test262-parser-tests" / "pass";
  // The corpus is an optional install; without it the test is reported as skipped, not failed.
  if (!std::filesystem::is_directory(directory)) GTEST_SKIP() << "test262-parser-tests not installed";
  int files = 0, equal = 0;
  std::vector<std::string> failures;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    // Binary mode hands the parser the bytes as stored, where text mode could translate line
    // endings on some platforms.
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string name = entry.path().filename().string();
    Goal goal = name.find(".module.js") != std::string::npos ? Goal::Module : Goal::Script;
    bool skipped = false;
    std::string problem = round_trip(text.str(), goal, true, &skipped);
    // Refused files leave both counters alone, so they cannot spoil the comparison of equal with
    // files. The lower bound on files below is what notices when too many are refused or the
    // directory is nearly empty.
    if (skipped) continue;
    ++files;
    if (problem.empty()) {
      ++equal;
    } else if (failures.size() < 10) {
      // At most ten descriptions are kept, but both counters go on, so the final comparison still
      // covers the failures beyond them.
      failures.push_back(name + ": " + problem);
    }
  }
  std::printf("test262 pass/ printed without raw text: %d of %d round-trip\n", equal, files);
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  EXPECT_GT(files, 1000);
  EXPECT_EQ(equal, files);
}

// The deepest nesting the parser accepts must print in full.
TEST(PrinterRoundTrip, DeepestParsedNestingPrints) {
  // A source is open repeated n times, middle once, then close n times: "(", "a", ")" with n = 2
  // gives ((a)). An empty close nests to the right, as in () => () => 1.
  struct Template {
    const char* open;
    const char* middle;
    const char* close;
  } templates[] = {
      {"(", "a", ")"}, {"[", "a", "]"}, {"({a:", "1", "})"}, {"(function(){return ", "1", "})"},
      {"() => ", "1", ""}, {"!", "a", ""}, {"a ? b : ", "c", ""}, {"<a>", "", "</a>"}, {"`${", "a", "}`"},
      {"if (a) ", ";", ""}, {"{", "", "}"}, {"class A extends (", "B", ") {}"}, {"f(", "a", ")"},
      {"<a b={", "1", "} />"}, {"({ m() { return ", "1", "} })"}, {"if (a) {} else ", ";", ""},
  };
  for (const Template& t : templates) {
    SCOPED_TRACE(t.open);
    auto nested = [&](int n) {
      std::string source;
      for (int i = 0; i < n; ++i) source += t.open;
      source += t.middle;
      for (int i = 0; i < n; ++i) source += t.close;
      return source;
    };
    // A fresh arena per probe releases the tree as soon as the answer is known.
    auto parses = [&](int n) {
      Arena arena;
      return parse_text(nested(n), Goal::Module, arena).node != nullptr;
    };
    // Largest accepted n: double until the parser refuses, then bisect.
    int good = 0, bad = 1;
    while (bad <= 8 * int(kMaxNestingDepth) && parses(bad)) good = bad, bad *= 2;
    // Narrows the gap while good is accepted and bad refused, assuming that a refused depth means
    // deeper ones are refused too. With a limit of 100, doubling leaves 64 and 128; the probes 96,
    // 112, 104, 100, 102 and 101 then end at good = 100.
    while (bad - good > 1) {
      int mid = (good + bad) / 2;
      (parses(mid) ? good : bad) = mid;
    }
    std::string deepest = good > 0 ? nested(good) : std::string();
    // good is still 0 if a single level was refused, which points to a broken template rather than
    // a depth limit.
    ASSERT_FALSE(deepest.empty());
    Arena arena;
    Parsed parsed = parse_text(deepest, Goal::Module, arena);
    // Only success is checked here, not the text; print_checked reports failure through its
    // result.
    auto printed = print_checked(*parsed.node);
    EXPECT_TRUE(printed.ok());
  }
}


// Random expression trees built by hand (literals without raw text, operands
// of every precedence, in every statement context that restricts its first
// token or `in`) print to text that parses back to the same tree.
class RandomExpressions {
 public:
  // A fixed seed repeats the same trees on one toolchain. Across toolchains they may differ: the
  // standard leaves open how uniform_int_distribution maps its input and in which order the sub()
  // calls in one argument list run.
  explicit RandomExpressions(unsigned seed) : random_(seed) {}
  // Public so that the test can wrap the expressions in statements from the same builder, whose
  // arena holds the nodes.
  testing::TreeBuilder t;

  // In an async generator: `await` and `yield` are allowed unless inside an
  // arrow or a plain function, which the generator tracks.
  Node* expression(int depth, bool can_yield, bool can_await) {
    // Recursive calls pass depth - 1, so depth bounds the height of the tree; one pick in six ends
    // a branch early.
    if (depth <= 0 || pick(6) == 0) return leaf();
    // Passes both flags on unchanged. The cases that enter a function body call expression
    // directly with flags of their own.
    auto sub = [&] { return expression(depth - 1, can_yield, can_await); };
    switch (pick(26)) {
      case 0: return t.bin(binary_ops_[pick(std::size(binary_ops_))], sub(), sub());
      // Kept apart from binary_ops_ because ** has its own rules: it groups to the right, and a
      // unary operator as its left operand must be parenthesized.
      case 1: return t.bin(BinaryOperator::Exponent, sub(), sub());
      case 2: return t.logic(static_cast<LogicalOperator>(pick(3)), sub(), sub());
      case 3: return t.unary(unary_ops_[pick(std::size(unary_ops_))], sub());
      case 4: return t.update(static_cast<UpdateOperator>(pick(2)), pick(2) == 0, target(depth));
      // The operator may be a compound one, which takes no destructuring pattern, so the left side
      // comes from target; the default case below covers patterns.
      case 5: return t.assign(target(depth), sub(), static_cast<AssignmentOperator>(pick(16)));
      case 6: return t.cond(sub(), sub(), sub());
      case 7: return t.seq({sub(), sub()});
      case 8: return t.call(sub(), {sub(), pick(3) == 0 ? t.spread(sub()) : sub()});
      case 9: return t.new_(sub(), {sub()});
      case 10: return t.member(sub(), "p");
      case 11: return t.index(sub(), sub());
      case 12: {
        // Wrapping happens once the link is complete: x?.q in half the cases, else x?.q() or
        // x?.q.r. The operand x may be a chain itself and then needs parentheses to stay a
        // separate one.
        Node* link = t.member(sub(), "q", true);
        if (pick(2)) link = pick(2) ? t.call(link) : t.member(link, "r");
        return t.chain(link);
      }
      case 13: return t.arrow({t.id("x")}, expression(depth - 1, false, false));
      // An async arrow allows await again but not yield. Half of the bodies are object literals,
      // which need parentheses or the brace would open a block.
      case 14: return t.arrow({}, pick(2) ? t.object({t.prop(t.id("k"), leaf())}) : expression(depth - 1, false, true), true);
      case 15: return can_await ? t.await_(sub()) : leaf();
      case 16: {
        if (!can_yield) return leaf();
        bool delegate = pick(4) == 0;  // yield* needs its operand
        return t.yield_(delegate || pick(3) ? sub() : nullptr, delegate);
      }
      case 17: return t.template_({"a", "b"}, {sub()});
      case 18: return t.tagged(sub(), "t");
      case 19: return t.array({sub(), pick(2) ? nullptr : sub(), t.spread(sub())});
      case 20: return t.object({t.prop(t.id("k"), sub()), t.prop(t.id("a"), t.id("a"), true), t.spread(sub())});
      case 21: {
        auto* body = t.block({t.return_(expression(depth - 1, false, false))});
        return t.function(NodeKind::FunctionExpression, pick(2) ? "f" : "", false, false, {}, body);
      }
      case 22: {
        // Class code is strict, where `let` is reserved: the heritage stays plain.
        Node* heritage = pick(2) ? t.call(t.member(t.id("B"), "p"), {t.num(1)}) : nullptr;
        return t.class_(NodeKind::ClassExpression, "", heritage);
      }
      case 23:
        return t.jsx(pick(2) ? static_cast<Node*>(t.jsx_id("div")) : t.jsx_member({"ui", "Box"}),
                     {t.attr("x", t.container(sub())), t.spread_attr(sub())},
                     {t.text(" t ", " t "), t.container(sub()), t.fragment({t.container(sub())})});
      case 24: return t.jsx("br", {t.attr("y", t.jsx("i", {}, {}, true))}, {}, true);
      default: return t.assign(t.object({t.prop(t.id("a"), t.id("a"), true)}, NodeKind::ObjectPattern), sub());
    }
  }

  // Uniform over 0 to n - 1. n must be at least 1, since n - 1 wraps around for 0.
  std::size_t pick(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random_); }

 private:
  Node* leaf() {
    // No `async` here: the parser does not yet read `async in x` and
    // `async instanceof x` (it expects an async function or arrow there).
    static const char* const names[] = {"a", "b", "let", "of"};
    // No negative values: -1 would read back as a unary minus applied to the literal 1, which is
    // another tree.
    static const double numbers[] = {0, 1, 7, 0.5, 1e21, 1e-7, 123.456, 5e-324, 1.0 / 0.0};
    static const char* const strings[] = {"", "x", "it's", "say \"hi\"", "back\\slash", "line\nbreak",
                                          "nul\0" "1", "\xE2\x80\xA8", "\xED\xA0\x80", "caf\xC3\xA9"};
    switch (pick(6)) {
      case 0: return t.num(numbers[pick(std::size(numbers))]);
      case 1: {
        const char* s = strings[pick(std::size(strings))];
        std::string_view value(s);
        // Building the view from a char pointer stops at the NUL, leaving "nul"; this restores the
        // full five characters, with a digit right after the NUL.
        if (value == "nul") value = std::string_view("nul\0" "1", 5);
        return t.str(value);
      }
      case 2: return pick(2) ? static_cast<Node*>(t.boolean(true)) : t.regex("a+b", "g");
      default: return t.id(names[pick(std::size(names))]);
    }
  }
  // Identifiers and members are valid for assignment and update alike.
  Node* target(int depth) { return pick(2) ? static_cast<Node*>(t.id("v")) : t.member(leaf(), "p"); }

  std::mt19937 random_;
  static constexpr BinaryOperator binary_ops_[] = {
      BinaryOperator::Add, BinaryOperator::Subtract, BinaryOperator::Multiply, BinaryOperator::Divide,
      BinaryOperator::Less, BinaryOperator::StrictEqual, BinaryOperator::In, BinaryOperator::Instanceof,
      BinaryOperator::ShiftLeft, BinaryOperator::BitOr, BinaryOperator::BitAnd, BinaryOperator::BitXor};
  static constexpr UnaryOperator unary_ops_[] = {UnaryOperator::Minus, UnaryOperator::Plus,   UnaryOperator::Not,
                                                 UnaryOperator::BitNot, UnaryOperator::Typeof, UnaryOperator::Void};
};

TEST(PrinterRoundTrip, RandomHandBuiltExpressionsReadBackTheSame) {
  RandomExpressions random(20261220);
  testing::TreeBuilder& t = random.t;
  int checked = 0;
  std::vector<std::string> failures;
  for (int round = 0; round < 3000; ++round) {
    // Both flags start as true because the host function below is an async generator.
    Node* e = random.expression(4, true, true);
    Node* statement;
    // The contexts that restrict an expression's first token or its `in`.
    switch (random.pick(6)) {
      // Besides tokens such as { or function, a string leaf matters here: as the first statement
      // of the host body it would read back as a directive unless parenthesized.
      case 0: statement = t.stmt(e); break;
      // In a for initializer a bare in would turn the loop into for-in, so the printer has to
      // parenthesize it.
      case 1: statement = t.for_(e, nullptr, nullptr, make<BreakStatement>(t.arena)); break;
      case 2: statement = t.for_(t.var(VariableKind::Var, t.id("v"), e), nullptr, nullptr, make<BreakStatement>(t.arena)); break;
      // The right side of for-of takes no bare comma expression, unlike that of for-in in the next
      // case.
      case 3: statement = t.for_in(NodeKind::ForOfStatement, t.id("v"), e, t.empty()); break;
      case 4: statement = t.for_in(NodeKind::ForInStatement, t.id("v"), e, t.empty()); break;
      default: statement = t.return_(e); break;
    }
    Function* host = t.function(NodeKind::FunctionDeclaration, "host", true, true, {}, t.block({statement}));
    Program* program = t.program({host});
    // Matches the Script goal of the second parse; script code is also what lets the leaves use
    // let as a name.
    program->source_type = SourceType::Script;
    std::string printed = print(*program);
    Arena arena;
    Parsed parsed = parse_text(printed, Goal::Script, arena);
    ++checked;
    std::string problem;
    if (!parsed.node) problem = "does not parse: " + parsed.error;
    else if (shape(*parsed.node) != shape(*program)) problem = "reads back as another tree";
    if (!problem.empty() && failures.size() < 10) failures.push_back(problem + "\n" + printed);
  }
  for (const std::string& failure : failures) ADD_FAILURE() << failure;
  EXPECT_EQ(checked, 3000);
}

}  // namespace
}  // namespace vellum::ecmascript
