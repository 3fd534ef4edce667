/*
 * Checks how embedded JavaScript is parsed and how positions in it are carried back to the
 * Markdown document. Text is cut out of a document together with stops, which pair an offset in
 * the text with an offset in the document. The parse functions return nodes or a Diagnostic, both
 * already placed through those stops, and LineIndex turns a Diagnostic into line and column. Node
 * spans are one-based, with 0 for no position, while Diagnostic offsets are zero-based. The later
 * tests cover the span helpers, program printing, UTF-8 repair and inputs meant to strain the
 * parser.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecmascript/printer.h"
#include "ecmascript/testing/builder.h"
#include "esforge/esforge.h"
#include "markdown/line_index.h"
#include "unicode/unicode.h"

namespace vellum::esforge {
namespace {

namespace es = vellum::ecmascript;
using markdown::Stop;
using Kind = markdown::EsmCheckSignal::Kind;

// A document with one embedded text: the value and where its bytes came from.
struct Fixture {
  std::string document;
  std::string value;
  // Each stop is {offset in value, document offset}. A position is mapped through the last stop at
  // or before it: with {4, 9}, value offset 6 lands on document offset 11.
  std::vector<Stop> stops;
};

// A failure as the driver prints it: placed by the document's line index.
std::string placed(std::string_view document, const Diagnostic& problem) {
  return markdown::LineIndex(document).placed_message(problem);
}

// The value sits in the document as one run starting at `at`.
Fixture embedded(std::string document, std::size_t at, std::size_t length) {
  // The value is one unbroken slice, so a single stop at value offset 0 places all of it.
  Fixture f{document, document.substr(at, length), {{0, static_cast<std::uint32_t>(at)}}};
  return f;
}

TEST(EsmCheck, SignalsValidErrorAndEndOfInput) {
  // Error means the text is wrong whatever follows, while EndOfInput means that more text could
  // still repair it. That is why "a = 2" gives EndOfInput as the last statement but Error at 19
  // once another statement follows: the first line takes 18 bytes plus its newline.
  struct Case {
    const char* text;
    Kind kind;
    std::size_t offset;  // Error only
    const char* message_start;
  } cases[] = {
      {"export const a = 1", Kind::Valid, 0, ""},
      {"import a from 'a'\nexport * from 'b'", Kind::Valid, 0, ""},
      {"export const b = <b>bold</b>", Kind::Valid, 0, ""},
      {"export {a as default, b}", Kind::Valid, 0, ""},  // declared in another block of the document
      // A statement that ends the text could still become something else.
      {"export const a = 1\na = 2", Kind::EndOfInput, 0, "Unexpected statement in code: only import/exports are supported"},
      {"export const a = 1\na = 2\nexport const c = 3", Kind::Error, 19,
       "Unexpected statement in code: only import/exports are supported"},
      {"export const a = {", Kind::EndOfInput, 0, "Could not parse esm with esforge: "},
      {"export type A = string", Kind::Error, 7, "Could not parse esm with esforge: "},
      {"export const a = 1\nexport const a = 2\n", Kind::Error, 32, "Could not parse esm with esforge: "},
      {"function f() {}\nexport {f}", Kind::Error, 0, "Unexpected statement in code: only import/exports are supported"},
      {"import {a} from 'b'\nimport {a} from 'c'\n", Kind::Error, 28, "Could not parse esm with esforge: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    markdown::EsmCheckSignal signal = check_esm(c.text);
    EXPECT_EQ(signal.kind, c.kind) << signal.problem.message;
    // rfind with position 0 tests for a prefix. The parser's own wording after the prefix is left
    // open, and an empty message_start matches any message.
    EXPECT_EQ(signal.problem.message.rfind(c.message_start, 0), 0u) << signal.problem.message;
    // For the other two kinds the offset in the table is only a filler and is not compared.
    if (c.kind == Kind::Error) {
      EXPECT_EQ(signal.problem.offset, c.offset);
    }
  }
}

// The block starts at document offset 6, after "# Hi" and two newlines, and is 18 bytes long. As
// spans are one-based, it runs from 6 + 1 = 7 to 24 + 1 = 25.
TEST(ParseEsmBlock, GivesItemsWithDocumentSpans) {
  Fixture f = embedded("# Hi\n\nexport const a = 1\n\nimport b from 'b'", 6, 18);
  Arena arena;
  Result<std::vector<es::Node*>> items = parse_esm_block(arena, f.value, f.stops);
  ASSERT_TRUE(items.ok()) << items.error().message;
  ASSERT_EQ(items->size(), 1u);
  es::Node* item = items->front();
  EXPECT_EQ(item->kind, es::NodeKind::ExportNamedDeclaration);
  EXPECT_EQ(item->span.start, 7u);  // document offset 6, plus 1
  EXPECT_EQ(item->span.end, 25u);
  // Inner nodes move too: the identifier a is at document offset 19.
  auto* declaration = es::as<es::VariableDeclaration>(es::as<es::ExportNamedDeclaration>(item)->declaration);
  es::Node* id = es::as<es::VariableDeclarator>(declaration->declarations[0])->id;
  // The identifier is at offset 13 of the value, so 6 + 13 + 1 = 20.
  EXPECT_EQ(id->span.start, 20u);
  EXPECT_EQ(id->span.end, 21u);
  EXPECT_EQ(id->span.context, 0u);
}

TEST(ParseEsmBlock, PlacesErrorsInTheDocument) {
  struct Case {
    const char* what;
    Fixture fixture;
    const char* message;
  } cases[] = {
      {"statement on the second line", embedded("x\n\nexport const a = 1\na = 2\n", 3, 24),
       "4:1: Unexpected statement in code: only import/exports are supported"},
      {"offset before the first stop", Fixture{"abc export const a = 1\na", "export const a = 1\na", {{20, 24}}},
       "0:0: Unexpected statement in code: only import/exports are supported"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Arena arena;
    Result<std::vector<es::Node*>> items = parse_esm_block(arena, c.fixture.value, c.fixture.stops);
    ASSERT_FALSE(items.ok());
    EXPECT_EQ(placed(c.fixture.document, items.error()), c.message);
  }
  // The whole statement is the problem's range.
  Fixture statement = embedded("x\n\nexport const a = 1\na = 2\n", 3, 24);
  Arena arena;
  Result<std::vector<es::Node*>> items = parse_esm_block(arena, statement.value, statement.stops);
  ASSERT_FALSE(items.ok());
  EXPECT_EQ(items.error().offset, 22u);
  // The length covers "a = 2" and not just its first character.
  EXPECT_EQ(items.error().length, 5u);

  Fixture typescript = embedded("export type A = string", 0, 22);
  Result<std::vector<es::Node*>> failed = parse_esm_block(arena, typescript.value, typescript.stops);
  ASSERT_FALSE(failed.ok());
  std::string message = placed(typescript.document, failed.error());
  // The word "type" is at offset 7, hence column 8.
  EXPECT_EQ(message.rfind("1:8: Could not parse esm with esforge: ", 0), 0u) << message;
}

// A content expression may be empty apart from whitespace and comments. That is a success with a
// null node, so callers have to test the pointer as well as ok().
TEST(ParseExpression, WhitespaceAndCommentsAloneGiveNothing) {
  for (const char* value : {"", " ", "/* note */", "// note\n", " \t\r\n\f", "/**/ // x\n /* y */"}) {
    SCOPED_TRACE(value);
    Arena arena;
    Result<es::Node*> expression = parse_expression_fragment(arena, value, FragmentKind::ContentExpression, {});
    ASSERT_TRUE(expression.ok()) << expression.error().message;
    EXPECT_EQ(expression.value(), nullptr);
  }
}

