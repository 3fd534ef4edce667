/*
 * Runs the document pass on small programs and compares the printed module with the expected code.
 * Each test assembles a program from ESM blocks and an optional content expression, hands it to
 * the pass with a set of options, then checks the module body, the comments or the error. The pass
 * turns the content into a function, turns a default export into the layout, and adds the runtime
 * comment and, for the classic runtime, an import. The line index made from the document's text
 * turns error offsets into lines and columns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecmascript/printer.h"
#include "ecmascript/testing/builder.h"
#include "esforge/esforge.h"
#include "mdx_plugin_recma_document/mdx_plugin_recma_document.h"

namespace vellum {
namespace {

namespace es = vellum::ecmascript;

// A program as the HTML-tree conversion builds it: the ESM blocks found at the
// given places of the document, then the content (a JSX text) when given.
struct Document {
  std::string text;
  std::vector<std::string> blocks;  // each found verbatim in `text`
  std::string content;              // empty: no content statement
};

// Keep a Built in place and pass it by reference: arena refers to the tree member of this same
// object, and the program's nodes are allocated there.
struct Built {
  es::testing::TreeBuilder tree;
  Arena& arena = tree.arena;
  std::unique_ptr<markdown::LineIndex> index;
  EsProgram program;
};

// Returns void because the ASSERT macros need it. A failed assertion leaves only this function,
// not the calling test.
void build(Built& b, const Document& d) {
  b.index = std::make_unique<markdown::LineIndex>(d.text);
  b.program.module = b.tree.program({});
  b.program.path = "doc.mdx";
  for (const std::string& block : d.blocks) {
    // Takes the first occurrence, so a block whose text also appears earlier in the document would
    // get the earlier place.
    std::size_t at = d.text.find(block);
    ASSERT_NE(at, std::string::npos) << block;
    // One stop is enough because a block is an unbroken piece of the document: its offset 0 maps
    // to where it was found. In the first refusal case the second block starts at offset 32, which
    // is reported as 3:1.
    markdown::Stop stop{0, static_cast<std::uint32_t>(at)};
    Result<std::vector<es::Node*>> items =
        esforge::parse_esm_block(b.arena, b.arena.copy(block), std::span(&stop, 1));
    ASSERT_TRUE(items.ok()) << items.error().message;
    for (es::Node* item : items.value()) b.program.module->body.push_back(b.arena, item);
  }
  // Without content no statement is added, and the pass then makes a content function that returns
  // null.
  if (!d.content.empty()) {
    Result<es::Node*> content = esforge::parse_expression_fragment(
        b.arena, b.arena.copy(d.content), esforge::FragmentKind::ContentExpression, {});
    ASSERT_TRUE(content.ok()) << content.error().message;
    // The content goes in as an expression statement after all ESM items.
    b.program.module->body.push_back(b.arena, b.tree.stmt(content.value()));
  }
}

// Sets the classic options along with the automatic runtime. Only the import source reaches the
// comment, and no React import appears in the expected code.
DocumentOptions pipeline_options() {
  DocumentOptions options;
  options.pragma = "React.createElement";
  options.pragma_fragment = "React.Fragment";
  options.pragma_import_source = "react";
  options.jsx_import_source = "react";
  options.jsx_runtime = JsxRuntime::Automatic;
  return options;
}

// With no layout in the document, the choice between wrapping and calling the content function
// directly stays in the generated code.
const char* const kContentFunctionsWithoutLayout =
    "function MDXContent(props = {}) {\n"
    "    return MDXLayout ? <MDXLayout {...props}><_createMdxContent {...props} /></MDXLayout> : "
    "_createMdxContent(props);\n"
    "}\n"
    "export default MDXContent;\n";
// With a layout the module itself declares or imports MDXLayout, so the wrapping is unconditional.
const char* const kContentFunctionsWithLayout =
    "function MDXContent(props = {}) {\n"
    "    return <MDXLayout {...props}><_createMdxContent {...props} /></MDXLayout>;\n"
    "}\n"
    "export default MDXContent;\n";

// The content function alone; the expected module is this text followed by one of the two
// constants above, with any ESM before it.
std::string create(const char* returned) {
  return std::string("function _createMdxContent(props) {\n    return ") + returned + ";\n}\n";
}

// A fragment around exactly one element is removed, but one that is empty or holds a text or
// several elements stays. A default export becomes a const MDXLayout in its old place. A re-export
// gives the module no local name, so it is turned into an import instead, and its other specifiers
// keep their own export statement ahead of it. The shorthand {default} and the string name
// 'default' are left as exports, unlike {default as default}.
TEST(RecmaDocument, WrapsContentAndLayouts) {
  struct Case {
    const char* what;
    Document document;
    std::string code;
  } cases[] = {
      {"content only", {"# Hi", {}, "<><h1>{\"Hi\"}</h1></>"}, create("<h1>{\"Hi\"}</h1>") + kContentFunctionsWithoutLayout},
      {"no content", {"", {}, ""}, create("null") + kContentFunctionsWithoutLayout},
      {"fragment around a text stays", {"a", {}, "<>{\"a\"}</>"}, create("<>{\"a\"}</>") + kContentFunctionsWithoutLayout},
      {"fragment around two elements stays",
       {"a", {}, "<><p /><p /></>"},
       create("<><p /><p /></>") + kContentFunctionsWithoutLayout},
      {"an element stays", {"a", {}, "<p />"}, create("<p />") + kContentFunctionsWithoutLayout},
      {"default export of an expression",
       {"export default function Layout() {}\n\nimport a from 'a'\n\n# Hi",
        {"export default function Layout() {}", "import a from 'a'"},
        "<><h1 /></>"},
       "const MDXLayout = function Layout() {};\nimport a from 'a';\n" + create("<h1 />") +
           kContentFunctionsWithLayout},
      {"default export of a class",
       {"export default class A {}", {"export default class A {}"}, "<></>"},
       "const MDXLayout = class A {};\n" + create("<></>") + kContentFunctionsWithLayout},
      {"default export of an arrow",
       {"export default (props) => <main {...props} />", {"export default (props) => <main {...props} />"}, ""},
       "const MDXLayout = (props) => <main {...props} />;\n" + create("null") + kContentFunctionsWithLayout},
      {"local specifier as default",
       {"import a from 'a'\nexport {a as default}", {"import a from 'a'\nexport {a as default}"}, ""},
       "import a from 'a';\nconst MDXLayout = a;\n" + create("null") + kContentFunctionsWithLayout},
      {"specifier whose name another block imports",
       {"import a from 'a'\n\nexport {a as default}", {"import a from 'a'", "export {a as default}"}, ""},
       "import a from 'a';\nconst MDXLayout = a;\n" + create("null") + kContentFunctionsWithLayout},
      {"re-exported layout next to other specifiers",
       {"export {a as default, b} from './x'", {"export {a as default, b} from './x'"}, ""},
       "export { b } from './x';\nimport { a as MDXLayout } from './x';\n" + create("null") +
           kContentFunctionsWithLayout},
      {"default re-exported as default",
       {"export {default as default} from './x'", {"export {default as default} from './x'"}, ""},
       "import { default as MDXLayout } from './x';\n" + create("null") + kContentFunctionsWithLayout},
      {"re-export of the name default passes through",
       {"export {default} from './x'", {"export {default} from './x'"}, ""},
       "export { default } from './x';\n" + create("null") + kContentFunctionsWithoutLayout},
      {"string names never count",
       {"export {'default'} from './x'", {"export {'default'} from './x'"}, ""},
       "export { 'default' } from './x';\n" + create("null") + kContentFunctionsWithoutLayout},
      {"other exports pass through",
       {"export const a = 1\nexport * from 'b'\nexport * as c from 'c'",
        {"export const a = 1\nexport * from 'b'\nexport * as c from 'c'"},
        ""},
       "export const a = 1;\nexport * from 'b';\nexport * as c from 'c';\n" + create("null") +
           kContentFunctionsWithoutLayout},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b;
    build(b, c.document);
    Status status = mdx_plugin_recma_document(b.arena, b.program, pipeline_options(), b.index.get());
    ASSERT_TRUE(status.ok()) << status.error().message;
    EXPECT_EQ(es::print(*b.program.module), c.code);
    // Asserted first because front() on an empty list is undefined.
    ASSERT_FALSE(b.program.comments.empty());
    EXPECT_EQ(b.program.comments.front().text, "@jsxRuntime automatic @jsxImportSource react");
  }
}

// The order of the two exports does not matter: the later one is refused and the earlier one is
// named as previous. For a specifier the place is that of its local name, so in "export {a as
// default}" it is column 9, and the range 2:9-2:10 covers just the "a".
TEST(RecmaDocument, RefusesASecondLayout) {
  struct Case {
    const char* what;
    Document document;
    const char* message;
  } cases[] = {
      {"two default exports",
       {"export default function A() {}\n\nexport default 1", {"export default function A() {}", "export default 1"}, ""},
       "3:1: Cannot specify multiple layouts (previous: 1:1-1:31)"},
      {"default export then specifier",
       {"export default 1\n\nimport a from 'a'\nexport {a as default}",
        {"export default 1", "import a from 'a'\nexport {a as default}"},
        ""},
       "4:9: Cannot specify multiple layouts (previous: 1:1-1:17)"},
      {"specifier then default export",
       {"import a from 'a'\nexport {a as default}\n\nexport default 1",
        {"import a from 'a'\nexport {a as default}", "export default 1"},
        ""},
       "4:1: Cannot specify multiple layouts (previous: 2:9-2:10)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b;
    build(b, c.document);
    Status status = mdx_plugin_recma_document(b.arena, b.program, pipeline_options(), b.index.get());
    ASSERT_FALSE(status.ok());
    // The error carries an offset; the index turns it into the line and column at the front of the
    // message.
    EXPECT_EQ(b.index->placed_message(status.error()), c.message);
    // A refused document leaves no statements behind, so a caller cannot go on with a half-changed
    // module.
    EXPECT_TRUE(b.program.module->body.empty());
    ASSERT_EQ(b.program.comments.size(), 1u);  // the pragma stays
  }

  // Two specifiers of one statement (the parser refuses the duplicate, so the
  // second is renamed by hand) and no line index for the pass: the previous
  // layout's position prints as 0:0.
  Built b;
  build(b, {"import a from 'a'\nexport {a as default, a as b}", {"import a from 'a'\nexport {a as default, a as b}"}, ""});
  // The single block yields two statements, the import and then the export, so the export is at
  // index 1.
  auto* named = es::as<es::ExportNamedDeclaration>(b.program.module->body[1]);
  es::as<es::Identifier>(es::as<es::ExportSpecifier>(named->specifiers[1])->exported)->name = "default";
  Status status = mdx_plugin_recma_document(b.arena, b.program, pipeline_options(), nullptr);
  ASSERT_FALSE(status.ok());
  // Column 23 is the second "a": the first specifier starts at column 9 and its comma is at column
  // 21.
  EXPECT_EQ(b.index->placed_message(status.error()), "2:23: Cannot specify multiple layouts (previous: 0:0)");
}

TEST(RecmaDocument, RuntimeDecidesTheCommentAndTheImport) {
  struct Case {
    const char* what;
    DocumentOptions options;
    const char* comment;  // null: no comment
    const char* first_line;
  } cases[] = {
      {"classic defaults", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, JsxRuntime::Classic},
       "@jsxRuntime classic @jsx React.createElement @jsxFrag React.Fragment", "import React from \"react\";"},
      {"classic pragma without a dot", {"h", "Fragment", "preact", std::nullopt, JsxRuntime::Classic},
       "@jsxRuntime classic @jsx h @jsxFrag Fragment", "import h from \"preact\";"},
      {"classic dotted pragma", {"preact.h", std::nullopt, "preact", std::nullopt, JsxRuntime::Classic},
       "@jsxRuntime classic @jsx preact.h @jsxFrag React.Fragment", "import preact from \"preact\";"},
      {"automatic import source", {std::nullopt, std::nullopt, std::nullopt, "solid-js", JsxRuntime::Automatic},
       "@jsxRuntime automatic @jsxImportSource solid-js", "function _createMdxContent(props) {"},
      {"no runtime", {}, nullptr, "function _createMdxContent(props) {"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Built b;
    build(b, {"", {}, ""});
    // A comment already present shows that the runtime comment is put in front of the others and
    // does not replace them.
    b.program.comments.push_back(es::Comment{es::Comment::Kind::Block, "existing", {}});
    Status status = mdx_plugin_recma_document(b.arena, b.program, c.options, b.index.get());
    ASSERT_TRUE(status.ok());
    std::string code = es::print(*b.program.module);
    // Compares just the first line, which is enough to tell an import from the content function
    // when the program starts out empty.
    EXPECT_EQ(code.substr(0, code.find('\n')), c.first_line);
    if (c.comment) {
      ASSERT_EQ(b.program.comments.size(), 2u);
      EXPECT_EQ(b.program.comments[0].text, c.comment);
      EXPECT_EQ(b.program.comments[0].span.start, 0u);
      EXPECT_EQ(b.program.comments[1].text, "existing");
    } else {
      EXPECT_EQ(b.program.comments.size(), 1u);
    }
  }
}

}  // namespace
}  // namespace vellum
