// Tree shapes of the constructs, written as compact S-expressions so a table
// row shows the whole structure the parser built.
#include <gtest/gtest.h>

#include <string>

#include "ecmascript/parser.h"

namespace vellum::ecmascript {
namespace {

// Declared ahead because list and fn call it for their parts while its own switch calls both of
// them, so the three recurse through each other down the tree.
std::string sx(const Node* n);

// Joins the printed nodes with one space between them and none at either end. A null entry becomes
// "_" so that an array hole keeps its place: the target in `[a, , ...b] = c` gives "a _ (rest b)".
// An empty list gives an empty string, so a caller that puts a space before the list has to test
// for emptiness itself, as the call and new cases do.
std::string list(const NodeList& l) {
  std::string out;
  for (std::size_t i = 0; i < l.size(); ++i) {
    if (i) out += " ";
    out += l[i] ? sx(l[i]) : "_";
  }
  return out;
}

// Prints the three function kinds, which share the Function struct and differ here only in head.
// Each flag carries its own trailing space, and so does the id, so absent parts leave no gap: an
// async generator without a name gives "(fn async * [] {})". A block body prints its own braces
// and an expression body has none, which is how `x => x` ("(=> [x] x)") differs from an arrow with
// a block.
std::string fn(const char* head, const Function* f) {
  std::string flags;
  if (f->async) flags += "async ";
  if (f->generator) flags += "* ";
  return std::string("(") + head + " " + flags + (f->id ? sx(f->id) + " " : "") + "[" + list(f->params) + "] " + sx(f->body) + ")";
}

// Turns a tree into text by switching on the node's kind, casting to the struct that holds it and
// printing the parts recursively, operator or keyword first. Null gives "_". A case that passes a
// possibly null part straight to sx keeps its slot visible, while a case that tests the part first
// drops it altogether. Several kinds share one struct, so the type named in a cast can differ from
// the case label. The expected trees in the tables below match this text exactly, spaces included,
// so a change of format here means changing those rows too.
std::string sx(const Node* n) {
  if (!n) return "_";
  switch (n->kind) {
    case NodeKind::Program: return list(as<Program>(n)->body);
    case NodeKind::Identifier: return std::string(as<Identifier>(n)->name);
    case NodeKind::PrivateIdentifier: return "#" + std::string(as<PrivateIdentifier>(n)->name);
    // Strings print their decoded value in single quotes, whichever quotes the source used, with
    // nothing escaped. BigInts print their value with "n" added. The other literals print their
    // source text, so `/b/g` stays "/b/g"; raw() is dereferenced unchecked, which relies on the
    // parser having recorded that text.
    case NodeKind::Literal: {
      auto* l = as<Literal>(n);
      if (l->literal_kind() == LiteralKind::String) return "'" + std::string(l->string_value()) + "'";
      if (l->literal_kind() == LiteralKind::BigInt) return std::string(l->string_value()) + "n";
      return std::string(*l->raw());
    }
    case NodeKind::ThisExpression: return "this";
    case NodeKind::Super: return "super";
    // The trailing ";" marks an expression used as a statement. A directive is wrapped instead, so
    // `'use strict';` gives "(directive 'use strict')" while the parenthesized `('use strict');`
    // gives only "'use strict';".
    case NodeKind::ExpressionStatement: {
      auto* s = as<ExpressionStatement>(n);
      return s->directive ? "(directive " + sx(s->expression) + ")" : sx(s->expression) + ";";
    }
    case NodeKind::BlockStatement: return "{" + list(as<BlockStatement>(n)->body) + "}";
    case NodeKind::StaticBlock: return "(static {" + list(as<BlockStatement>(n)->body) + "})";
    case NodeKind::EmptyStatement: return "(empty)";
    case NodeKind::VariableDeclaration: {
      auto* d = as<VariableDeclaration>(n);
      // Whatever is neither Var nor Let prints as "const", so a further declaration kind would
      // need its own branch here.
      const char* k = d->declaration_kind == VariableKind::Var ? "var" : d->declaration_kind == VariableKind::Let ? "let" : "const";
      return std::string("(") + k + " " + list(d->declarations) + ")";
    }
    // Without an initializer only the target is printed: `var i = 0, j` gives "(var (= i 0) j)".
    case NodeKind::VariableDeclarator: {
      auto* d = as<VariableDeclarator>(n);
      return d->init ? "(= " + sx(d->id) + " " + sx(d->init) + ")" : sx(d->id);
    }
    case NodeKind::FunctionDeclaration: return fn("function", as<Function>(n));
    case NodeKind::FunctionExpression: return fn("fn", as<Function>(n));
    case NodeKind::ArrowFunctionExpression: return fn("=>", as<Function>(n));
    case NodeKind::ClassDeclaration:
    // Both class kinds print alike; in a row, only the ";" of the surrounding expression statement
    // shows that `(class {});` is an expression. The class body gets no text of its own, its
    // members go straight between the brackets.
    case NodeKind::ClassExpression: {
      auto* c = as<Class>(n);
      return "(class " + (c->id ? sx(c->id) + " " : "") + (c->super_class ? "extends " + sx(c->super_class) + " " : "") + "[" +
             list(c->body->body) + "])";
    }
    case NodeKind::MethodDefinition: {
      auto* m = as<MethodDefinition>(n);
      // The enum value of method_kind is the index, so these names have to stay in the order of
      // that enum and cover all of its values.
      static const char* kinds[] = {"constructor", "method", "get", "set"};
      return std::string("(") + (m->is_static ? "static " : "") + kinds[static_cast<int>(m->method_kind)] + " " +
             (m->computed ? "[" + sx(m->key) + "]" : sx(m->key)) + " " + sx(m->value) + ")";
    }
    // A field without an initializer ends after its key, as in "(field #q)". Brackets around the
    // key mean it was computed.
    case NodeKind::PropertyDefinition: {
      auto* p = as<PropertyDefinition>(n);
      return std::string("(field ") + (p->is_static ? "static " : "") + (p->computed ? "[" + sx(p->key) + "]" : sx(p->key)) +
             (p->value ? " " + sx(p->value) : "") + ")";
    }
    case NodeKind::ArrayExpression: return "[" + list(as<ArrayExpression>(n)->elements) + "]";
    // Patterns are stored in the same structs as array and object expressions, so only the head
    // word shows that the parser took `[a]` as an assignment target and not as a value.
    case NodeKind::ArrayPattern: return "(arraypat " + list(as<ArrayExpression>(n)->elements) + ")";
    case NodeKind::ObjectExpression: return "(obj " + list(as<ObjectExpression>(n)->properties) + ")";
    case NodeKind::ObjectPattern: return "(objpat " + list(as<ObjectExpression>(n)->properties) + ")";
    case NodeKind::Property: {
      auto* p = as<Property>(n);
      std::string head = p->property_kind == PropertyKind::Get ? "get " : p->property_kind == PropertyKind::Set ? "set " : "";
      // Returns before the key is printed, because for a shorthand the value says it all: `{a}`
      // gives "(short a)" and `{a = 1}` as a pattern gives "(short (default a 1))".
      if (p->shorthand) return "(short " + sx(p->value) + ")";
      if (p->method) head += "method ";
      return "(prop " + head + (p->computed ? "[" + sx(p->key) + "]" : sx(p->key)) + " " + sx(p->value) + ")";
    }
    case NodeKind::SpreadElement: return "(... " + sx(as<SpreadElement>(n)->argument) + ")";
    case NodeKind::RestElement: return "(rest " + sx(as<SpreadElement>(n)->argument) + ")";
    case NodeKind::AssignmentPattern: return "(default " + sx(as<AssignmentPattern>(n)->left) + " " + sx(as<AssignmentPattern>(n)->right) + ")";
    case NodeKind::TemplateLiteral: {
      auto* t = as<TemplateLiteral>(n);
      std::string out = "(`";
      // Text pieces and expressions alternate, starting and ending with a text piece, so there is
      // one expression fewer than there are quasis and the inner bound check skips the last round.
      // Empty pieces are printed too: `b${c}` in backquotes gives "'b' c ''".
      for (std::size_t i = 0; i < t->quasis.size(); ++i) {
        // A piece has no cooked value when it holds an invalid escape. The marker has no quotes
        // around it, so it can't be confused with a piece whose text is the same word.
        out += " " + (t->quasis[i]->cooked ? "'" + std::string(*t->quasis[i]->cooked) + "'" : std::string("<bad>"));
        if (i < t->expressions.size()) out += " " + sx(t->expressions[i]);
      }
      return out + ")";
    }
    case NodeKind::TaggedTemplateExpression:
      return "(tag " + sx(as<TaggedTemplateExpression>(n)->tag) + " " + sx(as<TaggedTemplateExpression>(n)->quasi) + ")";
    // Only the link written with `?.` gets that mark; later links of the same chain print a plain
    // ".", and the ChainExpression around them shows how far the chain reaches. Brackets set
    // `a[b]` apart from `a.b`.
    case NodeKind::MemberExpression: {
      auto* m = as<MemberExpression>(n);
      return std::string("(") + (m->optional ? "?." : ".") + " " + sx(m->object) + " " + (m->computed ? "[" + sx(m->property) + "]" : sx(m->property)) + ")";
    }
    case NodeKind::CallExpression: {
      auto* c = as<CallExpression>(n);
      return std::string("(") + (c->optional ? "?.call " : "call ") + sx(c->callee) + (c->arguments.empty() ? "" : " ") + list(c->arguments) + ")";
    }
    // Shares the call's struct. Missing and empty argument lists print the same, so both `new a`
    // and `new a()` give "(new a)".
    case NodeKind::NewExpression: {
      auto* c = as<CallExpression>(n);
      return "(new " + sx(c->callee) + (c->arguments.empty() ? "" : " ") + list(c->arguments) + ")";
    }
    case NodeKind::ChainExpression: return "(chain " + sx(as<ChainExpression>(n)->expression) + ")";
    case NodeKind::ImportExpression: return "(import " + sx(as<ImportExpression>(n)->source) + ")";
    case NodeKind::MetaProperty: return sx(as<MetaProperty>(n)->meta) + "." + sx(as<MetaProperty>(n)->property);
    case NodeKind::UpdateExpression: {
      auto* u = as<UpdateExpression>(n);
      // Postfix operators get "post" in front, so `a++` is "(post++ a)" and `++a` is "(++ a)".
      return std::string("(") + (u->prefix ? "" : "post") + std::string(operator_text(u->op)) + " " + sx(u->argument) + ")";
    }
    case NodeKind::UnaryExpression: return "(" + std::string(operator_text(as<UnaryExpression>(n)->op)) + " " + sx(as<UnaryExpression>(n)->argument) + ")";
    case NodeKind::BinaryExpression: {
      auto* b = as<BinaryExpression>(n);
      return "(" + std::string(operator_text(b->op)) + " " + sx(b->left) + " " + sx(b->right) + ")";
    }
    // Printed in the same form as a binary expression, so a row shows the operator and the
    // grouping but not which of the two node kinds the parser chose.
    case NodeKind::LogicalExpression: {
      auto* b = as<LogicalExpression>(n);
      return "(" + std::string(operator_text(b->op)) + " " + sx(b->left) + " " + sx(b->right) + ")";
    }
    case NodeKind::AssignmentExpression: {
      auto* a = as<AssignmentExpression>(n);
      return "(" + std::string(operator_text(a->op)) + " " + sx(a->left) + " " + sx(a->right) + ")";
    }
    case NodeKind::ConditionalExpression: {
      auto* c = as<ConditionalExpression>(n);
      return "(? " + sx(c->test) + " " + sx(c->consequent) + " " + sx(c->alternate) + ")";
    }
    case NodeKind::SequenceExpression: return "(, " + list(as<SequenceExpression>(n)->expressions) + ")";
    case NodeKind::YieldExpression: {
      auto* y = as<YieldExpression>(n);
      return std::string("(yield") + (y->delegate ? "*" : "") + (y->argument ? " " + sx(y->argument) : "") + ")";
    }
    case NodeKind::AwaitExpression: return "(await " + sx(as<AwaitExpression>(n)->argument) + ")";
    case NodeKind::ParenthesizedExpression: return "(paren " + sx(as<ParenthesizedExpression>(n)->expression) + ")";
    case NodeKind::IfStatement: {
      auto* s = as<IfStatement>(n);
      return "(if " + sx(s->test) + " " + sx(s->consequent) + (s->alternate ? " " + sx(s->alternate) : "") + ")";
    }
    // The three head parts are always printed, with "_" for a missing one, so each keeps its
    // position: `for (;;) break;` gives "(for _ _ _ (break))".
    case NodeKind::ForStatement: {
      auto* s = as<ForStatement>(n);
      return "(for " + sx(s->init) + " " + sx(s->test) + " " + sx(s->update) + " " + sx(s->body) + ")";
    }
    case NodeKind::ForInStatement:
    case NodeKind::ForOfStatement: {
      auto* s = as<ForInStatement>(n);
      // The await flag is looked at only for for-of; the for-in kind is settled first.
      return std::string("(") + (n->kind == NodeKind::ForInStatement ? "for-in " : s->await ? "for-await-of " : "for-of ") +
             sx(s->left) + " " + sx(s->right) + " " + sx(s->body) + ")";
    }
    case NodeKind::WhileStatement: return "(while " + sx(as<WhileStatement>(n)->test) + " " + sx(as<WhileStatement>(n)->body) + ")";
    // Uses the struct of the while loop but prints the body before the test, in source order.
    case NodeKind::DoWhileStatement: return "(do " + sx(as<WhileStatement>(n)->body) + " " + sx(as<WhileStatement>(n)->test) + ")";
    case NodeKind::ReturnStatement: return "(return" + (as<ReturnStatement>(n)->argument ? " " + sx(as<ReturnStatement>(n)->argument) : "") + ")";
    case NodeKind::ThrowStatement: return "(throw " + sx(as<ThrowStatement>(n)->argument) + ")";
    case NodeKind::BreakStatement: return "(break" + (as<BreakStatement>(n)->label ? " " + sx(as<BreakStatement>(n)->label) : "") + ")";
    case NodeKind::ContinueStatement: return "(continue" + (as<BreakStatement>(n)->label ? " " + sx(as<BreakStatement>(n)->label) : "") + ")";
    case NodeKind::LabeledStatement: return "(label " + sx(as<LabeledStatement>(n)->label) + " " + sx(as<LabeledStatement>(n)->body) + ")";
    case NodeKind::SwitchStatement: return "(switch " + sx(as<SwitchStatement>(n)->discriminant) + " " + list(as<SwitchStatement>(n)->cases) + ")";
    // A default clause has a null test and so prints as "(case _ ...)".
    case NodeKind::SwitchCase: return "(case " + sx(as<SwitchCase>(n)->test) + " " + list(as<SwitchCase>(n)->consequent) + ")";
    case NodeKind::TryStatement: {
      auto* t = as<TryStatement>(n);
      // The word "finally" is needed to tell a finalizer from a handler, since both are optional.
      // A catch clause without a parameter prints "_" in its place.
      return "(try " + sx(t->block) + (t->handler ? " " + sx(t->handler) : "") + (t->finalizer ? " finally " + sx(t->finalizer) : "") + ")";
    }
    case NodeKind::CatchClause: return "(catch " + sx(as<CatchClause>(n)->param) + " " + sx(as<CatchClause>(n)->body) + ")";
    case NodeKind::WithStatement: return "(with " + sx(as<WithStatement>(n)->object) + " " + sx(as<WithStatement>(n)->body) + ")";
    case NodeKind::DebuggerStatement: return "(debugger)";
    case NodeKind::ImportDeclaration: return "(import [" + list(as<ImportDeclaration>(n)->specifiers) + "] " + sx(as<ImportDeclaration>(n)->source) + ")";
    // Import and export specifiers both print their names in source order, with the name before
    // `as` first. A specifier without `as` prints its name twice: `{b}` gives "(as b b)".
    case NodeKind::ImportSpecifier: return "(as " + sx(as<ImportSpecifier>(n)->imported) + " " + sx(as<ImportSpecifier>(n)->local) + ")";
    case NodeKind::ImportDefaultSpecifier: return "(default " + sx(as<ImportDefaultSpecifier>(n)->local) + ")";
    case NodeKind::ImportNamespaceSpecifier: return "(* " + sx(as<ImportDefaultSpecifier>(n)->local) + ")";
    case NodeKind::ExportNamedDeclaration: {
      auto* e = as<ExportNamedDeclaration>(n);
      // An export either wraps a declaration or lists specifiers, so the declaration form returns
      // before the list and the source are looked at.
      if (e->declaration) return "(export " + sx(e->declaration) + ")";
      return "(export [" + list(e->specifiers) + "]" + (e->source ? " " + sx(e->source) : "") + ")";
    }
    case NodeKind::ExportSpecifier: return "(as " + sx(as<ExportSpecifier>(n)->local) + " " + sx(as<ExportSpecifier>(n)->exported) + ")";
    case NodeKind::ExportDefaultDeclaration: return "(export-default " + sx(as<ExportDefaultDeclaration>(n)->declaration) + ")";
    case NodeKind::ExportAllDeclaration: {
      auto* e = as<ExportAllDeclaration>(n);
      return "(export-all " + (e->exported ? sx(e->exported) + " " : "") + sx(e->source) + ")";
    }
    case NodeKind::JSXElement: {
      auto* e = as<JSXElement>(n);
      std::string out = "<" + sx(e->opening.name);
      for (Node* a : e->opening.attributes) out += " " + sx(a);
      // No closing tag means the element was self-closing, so there are no children to print.
      // `<a></a>` keeps both tags and stays distinct from `<a/>`.
      if (!e->closing) return out + "/>";
      out += ">";
      // Children are joined without a separator, unlike in list, so that the output reads like
      // JSX. The quotes around text show where each piece and its blanks begin and end, as in
      // "'text '{h}' '{}".
      for (Node* c : e->children) out += sx(c);
      return out + "</" + sx(e->closing->name) + ">";
    }
    case NodeKind::JSXFragment: {
      std::string out = "<>";
      for (Node* c : as<JSXFragment>(n)->children) out += sx(c);
      return out + "</>";
    }
    case NodeKind::JSXAttribute: {
      auto* a = as<JSXAttribute>(n);
      return sx(a->name) + (a->value ? "=" + sx(a->value) : "");
    }
    case NodeKind::JSXSpreadAttribute: return "{..." + sx(as<JSXSpreadAttribute>(n)->argument) + "}";
    case NodeKind::JSXExpressionContainer: return "{" + sx(as<JSXExpressionContainer>(n)->expression) + "}";
    case NodeKind::JSXSpreadChild: return "{..." + sx(as<JSXExpressionContainer>(n)->expression) + "}";
    // Prints nothing, so a container that holds only a comment comes out as "{}".
    case NodeKind::JSXEmptyExpression: return "";
    // This is the text after character references have been decoded, not the source spelling.
    case NodeKind::JSXText: return "'" + std::string(as<JSXText>(n)->value) + "'";
    case NodeKind::JSXIdentifier: return std::string(as<JSXIdentifier>(n)->name);
    case NodeKind::JSXNamespacedName: return sx(as<JSXNamespacedName>(n)->namespace_) + ":" + sx(as<JSXNamespacedName>(n)->name);
    case NodeKind::JSXMemberExpression: return sx(as<JSXMemberExpression>(n)->object) + "." + sx(as<JSXMemberExpression>(n)->property);
    // A kind without a case above prints its kind name, so an unexpected node shows up readably in
    // a failed comparison.
    default: return std::string(node_kind_name(n->kind));
  }
}

// One table row: a whole program and the text sx must give for it. Top-level statements are
// separated by a single space.
struct Case {
  const char* source;
  const char* tree;
};

// Parses each row in the half-open range and compares its tree. A tree mismatch is recorded and
// the loop goes on, but a row that fails to parse ends this table at once, because ASSERT_TRUE
// returns from this function. It returns from this function only, so the calling test still goes
// on to its next table.
void check_table(const Case* begin, const Case* end, Goal goal) {
  for (const Case* c = begin; c != end; ++c) {
    // Puts the row's source into each failure message; the reported line alone would be the same
    // for all rows.
    SCOPED_TRACE(c->source);
    // A fresh arena per row, declared before the result so that it outlives the tree the result
    // points to.
    Arena arena;
    ParseOptions options;
    options.goal = goal;
    ParseResult r = parse(c->source, options, arena);
    ASSERT_TRUE(r.ok) << r.error.message;
    // A parse can succeed and still report recoverable errors, so rows must be free of those too.
    // The message after << is evaluated only on failure, when the list has a front element.
    EXPECT_TRUE(r.recoverable_errors.empty()) << r.recoverable_errors.front().message;
    EXPECT_EQ(sx(r.node), c->tree);
  }
}

TEST(ParserSyntax, OperatorsAndPrecedence) {
  const Case cases[] = {
      {"a + b * c - d;", "(- (+ a (* b c)) d);"},
      {"a ** b ** c;", "(** a (** b c));"},
      {"(-a) ** b;", "(** (- a) b);"},
      {"a ?? b;", "(?? a b);"},
      {"(a || b) ?? c;", "(?? (|| a b) c);"},
      {"a ?? (b && c);", "(?? a (&& b c));"},
      {"a || b && c;", "(|| a (&& b c));"},
      {"a ||= b &&= c ?\?= d;", "(||= a (&&= b (?\?= c d)));"},
      {"a = b ? c : d ? e : f;", "(= a (? b c (? d e f)));"},
      {"x = a in b instanceof c;", "(= x (instanceof (in a b) c));"},
      {"typeof void delete a.b;", "(typeof (void (delete (. a b))));"},
      {"a++ + ++b - c--;", "(- (+ (post++ a) (++ b)) (post-- c));"},
      {"a, b, c;", "(, a b c);"},
      {"a >>> b << c >> d;", "(>> (<< (>>> a b) c) d);"},
      {"a !== b === c != d == e;", "(== (!= (=== (!== a b) c) d) e);"},
  };
  check_table(std::begin(cases), std::end(cases), Goal::Script);
}

// Checks where chains and argument lists end. `a?.b.c` is one chain around both links, but the
// parentheses in `(a?.b).c` close it, so the last access lies outside. In `new new a()()` the
// inner `new` takes the first argument list and the outer one the second.
TEST(ParserSyntax, MembersCallsAndOptionalChains) {
  const Case cases[] = {
      {"a.b.c(d)[e];", "(. (call (. (. a b) c) d) [e]);"},
      {"a?.b.c;", "(chain (. (?. a b) c));"},
      {"a?.[b]?.(c);", "(chain (?.call (?. a [b]) c));"},
      {"(a?.b).c;", "(. (chain (?. a b)) c);"},
      {"new a.b(c);", "(new (. a b) c);"},
      {"new new a()();", "(new (new a));"},
      {"new a;", "(new a);"},
      {"a.if.class;", "(. (. a if) class);"},
      {"tag`x${y}z`;", "(tag tag (` 'x' y 'z'));"},
      {"a.b`c`;", "(tag (. a b) (` 'c'));"},
      {"import(x).then(f);", "(call (. (import x) then) f);"},
  };
  check_table(std::begin(cases), std::end(cases), Goal::Script);
  // `import.meta` and `await` outside a function are module syntax, so these rows need the other
  // goal.
  const Case module_cases[] = {
      {"import.meta.url;", "(. import.meta url);"},
      {"new import.meta.C();", "(new (. import.meta C));"},
      {"await x;", "(await x);"},
  };
  check_table(std::begin(module_cases), std::end(module_cases), Goal::Module);
}

// `async` is a plain name unless what follows makes it a function: `async(a);` is a call, `async
// (a) => a` an arrow. The parser learns only at `=>` or `=` that what it has read was a parameter
// list or a pattern, so these rows also show expressions turned into patterns. In `yield a, b` the
// yield takes only `a`, leaving a sequence.
TEST(ParserSyntax, FunctionsArrowsAndPatterns) {
  const Case cases[] = {
      {"x => x;", "(=> [x] x);"},
      {"(a, b = 1, ...c) => {};", "(=> [a (default b 1) (rest c)] {});"},
      {"async x => await x;", "(=> async [x] (await x));"},
      {"async (a) => a;", "(=> async [a] a);"},
      {"async(a);", "(call async a);"},
      {"async in b;", "(in async b);"},
      {"async instanceof b;", "(instanceof async b);"},
      {"({a, b: [c, d = 2], ...e}) => 0;", "(=> [(objpat (short a) (prop b (arraypat c (default d 2))) (rest e))] 0);"},
      {"function* g() { yield; yield* h(); yield a, b; }", "(function * g [] {(yield); (yield* (call h)); (, (yield a) b);})"},
      {"async function f() { for await (const x of y) ; }", "(function async f [] {(for-await-of (const x) y (empty))})"},
      {"[a, , ...b] = c;", "(= (arraypat a _ (rest b)) c);"},
      {"({a = 1, b: {c}} = d);", "(= (objpat (short (default a 1)) (prop b (objpat (short c)))) d);"},
      {"[(a), b.c] = d;", "(= (arraypat a (. b c)) d);"},
      {"(function () { return new.target; });", "(fn [] {(return new.target)});"},
      {"let {a: [b] = c} = d;", "(let (= (objpat (prop a (default (arraypat b) c))) d))"},
  };
  check_table(std::begin(cases), std::end(cases), Goal::Script);
}

// Words such as `get`, `set`, `static` and `async` are modifiers only when a member name follows;
// otherwise they are the name, as in `{get: 1}` or `static;`. A line break after `async` ends it
// too, so `async\nm() {}` is a field and then a plain method. Expected trees spread over several
// adjacent string literals are joined into one by the compiler, so the space at the end of each
// part counts.
TEST(ParserSyntax, ObjectsAndClasses) {
  const Case cases[] = {
      {"({a, b: 1, [c]: 2, d() {}, get e() {}, set e(v) {}, async *f() {}, ...g});",
       "(obj (short a) (prop b 1) (prop [c] 2) (prop method d (fn [] {})) (prop get e (fn [] {})) "
       "(prop set e (fn [v] {})) (prop method f (fn async * [] {})) (... g));"},
      {"({get: 1, set() {}, async: 2, static: 3, 'x': 4, 5: 6, 7n: 8});",
       "(obj (prop get 1) (prop method set (fn [] {})) (prop async 2) (prop static 3) (prop 'x' 4) (prop 5 6) (prop 7n 8));"},
      {"class A extends B { constructor() { super(); } static #p = 1; #q; get [k]() {} static { this.x; } 'm'() {} async *n() {} }",
       "(class A extends B [(constructor constructor (fn [] {(call super);})) (field static #p 1) (field #q) "
       "(get [k] (fn [] {})) (static {(. this x);}) (method 'm' (fn [] {})) (method n (fn async * [] {}))])"},
      {"class C { static async *[x]() {} get() {} set = 1; static; async\nm() {} }",
       "(class C [(static method [x] (fn async * [] {})) (method get (fn [] {})) (field set 1) (field static) (field async) (method m (fn [] {}))])"},
      {"class D { #x; has(o) { return #x in o; } }", "(class D [(field #x) (method has (fn [o] {(return (in #x o))}))])"},
      {"(class {});", "(class []);"},
  };
  check_table(std::begin(cases), std::end(cases), Goal::Script);
}

// A line break ends a statement only where the grammar calls for it. `a\n++b` splits, because a
// postfix `++` may not stand on a new line, but `1\n(b)` goes on as a call and `a\n/b/g` as two
// divisions. After `=` a slash starts a regular expression instead. The closing parenthesis of a
// do-while needs no semicolon even on the same line.
TEST(ParserSyntax, StatementsAndAutomaticSemicolons) {
  const Case cases[] = {
      {"a\nb", "a; b;"},
      {"a\n++b", "a; (++ b);"},
      {"return_ = 1\n(b)", "(= return_ (call 1 b));"},
      {"if (a) b; else c;", "(if a b; c;)"},
      {"for (;;) break;", "(for _ _ _ (break))"},
      {"for (var i = 0, j; i < 1; i++) continue;", "(for (var (= i 0) j) (< i 1) (post++ i) (continue))"},
      {"for (x in y);", "(for-in x y (empty))"},
      {"for (let [a] of b);", "(for-of (let (arraypat a)) b (empty))"},
      {"for (var x = 1 in y);", "(for-in (var (= x 1)) y (empty))"},
      {"for ((a) of b);", "(for-of a b (empty))"},
      {"do x; while (y) z", "(do x; y) z;"},
      {"l: for (;;) { continue l; }", "(label l (for _ _ _ {(continue l)}))"},
      {"switch (a) { case 1: b; default: c; }", "(switch a (case 1 b;) (case _ c;))"},
      {"try {} catch {} finally {}", "(try {} (catch _ {}) finally {})"},
      {"try {} catch ([e]) {}", "(try {} (catch (arraypat e) {}))"},
      {"let\nx = 1", "(let (= x 1))"},
      {"let = 1; let.x; (let[0]);", "(= let 1); (. let x); (. let [0]);"},
      {"var yield, async, of, get, await;", "(var yield async of get await)"},
      {"async\nfunction f() {}", "async; (function f [] {})"},
      {"throw a", "(throw a)"},
      {"with (a) b;", "(with a b;)"},
      {"'use strict'; 'x'; y", "(directive 'use strict') (directive 'x') y;"},
      {"('use strict');", "'use strict';"},
      {"debugger;", "(debugger)"},
      {"if (a) function f() {}", "(if a (function f [] {}))"},
      {"a\n/b/g", "(/ (/ a b) g);"},
      {"a = /b/g", "(= a /b/g);"},
      {"x = y / z / w", "(= x (/ (/ y z) w));"},
      {"`a${`b${c}`}`", "(` 'a' (` 'b' c '') '');"},
  };
  // These rows need the script goal: `with`, variables named `yield` or `await`, and a function as
  // the direct body of an `if` are errors in module code, which is strict throughout.
  check_table(std::begin(cases), std::end(cases), Goal::Script);
}

// Exported and imported names may be strings, which print in quotes and so differ from
// identifiers. A default-exported function or class is a declaration even without a name, hence no
// ";" in its tree, and the parentheses around `(a, b)` are needed because the default takes a
// single assignment expression.
TEST(ParserSyntax, Modules) {
  const Case cases[] = {
      {"import a, {b, c as d, 'e f' as g} from 'm';", "(import [(default a) (as b b) (as c d) (as 'e f' g)] 'm')"},
      {"import * as ns from 'm'; import 'side';", "(import [(* ns)] 'm') (import [] 'side')"},
      {"export const a = 1; export function f() {} export class C {}",
       "(export (const (= a 1))) (export (function f [] {})) (export (class C []))"},
      {"let a, b; export {a, b as c, a as 'd e'};", "(let a b) (export [(as a a) (as b c) (as a 'd e')])"},
      {"export * from 'm'; export * as ns from 'n'; export * as 'x y' from 'o';",
       "(export-all 'm') (export-all ns 'n') (export-all 'x y' 'o')"},
      {"export {default, 'a' as b} from 'm';", "(export [(as default default) (as 'a' b)] 'm')"},
      {"export default function () {}", "(export-default (function [] {}))"},
      {"export default class extends A {}", "(export-default (class extends A []))"},
      {"export default (a, b);", "(export-default (, a b))"},
      {"export default async function f() {}", "(export-default (function async f [] {}))"},
      {"const x = await import('m');", "(const (= x (await (import 'm'))))"},
  };
  check_table(std::begin(cases), std::end(cases), Goal::Module);
}

// A `<` opens an element where an expression may start and is an operator after an operand, as in
// `a < b > c`. References are decoded in text and attributes: `&#123;` is "{" and `&#x41;` (65) is
// "A", while the unknown `&bogus;` stays as written. `&copy;` becomes two UTF-8 bytes, and the
// space after `\xA9` in the expected string also ends that hex escape.
TEST(ParserSyntax, Jsx) {
  const Case cases[] = {
      {"<a/>;", "<a/>;"},
      {"<a b='c' d={e} {...f} g>text {h} {/* c */}</a>;", "<a b='c' d={e} {...f} g>'text '{h}' '{}</a>;"},
      {"<A.B.C x:y='z'></A.B.C>;", "<A.B.C x:y='z'></A.B.C>;"},
      {"<svg:rect/>;", "<svg:rect/>;"},
      {"<><b>1</b>{...c}</>;", "<><b>'1'</b>{...c}</>;"},
      {"<a b=<c/> />;", "<a b=<c/>/>;"},
      {"<data-x aria-label='&lt;&amp;' />;", "<data-x aria-label='<&'/>;"},
      {"<p>&copy; &#123; &#x41; &bogus;</p>;", "<p>'\xC2\xA9 { A &bogus;'</p>;"},
      {"x = a < b > c;", "(= x (> (< a b) c));"},
      {"f(<a>{`t${1}`}</a>);", "(call f <a>{(` 't' 1 '')}</a>);"},
      {"<a>{b ? <c/> : <d>e</d>}</a>;", "<a>{(? b <c/> <d>'e'</d>)}</a>;"},
  };
  check_table(std::begin(cases), std::end(cases), Goal::Module);
}

// JSX is on by default, as the tables above rely on by never setting it. With it off, `<a/>`
// begins with an operator that lacks a left operand and must fail, while the comparison still
// parses.
TEST(ParserSyntax, JsxOffTreatsAngleBracketsAsOperators) {
  Arena arena;
  ParseOptions options;
  options.jsx = false;
  EXPECT_FALSE(parse("<a/>", options, arena).ok);
  ParseResult r = parse("a < b", options, arena);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(sx(r.node), "(< a b);");
}

// Each pair of parentheses gets its own node, so `((b, c))` yields two nested ones. With the
// default options they leave no trace in the tree, as the other tables show.
TEST(ParserSyntax, PreservedParentheses) {
  Arena arena;
  ParseOptions options;
  options.preserve_parens = true;
  ParseResult r = parse("(a) + ((b, c));", options, arena);
  ASSERT_TRUE(r.ok) << r.error.message;
  EXPECT_EQ(sx(r.node), "(+ (paren a) (paren (paren (, b c))));");
}

TEST(ParserSyntax, TemplatesKeepRawAndCookedValues) {
  Arena arena;
  ParseOptions options;
  ParseResult r = parse("tag`\\unicode and \\u{41}`; `a\\tb`", options, arena);
  ASSERT_TRUE(r.ok) << r.error.message;
  auto* program = as<Program>(r.node);
  auto* tagged = as<TaggedTemplateExpression>(as<ExpressionStatement>(program->body[0])->expression);
  EXPECT_FALSE(tagged->quasi->quasis[0]->cooked.has_value());  // invalid escape in a tagged template
  EXPECT_EQ(tagged->quasi->quasis[0]->raw, "\\unicode and \\u{41}");
  auto* plain = as<TemplateLiteral>(as<ExpressionStatement>(program->body[1])->expression);
  // The dereference relies on the parse having succeeded: an untagged template with an invalid
  // escape is a syntax error, so this piece has a cooked value. It holds a real tab (three
  // characters), while raw keeps the backslash and the `t` (four).
  EXPECT_EQ(*plain->quasis[0]->cooked, "a\tb");
  EXPECT_EQ(plain->quasis[0]->raw, "a\\tb");
}

}  // namespace
}  // namespace vellum::ecmascript
