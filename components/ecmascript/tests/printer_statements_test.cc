// Layout of statements (one per line, four-space blocks, semicolons), module
// declarations, classes, and the module shape the MDX passes build.
#include <gtest/gtest.h>

#include <string>

#include "ecmascript/printer.h"
#include "ecmascript/testing/builder.h"

namespace vellum::ecmascript {
namespace {

using testing::TreeBuilder;

// The whole output is compared, so a changed space or line break fails. A block opens on the line
// of its header, while a single statement goes on a line of its own, one level deeper. The tree is
// built by hand and not parsed, which is why a return at top level is fine here.
TEST(PrinterStatements, BlocksAndControlFlow) {
  TreeBuilder t;
  auto s = [&](const char* name) { return t.stmt(t.id(name)); };
  // The node type is shared with while; the kind passed to make selects the do form, which prints
  // its test after the body and ends in a semicolon.
  auto* do_while = make<WhileStatement>(t.arena, NodeKind::DoWhileStatement);
  do_while->test = t.id("more");
  do_while->body = t.block({s("step")});
  auto* label = make<LabeledStatement>(t.arena);
  label->label = t.id("outer");
  // Continue uses the BreakStatement type with another kind, and the label is optional: the switch
  // case below has a plain break.
  auto* cont = make<BreakStatement>(t.arena, NodeKind::ContinueStatement);
  cont->label = t.id("outer");
  // The declaration has no initializer, and as a loop header it prints as const x without the
  // semicolon it would have as a statement.
  label->body = t.for_in(NodeKind::ForOfStatement, t.var(VariableKind::Const, t.id("x"), nullptr), t.id("xs"),
                         t.block({t.if_(t.id("x"), cont)}));
  auto* cases = make<SwitchStatement>(t.arena);
  cases->discriminant = t.id("k");
  auto* one = make<SwitchCase>(t.arena);
  one->test = t.num_raw("1", 1);
  one->consequent = t.list({s("a"), make<BreakStatement>(t.arena)});
  // With test left unset this case prints as default:, and with no statements nothing follows it
  // before the closing brace.
  auto* other = make<SwitchCase>(t.arena);
  cases->cases = t.list({one, other});
  auto* attempt = make<TryStatement>(t.arena);
  attempt->block = t.block({s("risky")});
  attempt->handler = make<CatchClause>(t.arena);
  attempt->handler->param = t.id("e");
  // An empty block prints as {} on the same line, so finally follows directly in } catch (e) {}
  // finally {.
  attempt->handler->body = t.block();
  attempt->finalizer = t.block({s("done")});
  // The nested if shows both forms of else: after a block it joins the closing brace, as in } else
  // if (c), but after the single statement d; it starts a new line.
  Program* program = t.program({
      t.if_(t.id("a"), t.block({s("b")}), t.if_(t.id("c"), s("d"), t.block({s("e")}))),
      t.for_(t.var(VariableKind::Let, t.id("i"), t.num_raw("0", 0)), t.bin(BinaryOperator::Less, t.id("i"), t.id("n")),
             t.update(UpdateOperator::Increment, false, t.id("i")), t.block()),
      t.while_(t.id("w"), s("body")),
      do_while,
      label,
      cases,
      attempt,
      t.return_(),
      make<DebuggerStatement>(t.arena),
  });
  EXPECT_EQ(print(*program),
            "if (a) {\n"
            "    b;\n"
            "} else if (c)\n"
            "    d;\n"
            "else {\n"
            "    e;\n"
            "}\n"
            "for (let i = 0; i < n; i++) {}\n"
            "while (w)\n"
            "    body;\n"
            "do {\n"
            "    step;\n"
            "} while (more);\n"
            "outer: for (const x of xs) {\n"
            "    if (x)\n"
            "        continue outer;\n"
            "}\n"
            "switch (k) {\n"
            "    case 1:\n"
            "        a;\n"
            "        break;\n"
            "    default:\n"
            "}\n"
            "try {\n"
            "    risky;\n"
            "} catch (e) {} finally {\n"
            "    done;\n"
            "}\n"
            "return;\n"
            "debugger;\n");
}

// Covers function flags, parameter forms and the kinds of class members. In the calls to function
// the two booleans after the name stand for async and generator: true, true gives async function*
// gen, and true, false gives async m().
TEST(PrinterStatements, FunctionsAndClasses) {
  TreeBuilder t;
  Function* generator = t.function(NodeKind::FunctionDeclaration, "gen", true, true,
                                   {t.id("a"), t.pattern_default(t.id("b"), t.num_raw("1", 1)),
                                    t.spread(t.id("rest"), NodeKind::RestElement)},
                                   t.block({t.directive("\"use strict\""), t.stmt(t.yield_(t.id("a")))}));
  // The method's name comes from key, so the function in value has an empty one. Its async flag is
  // still printed, in front of the key.
  auto* method = make<MethodDefinition>(t.arena);
  method->key = t.id("m");
  method->value = t.function(NodeKind::FunctionExpression, "", true, false, {}, t.block({t.return_(t.id("x"))}));
  auto* getter = make<MethodDefinition>(t.arena);
  // A string key in brackets because computed is set; the modifiers come out in the order static,
  // get, key.
  getter->key = t.str("computed");
  getter->computed = true;
  getter->is_static = true;
  getter->method_kind = MethodKind::Get;
  getter->value = t.fn_expr();
  auto* field = make<PropertyDefinition>(t.arena);
  field->key = t.private_id("count");
  field->value = t.num_raw("0", 0);
  // A field named get with no value needs its semicolon: without it, the async m() that follows
  // would be read as the start of a getter. The order of the member list below keeps these two
  // next to each other.
  auto* bare_field = make<PropertyDefinition>(t.arena);
  bare_field->key = t.id("get");
  // A static block is a BlockStatement of another kind, placed straight in the class body without
  // a method around it.
  auto* static_block = make<BlockStatement>(t.arena, NodeKind::StaticBlock);
  static_block->body = t.list({t.stmt(t.id("init"))});
  Class* declared = t.class_(NodeKind::ClassDeclaration, "A", t.id("B"), {field, bare_field, method, getter, static_block});
  EXPECT_EQ(print(*t.program({generator, declared})),
            "async function* gen(a, b = 1, ...rest) {\n"
            "    \"use strict\";\n"
            "    yield a;\n"
            "}\n"
            "class A extends B {\n"
            "    #count = 0;\n"
            "    get;\n"
            "    async m() {\n"
            "        return x;\n"
            "    }\n"
            "    static get [\"computed\"]() {}\n"
            "    static {\n"
            "        init;\n"
            "    }\n"
            "}\n");
}

TEST(PrinterStatements, ObjectsArraysAndPatterns) {
  TreeBuilder t;
  // The method flag turns a property with a function value into m() {}; without it the same nodes
  // would stand for a key, a colon and a function expression.
  auto* method = t.prop(t.id("m"), t.fn_expr());
  method->method = true;
  auto* setter = t.prop(t.id("v"), t.function(NodeKind::FunctionExpression, "", false, false, {t.id("x")}));
  // The property kind puts set before the key, and the parameters come from the function in value.
  setter->property_kind = PropertyKind::Set;
  auto* computed = t.prop(t.id("k"), t.num_raw("1", 1));
  computed->computed = true;
  Node* object = t.object({t.prop(t.id("a"), t.id("a"), true), t.prop(t.str("b-c"), t.id("d")), computed, method,
                           setter, t.spread(t.id("rest"))});
  // An expression printed on its own gets no semicolon and no line break, unlike the variable
  // declaration further down.
  EXPECT_EQ(print(*object), "{ a, \"b-c\": d, [k]: 1, m() {}, set v(x) {}, ...rest }");
  // A shorthand flag on a property whose value is another name is not trusted.
  EXPECT_EQ(print(*t.object({t.prop(t.id("a"), t.id("b"), true)})), "{ a: b }");
  // In a pattern the shorthand form also covers a default: key a with value a = 1 prints as a = 1,
  // not as a: a = 1. The null array element is a hole that skips one value.
  Node* pattern = t.object({t.prop(t.id("a"), t.pattern_default(t.id("a"), t.num_raw("1", 1)), true),
                            t.prop(t.id("b"), t.array({nullptr, t.id("c")}, NodeKind::ArrayPattern)),
                            t.spread(t.id("r"), NodeKind::RestElement)},
                           NodeKind::ObjectPattern);
  EXPECT_EQ(print(*t.var(VariableKind::Const, pattern, t.id("v"))), "const { a = 1, b: [, c], ...r } = v;\n");
  // A hole at the end needs a comma of its own, because one trailing comma adds no element: [a,]
  // has length 1, while [a, ,] has length 2. By the same rule the next line expects [,] for a
  // single hole.
  EXPECT_EQ(print(*t.array({t.id("a"), nullptr})), "[a, ,]");
  EXPECT_EQ(print(*t.array({nullptr})), "[,]");
  // Holes before an element need one comma apiece, so two holes and a give length 3.
  EXPECT_EQ(print(*t.array({nullptr, nullptr, t.id("a")})), "[, , a]");
  // Three text pieces surround two expressions, the last piece being empty. The line break is
  // printed as it is, and the sequence needs no parentheses because ${ } already encloses it.
  EXPECT_EQ(print(*t.template_({"a", "b\n", ""}, {t.id("x"), t.seq({t.id("y"), t.id("z")})})), "`a${x}b\n${y, z}`");
}

// Builds import and export forms through small helpers and compares them as one program.
// Declarations that end in a block or class body, such as export function f() {} and export
// default class {}, take no semicolon; the others do.
TEST(PrinterStatements, ModuleDeclarations) {
  TreeBuilder t;
  // An empty specifier list gives the bare import "side-effect" form, with neither braces nor
  // from.
  auto import_of = [&](std::initializer_list<Node*> specifiers, const char* source) {
    auto* n = make<ImportDeclaration>(t.arena);
    n->specifiers = t.list(specifiers);
    n->source = t.str(source);
    return n;
  };
  // Default and namespace specifiers share one type; the kind decides between D and * as ns.
  auto local = [&](NodeKind kind, const char* name) {
    auto* n = make<ImportDefaultSpecifier>(t.arena, kind);
    n->local = t.id(name);
    return n;
  };
  // The imported name may be an identifier or a string. Equal names collapse, so a with a prints
  // as a, while b with c prints as b as c and the string keeps its quotes.
  auto named = [&](Node* imported, const char* name) {
    auto* n = make<ImportSpecifier>(t.arena);
    n->imported = imported;
    n->local = t.id(name);
    return n;
  };
  auto export_spec = [&](Node* local_name, Node* exported) {
    auto* n = make<ExportSpecifier>(t.arena);
    n->local = local_name;
    n->exported = exported;
    return n;
  };
  // With no source this lists local bindings. The b entry is exported under the name default, and
  // the c entry under a string name that is no valid identifier.
  auto* export_list = make<ExportNamedDeclaration>(t.arena);
  export_list->specifiers = t.list({export_spec(t.id("a"), t.id("a")), export_spec(t.id("b"), t.id("default")),
                                    export_spec(t.id("c"), t.str("c-d"))});
  // Setting source turns the same node into a re-export with a from clause.
  auto* reexport = make<ExportNamedDeclaration>(t.arena);
  reexport->specifiers = t.list({export_spec(t.id("x"), t.id("x"))});
  reexport->source = t.str("./x.js");
  // Here the declaration takes the place of the specifier list, and the printer puts export in
  // front of it.
  auto* export_const = make<ExportNamedDeclaration>(t.arena);
  export_const->declaration = t.var(VariableKind::Const, t.id("n"), t.num_raw("1", 1));
  auto* export_function = make<ExportNamedDeclaration>(t.arena);
  export_function->declaration = t.function(NodeKind::FunctionDeclaration, "f");
  auto* star = make<ExportAllDeclaration>(t.arena);
  star->source = t.str("all");
  // The exported name is the one difference from star above: set, it adds as ns; unset, the output
  // is a plain export *.
  auto* star_as = make<ExportAllDeclaration>(t.arena);
  star_as->exported = t.id("ns");
  star_as->source = t.str("all");
  Program* program = t.program({
      import_of({}, "side-effect"),
      import_of({local(NodeKind::ImportDefaultSpecifier, "React")}, "react"),
      import_of({local(NodeKind::ImportDefaultSpecifier, "D"), local(NodeKind::ImportNamespaceSpecifier, "ns")}, "m"),
      import_of({local(NodeKind::ImportDefaultSpecifier, "D"), named(t.id("a"), "a"), named(t.id("b"), "c"),
                 named(t.str("d-e"), "f")},
                "m"),
      export_list,
      reexport,
      export_const,
      export_function,
      star,
      star_as,
      t.export_default(t.class_(NodeKind::ClassDeclaration)),
  });
  EXPECT_EQ(print(*program),
            "import \"side-effect\";\n"
            "import React from \"react\";\n"
            "import D, * as ns from \"m\";\n"
            "import D, { a, b as c, \"d-e\" as f } from \"m\";\n"
            "export { a, b as default, c as \"c-d\" };\n"
            "export { x } from \"./x.js\";\n"
            "export const n = 1;\n"
            "export function f() {}\n"
            "export * from \"all\";\n"
            "export * as ns from \"all\";\n"
            "export default class {}\n");
}

// The shapes the document passes build: generated nodes without raw text or
// positions, a parameter with a default, Object.assign, computed string
// members, a parenthesized conditional inside a string concatenation.
TEST(PrinterStatements, GeneratedMdxModule) {
  TreeBuilder t;
  // Returns a new node on every call, so that no node hangs in the tree at two places.
  auto props = [&] { return t.id("props"); };
  auto spread_props = [&] { return t.spread_attr(props()); };
  // The inner element is self-closing. Parent and child print on one line, since a line break
  // between them would read back as a text child.
  Node* layout = t.jsx("MDXLayout", {spread_props()}, {t.jsx("_createMdxContent", {spread_props()}, {}, true)});
  Node* components = t.call(t.member(t.id("Object"), "assign"),
                            {t.object({t.prop(t.id("h1"), t.str("h1"))}), t.call(t.id("_provideComponents")),
                             t.member(props(), "components")});
  // Key and value differ here, so the pattern prints in full as { wrapper: MDXLayout }.
  Node* wrapper = t.object({t.prop(t.id("wrapper"), t.id("MDXLayout"))}, NodeKind::ObjectPattern);
  // Put together by hand because it holds three declarators, where the var helper used elsewhere
  // in these tests takes a single target and value. They print on one line, separated by commas.
  auto* declaration = make<VariableDeclaration>(t.arena);
  declaration->declaration_kind = VariableKind::Const;
  auto declarator = [&](Node* target, Node* init) {
    auto* d = make<VariableDeclarator>(t.arena);
    d->id = target;
    d->init = init;
    return d;
  };
  declaration->declarations =
      t.list({declarator(t.id("_components"), components),
              declarator(t.id("_component0"), t.index(t.id("_components"), t.str("custom-element"))),
              declarator(wrapper, t.id("_components"))});
  // The body is a single statement, not a block, so it goes indented on the next line without
  // braces.
  Node* check = t.if_(t.unary(UnaryOperator::Not, t.id("Foo")),
                      t.stmt(t.call(t.id("_missingMdxReference"), {t.str("Foo"), t.boolean(true)})));
  Node* create = t.function(NodeKind::FunctionDeclaration, "_createMdxContent", false, false, {props()},
                            t.block({declaration, check, t.return_(t.jsx(t.jsx_member({"_components", "h1"}), {}, {t.text("Hi", "Hi")}))}));
  // The parameter default is an empty object, printed as props = {}. The returned conditional
  // needs no parentheses, unlike the one in the message below.
  Node* content = t.function(
      NodeKind::FunctionDeclaration, "MDXContent", false, false, {t.pattern_default(props(), t.object())},
      t.block({t.return_(t.cond(t.id("MDXLayout"), layout, t.call(t.id("_createMdxContent"), {props()})))}));
  // The additions nest on the left, so the chain prints without parentheses. The conditional is a
  // right operand and needs them: "Expected " + component ? ... would test the joined string,
  // which is true whatever component holds.
  Node* message = t.bin(BinaryOperator::Add,
                        t.bin(BinaryOperator::Add,
                              t.bin(BinaryOperator::Add,
                                    t.bin(BinaryOperator::Add, t.str("Expected "),
                                          t.cond(t.id("component"), t.str("component"), t.str("object"))),
                                    t.str(" `")),
                              t.id("id")),
                        t.str("` to be defined: you likely forgot to import, pass, or provide it."));
  auto* thrower = make<ThrowStatement>(t.arena);
  thrower->argument = t.new_(t.id("Error"), {message});
  Node* missing = t.function(NodeKind::FunctionDeclaration, "_missingMdxReference", false, false,
                             {t.id("id"), t.id("component")}, t.block({thrower}));
  // Strings come without raw text and are expected in double quotes. Statements print in the order
  // they were given, with the export between the functions.
  EXPECT_EQ(print(*t.program({create, content, t.export_default(t.id("MDXContent")), missing})),
            "function _createMdxContent(props) {\n"
            "    const _components = Object.assign({ h1: \"h1\" }, _provideComponents(), props.components), "
            "_component0 = _components[\"custom-element\"], { wrapper: MDXLayout } = _components;\n"
            "    if (!Foo)\n"
            "        _missingMdxReference(\"Foo\", true);\n"
            "    return <_components.h1>Hi</_components.h1>;\n"
            "}\n"
            "function MDXContent(props = {}) {\n"
            "    return MDXLayout ? <MDXLayout {...props}><_createMdxContent {...props} /></MDXLayout> : "
            "_createMdxContent(props);\n"
            "}\n"
            "export default MDXContent;\n"
            "function _missingMdxReference(id, component) {\n"
            "    throw new Error(\"Expected \" + (component ? \"component\" : \"object\") + \" `\" + id + "
            "\"` to be defined: you likely forgot to import, pass, or provide it.\");\n"
            "}\n");
}

}  // namespace
}  // namespace vellum::ecmascript
