// Embedded ECMAScript from real MDX text: the stops the Markdown parser gives
// must land every place and span on the right byte of the document.
#include <gtest/gtest.h>

#include <string>

#include "ecmascript/printer.h"
#include "esforge/esforge.h"
#include "hast_util_to_esforge/hast_util_to_esforge.h"
#include "markdown/line_index.h"
#include "compiler/parse_settings.h"
#include "markdown/parse.h"
#include "mdast_util_to_hast/mdast_util_to_hast.h"

namespace vellum {
namespace {

namespace es = vellum::ecmascript;

// The outcome of a run through all stages. At most one of the two error texts is filled, and the
// program is set only when both are empty.
struct Converted {
  std::string parse_error;
  std::string conversion_error;
  EsProgram program;
};

// Runs parse, hast conversion and module conversion, and returns at the first stage that fails.
// The index must be built from the same text, since it turns the offsets in errors into line and
// column. The arena belongs to the caller because the returned program points to nodes in it.
Converted convert(Arena& arena, const std::string& text, const markdown::LineIndex& index) {
  Converted out;
  markdown::ParseSettings settings = parse_settings_for("doc.mdx");
  // With this check the Markdown parser itself tests ESM blocks, so a bad one shows up in
  // parse_error and not in conversion_error.
  settings.esm_check = esforge::check_esm;
  Result<markdown::Node*> tree = markdown::parse(text, settings, arena);
  if (!tree.ok()) {
    out.parse_error = index.placed_message(tree.error());
    return out;
  }
  Result<hast::Node*> hast = mdast_util_to_hast(*tree.value(), arena);
  if (!hast.ok()) {
    // The prefix tells a failure of this middle stage apart from one of the module conversion,
    // which shares the same field.
    out.conversion_error = "hast: " + index.placed_message(hast.error());
    return out;
  }
  Result<EsProgram> program = hast_util_to_esforge(arena, *hast.value(), "doc.mdx");
  if (!program.ok()) {
    out.conversion_error = index.placed_message(program.error());
    return out;
  }
  out.program = std::move(program.value());
  return out;
}

TEST(HastToEsforgeParsed, ErrorsAreReportedAtTheirDocumentPlace) {
  struct Case {
    const char* document;
    const char* message;
  } cases[] = {
      {"# A\n\n{1 2}\n", "3:4: Could not parse expression with esforge: Unexpected content after expression"},
      {"<x {...a, ...b} />\n",
       "1:5: Unexpected extra content in spread (such as `{...x,y}`): only a single spread is supported (such as "
       "`{...x}`)"},
      {"<x {a} />\n", "1:5: Unexpected prop in spread (such as `{x}`): only a spread is supported (such as `{...x}`)"},
      {"> {a +\n> b c}\n", "2:5: Could not parse expression with esforge: Unexpected content after expression"},
      {"<x y={1 +} />\n", "1:10: Could not parse expression with esforge: "},
      {"a {b // c}\n", "1:10: Could not parse expression with esforge: Unexpected unclosed line comment, expected "
                       "line ending: `\\n`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    Arena arena;
    std::string text = c.document;
    markdown::LineIndex index(text);
    Converted converted = convert(arena, text, index);
    // These documents are valid as far as the Markdown parser is concerned; the problem must be
    // found by the later conversion.
    ASSERT_EQ(converted.parse_error, "");
    // A search with rfind from position 0 can match only at the start, so this is a prefix test.
    // Rows that end after the colon leave the wording of the ECMAScript parser open.
    EXPECT_EQ(converted.conversion_error.rfind(c.message, 0), 0u) << converted.conversion_error;
  }
}

TEST(HastToEsforgeParsed, InvalidEsmFailsTheMarkdownParseThroughTheCheck) {
  struct Case {
    const char* document;
    const char* message;
  } cases[] = {
      {"export const a = 1\na = 2\nexport const c = 3\n\n# Hi\n",
       "2:1: Unexpected statement in code: only import/exports are supported"},
      // A statement that ends the block leaves the check waiting for more
      // lines; at the end of the document the problem is placed there.
      {"export const a = 1\na = 2\n", "3:1: Unexpected statement in code: only import/exports are supported"},
      {"export type A = string\n", "1:8: Could not parse esm with esforge: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    Arena arena;
    std::string text = c.document;
    markdown::LineIndex index(text);
    Converted converted = convert(arena, text, index);
    // Again a prefix test. If the parse wrongly succeeds, parse_error is empty and the comparison
    // fails.
    EXPECT_EQ(converted.parse_error.rfind(c.message, 0), 0u) << converted.parse_error;
  }
}

// Spans count from 1 and their end is exclusive, so a node's text starts at start - 1 and has the
// length end - start. The import statement has 17 bytes and therefore spans 1 to 18.
TEST(HastToEsforgeParsed, SpansPointAtTheDocumentText) {
  std::string text = "import a from 'a'\n\n<x {...props} y={a} />\n";
  Arena arena;
  markdown::LineIndex index(text);
  Converted converted = convert(arena, text, index);
  // Joining both texts checks the two stages at once and prints whichever message there is.
  ASSERT_EQ(converted.parse_error + converted.conversion_error, "");
  es::Program* module = converted.program.module;
  // The import comes first and the content statement second, so the index 1 used below depends on
  // this size.
  ASSERT_EQ(module->body.size(), 2u);
  EXPECT_EQ(text.substr(module->body[0]->span.start - 1, module->body[0]->span.end - module->body[0]->span.start),
            "import a from 'a'");

  auto* fragment = es::as<es::JSXFragment>(es::as<es::ExpressionStatement>(module->body[1])->expression);
  auto* element = es::as<es::JSXElement>(fragment->children[0]);
  EXPECT_EQ(element->span.context, kExplicitJsxContext);
  auto slice = [&](const es::Node* node) {
    return text.substr(node->span.start - 1, node->span.end - node->span.start);
  };
  EXPECT_EQ(slice(element), "<x {...props} y={a} />");
  auto* spread = es::as<es::JSXSpreadAttribute>(element->opening.attributes[0]);
  // The span covers the argument alone: the three dots before it belong to the spread attribute.
  EXPECT_EQ(slice(spread->argument), "props");
  auto* attribute = es::as<es::JSXAttribute>(element->opening.attributes[1]);
  EXPECT_EQ(slice(es::as<es::JSXExpressionContainer>(attribute->value)->expression), "a");
}

}  // namespace
}  // namespace vellum
