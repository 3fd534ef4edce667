/*
 * Checks the pass that rewrites JSX names in a compiled MDX program, mainly by comparing the
 * printed code with exact expected text. Most tests place hand-made nodes in an MdxTree and call
 * compile, which converts the tree, adds the document functions, runs the rewrite and prints the
 * result. A step that fails returns its message as the string, so it shows up as an ordinary
 * mismatch. Node sources must occur in the document string in reading order, because places are
 * found by searching onward from the last one. The final test builds the program directly and
 * inspects its nodes instead.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ecmascript/parser.h"
#include "esforge_utils/builders.h"
#include "ecmascript/testing/builder.h"
#include "recma_jsx_rewrite_support.h"

namespace vellum {
namespace {

using testing::MdxTree;
using testing::pipeline_rewrite;

// This and the next two constants each end in a newline, so that they can be joined in the order
// the module prints them.
const char* const kProviderImport = "import { useMDXComponents as _provideComponents } from \"@mdx-js/react\";\n";
// The tail of a module with no layout of its own and the provider on. Later arguments of
// Object.assign win, so a wrapper in props.components overrides the provider's.
const char* const kMdxContentWithoutLayout =
    "function MDXContent(props = {}) {\n"
    "    const { wrapper: MDXLayout } = Object.assign({}, _provideComponents(), props.components);\n"
    "    return MDXLayout ? <MDXLayout {...props}><_createMdxContent {...props} /></MDXLayout> : "
    "_createMdxContent(props);\n"
    "}\n"
    "export default MDXContent;\n";
// The form outside development mode, without a place parameter. It is printed last, after the
// default export, which works because function declarations are hoisted.
const char* const kMissingReference =
    "function _missingMdxReference(id, component) {\n"
    "    throw new Error(\"Expected \" + (component ? \"component\" : \"object\") + \" `\" + id + \"` to be defined: you "
    "likely forgot to import, pass, or provide it.\");\n"
    "}\n";

// Tags made from Markdown become members of `_components`. Their string defaults come first in
// Object.assign, so both the provider and the props can replace them.
TEST(RecmaJsxRewrite, MarkdownTagsGoThroughComponents) {
  MdxTree t("# Hi\n\na");
  hast::Node* root = t.root({t.element("h1", "# Hi", {t.text("Hi")}), t.text("\n"), t.element("p", "a", {t.text("a")})});
  EXPECT_EQ(t.compile(root, pipeline_rewrite()),
            std::string(kProviderImport) +
                "function _createMdxContent(props) {\n"
                "    const _components = Object.assign({ h1: \"h1\", p: \"p\" }, _provideComponents(), props.components);\n"
                "    return <><_components.h1>{\"Hi\"}</_components.h1>{\"\\n\"}<_components.p>{\"a\"}</_components.p></>;\n"
                "}\n" +
                kMdxContentWithoutLayout);
}

// Elements of one tag text share their name node (and, when the Markdown made
// them, their closing tag); the author's elements among them keep their names.
TEST(RecmaJsxRewrite, MarkdownAndAuthorElementsOfOneTagKeepTheirOwnNames) {
  MdxTree t("## a\n\n<h2>b</h2>\n\n## c\n\n<h2>d</h2>");
  // Named as an initializer_list because the same nodes are walked twice, by the loop and by root;
  // the backing array lives as long as this variable.
  std::initializer_list<hast::Node*> elements = {
      t.element("h2", "## a", {t.text("a")}), t.jsx("h2", "<h2>b</h2>", {t.text("b")}),
      t.element("h2", "## c", {t.text("c")}), t.jsx("h2", "<h2>d</h2>", {t.text("d")})};
  // Every element gets this one view, so the Markdown and author elements have the same tag text
  // in the same memory, the case in which sharing name nodes could mix them up.
  std::string_view tag = (*elements.begin())->tag_name();
  for (hast::Node* element : elements) {
    // A Markdown element holds its tag name directly, while an author's JSX element holds it in
    // its MDX parts.
    if (element->kind == hast::NodeKind::Element) element->set_tag_name(tag);
    else hast::mdx_parts(t.arena, *element).name = tag;
  }
  // `h2` is listed once although two elements use it. Only a and c go through `_components`; b and
  // d stay plain `h2`.
  EXPECT_EQ(t.compile(t.root(elements), pipeline_rewrite()),
            std::string(kProviderImport) +
                "function _createMdxContent(props) {\n"
                "    const _components = Object.assign({ h2: \"h2\" }, _provideComponents(), props.components);\n"
                "    return <><_components.h2>{\"a\"}</_components.h2><h2>{\"b\"}</h2>"
                "<_components.h2>{\"c\"}</_components.h2><h2>{\"d\"}</h2></>;\n"
                "}\n" +
                kMdxContentWithoutLayout);
}

// A dotted name is looked up by its first part, `a`, and then each prefix is checked from the
// shortest on, so `a.b` is read only once `a` is known to exist. Only the full name is reported as
// a component (true); the prefixes are objects (false). `Foo` is used twice but fetched and
// checked once.
TEST(RecmaJsxRewrite, UndefinedComponentsAreTakenFromComponentsAndChecked) {
  MdxTree t("<Foo />\n\n<a.b.c />\n\n<Foo />");
  hast::Node* root = t.root({t.jsx("Foo", "<Foo />"), t.jsx("a.b.c", "<a.b.c />"), t.jsx("Foo", "<Foo />")});
  // A template for both modes: each %s marks where development mode adds a place argument to the
  // call.
  std::string create =
      "function _createMdxContent(props) {\n"
      "    const { Foo, a } = Object.assign({}, _provideComponents(), props.components);\n"
      "    if (!Foo)\n"
      "        _missingMdxReference(\"Foo\", true%s);\n"
      "    if (!a)\n"
      "        _missingMdxReference(\"a\", false%s);\n"
      "    if (!a.b)\n"
      "        _missingMdxReference(\"a.b\", false%s);\n"
      "    if (!a.b.c)\n"
      "        _missingMdxReference(\"a.b.c\", true%s);\n"
      "    return <><Foo /><a.b.c /><Foo /></>;\n"
      "}\n";
  // Fills the four markers in order: one for `Foo`, then three for `a`, `a.b` and `a.b.c`, which
  // share the place of the one element that names them. Empty strings give the form without
  // places.
  auto with_places = [&](const char* foo, const char* abc) {
    std::string out;
    const char* places[] = {foo, abc, abc, abc};
    std::size_t i = 0;
    for (std::size_t at = 0; at < create.size(); ++at) {
      // compare shortens the range at the end of the string, so testing two characters at the last
      // position is valid.
      if (create.compare(at, 2, "%s") == 0) {
        out += places[i++];
        // Steps over the `s`; the loop's own increment steps over the `%`.
        ++at;
      } else {
        out += create[at];
      }
    }
    return out;
  };

  EXPECT_EQ(t.compile(root, pipeline_rewrite()),
            kProviderImport + with_places("", "") + kMdxContentWithoutLayout + kMissingReference);

  // Development mode adds the first place of each reference and the path.
  MdxTree d("<Foo />\n\n<a.b.c />\n\n<Foo />");
  hast::Node* droot = d.root({d.jsx("Foo", "<Foo />"), d.jsx("a.b.c", "<a.b.c />"), d.jsx("Foo", "<Foo />")});
  // The path is printed into the message as fixed text, taken from compile's default `doc.mdx`.
  // The three escaped bytes are the UTF-8 form of a right single quotation mark; the `s` after
  // them is no hex digit, so it ends the last escape.
  std::string missing_dev =
      "function _missingMdxReference(id, component, place) {\n"
      "    throw new Error(\"Expected \" + (component ? \"component\" : \"object\") + \" `\" + id + \"` to be defined: you "
      "likely forgot to import, pass, or provide it.\" + (place ? \"\\nIt\xE2\x80\x99s referenced in your code at `\" + "
      "place + \"` in `doc.mdx`\" : \"\"));\n"
      "}\n";
  EXPECT_EQ(d.compile(droot, pipeline_rewrite(true)),
            kProviderImport + with_places(", \"1:1-1:8\"", ", \"3:1-3:10\"") + kMdxContentWithoutLayout + missing_dev);

  // Without a path the place ends in a single backtick.
  MdxTree n("<Foo />");
  // An explicit nullopt is needed here, because leaving the argument out would give the default
  // path.
  std::string no_path = n.compile(n.root({n.jsx("Foo", "<Foo />")}), pipeline_rewrite(true), std::nullopt);
  EXPECT_NE(no_path.find("\"\\nIt\xE2\x80\x99s referenced in your code at `\" + place + \"`\" : \"\""), std::string::npos)
      << no_path;
}

// An author's `div` is printed unchanged although it is listed in `_components`. Names with a
// hyphen or colon can't follow a dot, so they are read with brackets into aliases, numbered from 0
// by first use; the second `custom-element` reuses `_component0`. The aliases follow `_components`
// in the declaration because they read from it.
TEST(RecmaJsxRewrite, AuthorElementsKeepTheirNamesAndInvalidNamesGetAliases) {
  MdxTree t("<div />\n\n<custom-element />\n\n<svg:rect />\n\n<custom-element />");
  hast::Node* root = t.root({t.jsx("div", "<div />"), t.jsx("custom-element", "<custom-element />"),
                             t.jsx("svg:rect", "<svg:rect />"), t.jsx("custom-element", "<custom-element />")});
  EXPECT_EQ(t.compile(root, pipeline_rewrite()),
            std::string(kProviderImport) +
                "function _createMdxContent(props) {\n"
                "    const _components = Object.assign({ div: \"div\", \"custom-element\": \"custom-element\", "
                "\"svg:rect\": \"svg:rect\" }, _provideComponents(), props.components), "
                "_component0 = _components[\"custom-element\"], _component1 = _components[\"svg:rect\"];\n"
                "    return <><div /><_component0 /><_component1 /><_component0 /></>;\n"
                "}\n" +
                kMdxContentWithoutLayout);
}

// The top-level item of the code that starts with `from`: its first line and
// the indented lines and the closing line that follow it.
std::string item_at(const std::string& code, std::string_view from) {
  std::size_t a = code.find(from);
  // Returning a marker instead of an empty text makes the failed comparison say which item was not
  // found.
  if (a == std::string::npos) return "<missing " + std::string(from) + ">";
  std::size_t end = code.find('\n', a);
  // A following line belongs to the item if it starts with a space or a closing brace. A one-line
  // item such as `export const x = ...;` therefore ends at once, when the next line starts with a
  // letter.
  while (end != std::string::npos && end + 1 < code.size() && (code[end + 1] == ' ' || code[end + 1] == '}')) {
    bool closing = code[end + 1] == '}';
    end = code.find('\n', end + 1);
    // A brace in the first column closes the item, so nothing after that line may be added.
    if (closing) break;
  }
  // The item keeps its final newline; with no newline left, the rest of the code is returned.
  return code.substr(a, end == std::string::npos ? std::string::npos : end + 1 - a);
}

// Each case shows whether a name counts as defined where it is used. An undefined one is fetched
// and checked at the start of the enclosing top-level function, even when a nested function uses
// it. These functions read from the provider alone, as props.components belongs to the content
// function. Plain tags in them, such as `p`, do go through `_components`, unlike the author's tags
// in the content. Code at module level or in class methods stays as written.
TEST(RecmaJsxRewrite, ScopesDecideWhatIsDefined) {
  struct Case {
    const char* what;
    const char* esm;       // one block before the content
    const char* function;  // the start of the function to look at
    const char* expected;  // its printed text up to the next top-level item
  } cases[] = {
      {"imported component",
       "import {Chart} from './chart'\nexport function T() { return <Chart /> }", "export function T",
       "export function T() {\n    return <Chart />;\n}\n"},
      {"local constant", "export function T() { const Foo = 1; return <Foo /> }", "export function T",
       "export function T() {\n    const Foo = 1;\n    return <Foo />;\n}\n"},
      {"parameter pattern", "export function T({Foo, bar: [Baz], ...Qux}) { return <><Foo /><Baz /><Qux /></> }",
       "export function T", "export function T({ Foo, bar: [Baz], ...Qux }) {\n    return <><Foo /><Baz /><Qux /></>;\n}\n"},
      {"let in an inner block ends with it",
       "export function T() { { let Foo = 1 } return <Foo /> }", "export function T",
       "export function T() {\n    const { Foo } = _provideComponents();\n    if (!Foo)\n"
       "        _missingMdxReference(\"Foo\", true);\n    {\n        let Foo = 1;\n    }\n    return <Foo />;\n}\n"},
      {"var in an inner block belongs to the function",
       "export function T() { { var Foo = 1 } return <Foo /> }", "export function T",
       "export function T() {\n    {\n        var Foo = 1;\n    }\n    return <Foo />;\n}\n"},
      {"catch parameter", "export function T() { try {} catch ({Foo}) { return <Foo /> } }", "export function T",
       "export function T() {\n    try {} catch ({ Foo }) {\n        return <Foo />;\n    }\n}\n"},
      {"for head declaration", "export function T() { for (const Foo of []) { <Foo /> } }", "export function T",
       "export function T() {\n    for (const Foo of []) {\n        <Foo />;\n    }\n}\n"},
      {"defined later in the module is undefined earlier",
       "export function A() { return <B /> }\nexport function B() { return <A /> }", "export function A",
       "export function A() {\n    const { B } = _provideComponents();\n    if (!B)\n"
       "        _missingMdxReference(\"B\", true);\n    return <B />;\n}\n"},
      {"defined earlier is defined", "export function A() { return <B /> }\nexport function B() { return <A /> }",
       "export function B", "export function B() {\n    return <A />;\n}\n"},
      {"arrow expression body gets a block",
       "export const C = () => <p><D /></p>", "export const C",
       "export const C = () => {\n    const _components = Object.assign({ p: \"p\" }, _provideComponents()), { D } = "
       "_components;\n    if (!D)\n        _missingMdxReference(\"D\", true);\n    return <_components.p><D /></_components.p>;\n};\n"},
      {"nested functions record in the top-level function",
       "export function T() { return [1].map(function inner() { return () => <Foo /> }) }", "export function T",
       "export function T() {\n    const { Foo } = _provideComponents();\n    if (!Foo)\n"
       "        _missingMdxReference(\"Foo\", true);\n    return [1].map(function inner() {\n"
       "        return () => <Foo />;\n    });\n}\n"},
      {"elements in attribute values and in expression children are reached",
       "export function T() { return <A render={() => <B x={<C />} />}>{[1].map((k) => <D key={k} />)}</A> }",
       "export function T",
       "export function T() {\n    const { A, B, C, D } = _provideComponents();\n    if (!A)\n"
       "        _missingMdxReference(\"A\", true);\n    if (!B)\n        _missingMdxReference(\"B\", true);\n"
       "    if (!C)\n        _missingMdxReference(\"C\", true);\n    if (!D)\n        _missingMdxReference(\"D\", true);\n"
       "    return <A render={() => <B x={<C />} />}>{[1].map((k) => <D key={k} />)}</A>;\n}\n"},
      {"module level is left alone", "export const x = <Foo><p /></Foo>", "export const x",
       "export const x = <Foo><p /></Foo>;\n"},
      {"methods open no function scope", "export class K { render() { return <Foo /> } }", "export class K",
       "export class K {\n    render() {\n        return <Foo />;\n    }\n}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The blank line ends the ESM block, and the heading gives the content function something to
    // hold.
    std::string document = std::string(c.esm) + "\n\n# Hi";
    MdxTree t(document);
    hast::Node* root = t.root({t.esm(c.esm), t.element("h1", "# Hi", {t.text("Hi")})});
    std::string code = t.compile(root, pipeline_rewrite());
    // Only the chosen item is compared, so the cases don't depend on the rest of the module; the
    // full code is printed on failure.
    EXPECT_EQ(item_at(code, c.function), c.expected) << code;
  }
}

// Without a provider, an exported function has no source for components, so `T` keeps both `p` and
// `Foo` and gets no check. The content function can still use props.components.
TEST(RecmaJsxRewrite, ProviderOffRewritesOnlyTheContentFunctions) {
  MdxTree t("export function T() { return <p><Foo /></p> }\n\n# Hi\n\n<Bar />");
  hast::Node* root = t.root({t.esm("export function T() { return <p><Foo /></p> }"),
                             t.element("h1", "# Hi", {t.text("Hi")}), t.jsx("Bar", "<Bar />")});
  RewriteOptions options;  // no provider
  // The wrapper lookup needs `|| {}` because destructuring undefined throws, whereas Object.assign
  // skips an undefined argument.
  EXPECT_EQ(t.compile(root, options),
            "export function T() {\n"
            "    return <p><Foo /></p>;\n"
            "}\n"
            "function _createMdxContent(props) {\n"
            "    const _components = Object.assign({ h1: \"h1\" }, props.components), { Bar } = _components;\n"
            "    if (!Bar)\n"
            "        _missingMdxReference(\"Bar\", true);\n"
            "    return <><_components.h1>{\"Hi\"}</_components.h1><Bar /></>;\n"
            "}\n"
            "function MDXContent(props = {}) {\n"
            "    const { wrapper: MDXLayout } = props.components || {};\n"
            "    return MDXLayout ? <MDXLayout {...props}><_createMdxContent {...props} /></MDXLayout> : "
            "_createMdxContent(props);\n"
            "}\n"
            "export default MDXContent;\n" +
                std::string(kMissingReference));
}

// An exported default becomes the constant `MDXLayout`, so MDXContent uses it directly and looks
// up no wrapper. The layout's own body is still rewritten, as `main` shows.
TEST(RecmaJsxRewrite, ALayoutLeavesMdxContentAlone) {
  MdxTree t("export default function Layout({children}) { return <main>{children}</main> }\n\nx");
  hast::Node* root = t.root({t.esm("export default function Layout({children}) { return <main>{children}</main> }"),
                             t.element("p", "x", {t.text("x")})});
  std::string code = t.compile(root, pipeline_rewrite());
  EXPECT_EQ(item_at(code, "const MDXLayout"),
            "const MDXLayout = function Layout({ children }) {\n"
            "    const _components = Object.assign({ main: \"main\" }, _provideComponents());\n"
            "    return <_components.main>{children}</_components.main>;\n"
            "};\n");
  EXPECT_EQ(item_at(code, "function MDXContent"),
            "function MDXContent(props = {}) {\n"
            "    return <MDXLayout {...props}><_createMdxContent {...props} /></MDXLayout>;\n"
            "}\n");
  // Nothing needs the check: `MDXLayout` counts as defined, and `main` has a string default.
  EXPECT_EQ(code.find("_missingMdxReference"), std::string::npos);
}

// With no names to look up, the content function gets no declaration at all and the module no
// missing-reference function.
TEST(RecmaJsxRewrite, NoTagsNoReferencesNoProviderImport) {
  MdxTree t("{1}");
  std::string code = t.compile(t.root({t.expression("1")}), RewriteOptions{});
  EXPECT_EQ(code,
            "function _createMdxContent(props) {\n"
            "    return <>{1}</>;\n"
            "}\n"
            "function MDXContent(props = {}) {\n"
            "    const { wrapper: MDXLayout } = props.components || {};\n"
            "    return MDXLayout ? <MDXLayout {...props}><_createMdxContent {...props} /></MDXLayout> : "
            "_createMdxContent(props);\n"
            "}\n"
            "export default MDXContent;\n");
}

// Mixes plain, dotted, hyphenated and namespaced names, functions in an expression and an export,
// and a layout, then parses the printed module to show that it is valid syntax in both modes.
TEST(RecmaJsxRewrite, GeneratedModuleParsesBack) {
  const char* document =
      "import {Chart} from './chart'\n\n# Hi\n\n<Foo>\n<a.b.c />\n<custom-element />\n<svg:rect />\n</Foo>\n\n"
      "{(() => <Inner />)()}\n\nexport const C = () => <D />\n\nexport default function L({children}) { return <main>{children}</main> }";
  for (bool development : {false, true}) {
    SCOPED_TRACE(development);
    MdxTree t(document);
    // Children are built before their parent, so the search for `<Foo>` has already passed it and
    // starts again from the top. The inner `p` borrows that place, having no text of its own in
    // the document; its value tests the printing of a quote, a backtick and a non-ASCII letter.
    hast::Node* root = t.root(
        {t.esm("import {Chart} from './chart'"), t.element("h1", "# Hi", {t.text("Hi")}), t.text("\n"),
         t.jsx("Foo", "<Foo>", {t.jsx("a.b.c", "<a.b.c />"), t.jsx("custom-element", "<custom-element />"),
                                t.jsx("svg:rect", "<svg:rect />"), t.element("p", "<Foo>", {t.text("\u00e9\"`")})}),
         t.expression("(() => <Inner />)()"), t.esm("export const C = () => <D />"),
         t.esm("export default function L({children}) { return <main>{children}</main> }")});
    std::string code = t.compile(root, pipeline_rewrite(development));
    Arena arena;
    ecmascript::ParseOptions options;
    // Import and export declarations are only legal with the module goal.
    options.goal = ecmascript::Goal::Module;
    ecmascript::ParseResult parsed = ecmascript::parse(code, options, arena);
    ASSERT_TRUE(parsed.ok) << parsed.error.message << "\n" << code;
    // A parse can succeed and still report recoverable errors. The message after the check is
    // evaluated only on failure, so front() is never called on an empty list.
    EXPECT_TRUE(parsed.recoverable_errors.empty()) << parsed.recoverable_errors.front().message << "\n" << code;
  }
}

TEST(RecmaJsxRewrite, DeepTreesAreWalkedWithoutRecursion) {
  // 100,000 nested Markdown elements: far deeper than any parse gives, so the
  // walk must not recurse. The printer refuses such depth; the names show the
  // rewrite reached the bottom.
  // (The conversion bounds its own recursion, so the JSX is built directly.)
  ecmascript::testing::TreeBuilder t;
  Arena& arena = t.arena;
  ecmascript::JSXElement* element = t.jsx("Foo", {}, {}, true);
  ecmascript::JSXElement* program_root = element;
  // Starts at 1 because `Foo` is the first level: 99,999 `p` elements around it make 100,000.
  for (int i = 1; i < 100000; ++i) program_root = t.jsx("p", {}, {program_root});
  EsProgram program;
  program.module = t.program({t.stmt(program_root)});
  // Must run before the rewrite, which leaves module-level JSX alone: this pass moves the tree
  // into the content function.
  ASSERT_TRUE(mdx_plugin_recma_document(arena, program, DocumentOptions{}, nullptr).ok());
  mdx_plugin_recma_jsx_rewrite(arena, program, pipeline_rewrite(), nullptr);
  // The outermost `p` now reads `_components.p`. The nodes are changed in place, so the pointers
  // kept from building show the result.
  EXPECT_EQ(program_root->opening.name->kind, ecmascript::NodeKind::JSXMemberExpression);
  EXPECT_EQ(element->opening.name->kind, ecmascript::NodeKind::JSXIdentifier);  // Foo stays
  // The last item is the missing-reference function: Foo was recorded at the bottom.
  auto* last = ecmascript::as<ecmascript::Function>(program.module->body.back());
  // The downcast checks the node's kind only in debug builds, so this relies on the body ending in
  // a function.
  EXPECT_EQ(last->id->name, "_missingMdxReference");
  EXPECT_FALSE(esforge::serialize_program(*program.module, program.comments).ok());
}

}  // namespace
}  // namespace vellum