// The opening brace moves everything by one and columns count from 1, so a problem at value offset
// n is reported at column n + 2. In "1 2" the second number is at offset 2, giving 1:4. An
// unclosed comment is reported at the end of the value: 9 bytes, giving 1:11.
TEST(ParseExpression, ReportsWhatFollowsTheExpression) {
  // Each value sits in "{" value "}" at the start of the document.
  struct Case {
    const char* value;
    const char* message;  // empty: the expression parses, printed as `printed`
    const char* printed;
  } cases[] = {
      {"1 2", "1:4: Could not parse expression with esforge: Unexpected content after expression", ""},
      {"a // note", "1:11: Could not parse expression with esforge: Unexpected unclosed line comment, expected line ending: `\\n`", ""},
      {"a /* note", "1:11: Could not parse expression with esforge: Unexpected unclosed multiline comment, expected closing: `*/`", ""},
      {"a;", "1:3: Could not parse expression with esforge: Unexpected content after expression", ""},
      {"a /* note */", "", "a"},
      {"a // note\n", "", "a"},
      {"(a) ", "", "(a)"},  // the span of a parenthesized expression covers its parentheses
      {"a, b", "", "a, b"},
      {"<b>x</b>", "", "<b>x</b>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::string document = std::string("{") + c.value + "}";
    Fixture f = embedded(document, 1, std::string_view(c.value).size());
    Arena arena;
    Result<es::Node*> expression = parse_expression_fragment(arena, f.value, FragmentKind::ContentExpression, f.stops);
    // An empty message marks a case that must parse.
    if (*c.message) {
      ASSERT_FALSE(expression.ok());
      EXPECT_EQ(placed(f.document, expression.error()), c.message);
    } else {
      ASSERT_TRUE(expression.ok()) << expression.error().message;
      // Checked before the dereference below, because a null node also counts as success.
      ASSERT_NE(expression.value(), nullptr);
      EXPECT_EQ(es::print(*expression.value()), c.printed);
    }
  }
}

TEST(ParseExpression, ParserErrorsArePlacedAndPrefixed) {
  Fixture f = embedded("a\n{1 +}", 3, 3);
  Arena arena;
  Result<es::Node*> expression = parse_expression_fragment(arena, f.value, FragmentKind::ContentExpression, f.stops);
  ASSERT_FALSE(expression.ok());
  std::string message = placed(f.document, expression.error());
  EXPECT_EQ(message.rfind("2:5: Could not parse expression with esforge: ", 0), 0u) << message;

  // An empty attribute value is not "nothing": the parser refuses it. Without
  // stops the problem has no place in the document.
  Result<es::Node*> empty = parse_expression_fragment(arena, "", FragmentKind::AttributeValue, {});
  ASSERT_FALSE(empty.ok());
  // With no stops there is nothing to map through, so the error has a message but no place.
  EXPECT_FALSE(empty.error().has_place());
  EXPECT_EQ(empty.error().message.rfind("Could not parse expression with esforge: ", 0), 0u);
}

TEST(ParseExpression, MapsSpansAcrossSeveralStops) {
  // A value that the Markdown parser stitched from two lines of a block quote.
  std::string document = "> {a +\n> b}";
  // The value leaves out the "> " that opens the second line, so one stop is not enough. Value
  // offsets 0 to 3 count from document offset 3, and offset 4, the b, jumps to 9.
  std::vector<Stop> stops = {{0, 3}, {4, 9}};
  std::string value = "a +\nb";
  Arena arena;
  Result<es::Node*> expression = parse_expression_fragment(arena, value, FragmentKind::ContentExpression, stops);
  ASSERT_TRUE(expression.ok()) << expression.error().message;
  ASSERT_EQ(expression.value()->kind, es::NodeKind::BinaryExpression);
  auto* sum = es::as<es::BinaryExpression>(expression.value());
  EXPECT_EQ(sum->left->span.start, 4u);   // a at document offset 3
  EXPECT_EQ(sum->right->span.start, 10u); // b at document offset 9
  EXPECT_EQ(sum->right->span.end, 11u);
  // The sum takes its start from the first stop and its end from the second, so its span also
  // covers the quote marker in between.
  EXPECT_EQ(sum->span.start, 4u);
  EXPECT_EQ(sum->span.end, 11u);

  value = "a +\nb c";
  document = "> {a +\n> b c}";
  Result<es::Node*> failed = parse_expression_fragment(arena, value, FragmentKind::ContentExpression, stops);
  ASSERT_FALSE(failed.ok());
  EXPECT_EQ(placed(document, failed.error()),
            "2:5: Could not parse expression with esforge: Unexpected content after expression");
}

// The stop begins at value offset 4, exactly where bb starts. The a before it gets the empty span
// 0 to 0, while bb maps to 20 and 22, or 21 and 23 one-based.
TEST(ParseExpression, PositionsBeforeTheFirstStopAreEmpty) {
  Arena arena;
  std::vector<Stop> stops = {{4, 20}};
  Result<es::Node*> expression = parse_expression_fragment(arena, "a + bb", FragmentKind::AttributeValue, stops);
  ASSERT_TRUE(expression.ok());
  auto* sum = es::as<es::BinaryExpression>(expression.value());
  EXPECT_EQ(sum->left->span.start, 0u);
  EXPECT_EQ(sum->left->span.end, 0u);
  EXPECT_EQ(sum->span.start, 0u);  // its start lies before the stop
  EXPECT_EQ(sum->right->span.start, 21u);
  EXPECT_EQ(sum->right->span.end, 23u);
}

// A spread attribute must hold exactly one spread and yields the expression after the dots, not
// the spread itself. Both refusals are placed at the start of the value, document offset 4 or
// column 5, even when the surplus comes later, as in "...a, ...b".
TEST(ParseExpression, SpreadYieldsItsArgumentOrAPlacedError) {
  struct Case {
    const char* document;  // the attribute's braces start at offset 3
    std::size_t length;    // of the value inside them
    const char* result;    // printed argument, or the whole error message
    bool ok;
  } cases[] = {
      {"<x {...props} />", 8, "props", true},
      {"<x {...a.b} />", 6, "a.b", true},
      {"<x {...a, ...b} />", 10,
       "1:5: Unexpected extra content in spread (such as `{...x,y}`): only a single spread is supported (such as `{...x}`)",
       false},
      {"<x {a} />", 1, "1:5: Unexpected prop in spread (such as `{x}`): only a spread is supported (such as `{...x}`)", false},
      {"<x {} />", 0, "1:5: Unexpected prop in spread (such as `{x}`): only a spread is supported (such as `{...x}`)", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    // Offset 4 is the first byte after the opening brace.
    Fixture f = embedded(c.document, 4, c.length);
    Arena arena;
    Result<es::Node*> argument = parse_expression_fragment(arena, f.value, FragmentKind::SpreadAttribute, f.stops);
    if (c.ok) {
      ASSERT_TRUE(argument.ok()) << argument.error().message;
      EXPECT_EQ(es::print(*argument.value()), c.result);
    } else {
      ASSERT_FALSE(argument.ok());
      EXPECT_EQ(placed(f.document, argument.error()), c.result);
    }
  }

  // The argument carries the document position of the word props.
  Fixture f = embedded("<x {...props} />", 4, 8);
  Arena arena;
  Result<es::Node*> argument = parse_expression_fragment(arena, f.value, FragmentKind::SpreadAttribute, f.stops);
  ASSERT_TRUE(argument.ok());
  // The value starts at 4 and its three dots take offsets 4 to 6, so props begins at 7.
  EXPECT_EQ(argument.value()->span.start, 8u);  // document offset 7
  EXPECT_EQ(argument.value()->span.end, 13u);

  // A parser error inside the value is placed relative to the value, not to the prefix.
  Fixture bad = embedded("<x {...a +} />", 4, 6);
  Result<es::Node*> failed = parse_expression_fragment(arena, bad.value, FragmentKind::SpreadAttribute, bad.stops);
  ASSERT_FALSE(failed.ok());
  std::string message = placed(bad.document, failed.error());
  EXPECT_EQ(message.rfind("1:11: Could not parse expression with esforge: ", 0), 0u) << message;
}

TEST(ScanTrailingText, AcceptsOnlyWhitespaceAndComments) {
  struct Case {
    const char* value;
    std::size_t start;
    bool accepted;
    std::size_t offset;
  } cases[] = {
      {"abc", 3, true, 0},   {"abc", 9, true, 0},     {"a  b", 1, false, 3},
      {"a /**/", 1, true, 0}, {"a /*/", 1, false, 5}, {"a //x\r", 1, true, 0},
      {"a //x\rb", 1, false, 6}, {"a /", 1, false, 2}, {"a /*", 1, false, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    std::optional<Diagnostic> problem = scan_trailing_text(c.value, c.start);
    EXPECT_EQ(!problem, c.accepted);
    if (problem) {
      EXPECT_EQ(problem->offset, c.offset);
    }
  }
}

// A prefix of 2 covers the one-based positions 1 and 2. A span that starts there is emptied at
// both ends, even if it ends beyond the prefix, as the object's 2 to 8 does. The identifier at 6
// to 7 moves to 4 to 5, and its context is reset to 0.
TEST(SpanRules, PrefixShiftEmptiesSpansInsideThePrefix) {
  es::testing::TreeBuilder t;
  es::Node* id = t.id("x");
  es::Node* object = t.object({id});
  es::Node* outer = t.paren(object);
  outer->span = {1, 9, 0};
  object->span = {2, 8, 0};
  id->span = {6, 7, 1337};
  shift_spans(outer, 2);
  EXPECT_EQ(outer->span.start, 0u);
  EXPECT_EQ(object->span.end, 0u);
  EXPECT_EQ(id->span.start, 4u);
  EXPECT_EQ(id->span.end, 5u);
  EXPECT_EQ(id->span.context, 0u);
}

// The identifier is reachable as key, as value and as array element. Its start 1 is offset 0,
// which maps to 10 and is stored as 11. A second visit would read 11 as offset 10 and move it on
// to 21.
TEST(SpanRules, SharedNodesAreMovedOnce) {
  es::testing::TreeBuilder t;
  es::Node* id = t.id("a");
  es::Node* property = t.prop(id, id, true);
  es::Node* other = t.array({property, id});  // the same node once more, elsewhere
  id->span = property->span = {1, 2, 0};
  other->span = {1, 3, 0};
  std::vector<Stop> stops = {{0, 10}};
  map_spans_to_document(other, stops);
  EXPECT_EQ(id->span.start, 11u);
  EXPECT_EQ(property->span.start, 11u);
}

TEST(SerializeProgram, PrintsNoCommentsWhereverTheirSpansPoint) {
  es::testing::TreeBuilder t;
  auto* container = es::as<es::JSXExpressionContainer>(t.container(nullptr));
  es::Node* fragment = t.fragment({container});
  es::Node* statement = t.stmt(fragment);
  es::Program* module = t.program({statement});
  // The spans are chosen so that the second comment has exactly the span of the container's empty
  // expression. A printer that placed comments by position would put it between the braces, and
  // the expected output shows that it does not.
  module->span = {1, 40, 0};
  statement->span = container->span = {1, 5, 0};
  container->expression->span = {2, 4, 0};
  fragment->span = {1, 5, 1337};
  std::vector<es::Comment> comments = {
      {es::Comment::Kind::Block, "@jsxRuntime automatic @jsxImportSource react", {}},
      {es::Comment::Kind::Block, "note", {2, 4, 0}},
  };
  Result<std::string> code = serialize_program(*module, comments);
  ASSERT_TRUE(code.ok());
  EXPECT_EQ(code.value(), "<>{}</>;\n");
}

TEST(SerializeProgram, ReplacesInvalidUtf8) {
  // The literal is split after \xFF because a hex escape takes in every hex digit that follows,
  // and b is one.
  EXPECT_EQ(to_valid_utf8("a\xFF" "b"), "a\xEF\xBF\xBD" "b");
  // Each byte of a bad sequence gets its own replacement character, so three bytes give three and
  // the cut-off pair further down gives two.
  EXPECT_EQ(to_valid_utf8("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // a lone surrogate in WTF-8
  // A replacement character already present in the input is valid text and stays as it is.
  EXPECT_EQ(to_valid_utf8("\xC3\xA9 \xEF\xBF\xBD"), "\xC3\xA9 \xEF\xBF\xBD");
  EXPECT_EQ(to_valid_utf8("\xE2\x82"), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Every lead byte with second bytes at the edges of the ranges that make a
// sequence well formed (overlongs, surrogates, past U+10FFFF), complete and
// cut short, before ASCII and at the end: each character kept or each byte
// replaced as the decoder reads them.
TEST(SerializeProgram, KeepsExactlyTheCharactersTheDecoderReads) {
  // Builds the expected text from decode_utf8 alone. The decoder answers U+FFFD both for bad bytes
  // and for a real U+FFFD, so the three source bytes are compared to tell them apart. A bad byte
  // advances by one, so the next byte is tried as a fresh start.
  auto expected_for = [](std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
      std::size_t length = 1;
      if (unicode::decode_utf8(text, i, &length) == unicode::kReplacementCharacter &&
          text.substr(i, 3) != "\xEF\xBF\xBD") {
        out += "\xEF\xBF\xBD";
        i += 1;
        continue;
      }
      out.append(text.substr(i, length));
      i += length;
    }
    return out;
  };
  // The values lie on both sides of each limit. After lead 0xE0, for example, 0x9F would be an
  // overlong form and 0xA0 is the first valid second byte.
  const unsigned char seconds[] = {0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0};
  for (int lead = 0x80; lead <= 0xFF; ++lead) {
    for (unsigned char second : seconds) {
      // Up to two more continuation bytes give sequences of two to four bytes, so each lead is
      // seen too short, complete or too long.
      for (std::size_t continuations = 0; continuations <= 2; ++continuations) {
        std::string sequence{static_cast<char>(lead), static_cast<char>(second)};
        sequence.append(continuations, '\x80');
        // The doubled form puts a new lead byte directly behind a sequence that may be cut short,
        // where a repair could swallow too much.
        for (const std::string& text : {sequence, "a" + sequence + "b", sequence + sequence}) {
          SCOPED_TRACE(::testing::Message() << lead << " " << int(second) << " " << continuations << " " << text.size());
          EXPECT_EQ(to_valid_utf8(text), expected_for(text));
        }
      }
    }
  }
}

}  // namespace
}  // namespace vellum::esforge

namespace vellum::esforge {
namespace {

// What the calls answer is mostly left open: the test passes if they return and if failed
// expressions carry a usable place. The 100000 open brackets would exhaust the stack of a parser
// that recursed without a limit.
TEST(HostileFragments, NeverCrashAndAlwaysAnswer) {
  std::string deep_parens(100000, '(');
  std::string deep_arrays(100000, '[');
  std::string long_chain = "a";
  for (int i = 0; i < 900; ++i) long_chain += ".b";  // deep tree, within the parser's bounds
  std::string long_sum = "1";
  for (int i = 0; i < 900; ++i) long_sum += "+1";
  const std::string values[] = {
      std::string("a\0b", 3), "\xFF\xFE", "'unterminated", "`${", "/*", "<a><b>", "...", "})({",
      deep_parens, deep_arrays, long_chain, long_sum, std::string(1 << 20, ' ') + "x",
  };
  // Mapping 0 to 0 makes the value its own document, so error offsets can be compared with its
  // size.
  std::vector<markdown::Stop> stops = {{0, 0}};
  for (const std::string& value : values) {
    // Shortened, since some values are a megabyte long.
    SCOPED_TRACE(value.substr(0, 20));
    Arena arena;
    (void)check_esm(value);
    (void)parse_esm_block(arena, value, stops);
    for (FragmentKind kind :
         {FragmentKind::ContentExpression, FragmentKind::SpreadAttribute, FragmentKind::AttributeValue}) {
      Result<ecmascript::Node*> expression = parse_expression_fragment(arena, value, kind, stops);
      if (!expression.ok()) {
        // Placed inside the value (the document here), or at its end.
        const Diagnostic& problem = expression.error();
        ASSERT_TRUE(problem.has_place()) << problem.message;
        EXPECT_LE(problem.offset, value.size() + 2) << problem.message;
      }
    }
  }
}

}  // namespace
}  // namespace vellum::esforge
