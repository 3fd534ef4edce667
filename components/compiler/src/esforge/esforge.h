// The embedded ECMAScript of a document: the ESM check the Markdown parser
// calls, the parses of import/export blocks and of expressions with their
// positions mapped back to the document, and the printing of the program.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ecmascript/ast.h"
#include "ecmascript/printer.h"
#include "markdown/mdast.h"
#include "markdown/parse.h"
#include "utils/arena.h"
#include "utils/result.h"
#include "utils/stack_guard.h"

namespace vellum::esforge {

// Answers the Markdown parser for the text of an import/export block collected
// so far; usable as markdown::ParseSettings::esm_check.
markdown::EsmCheckSignal check_esm(std::string_view text);
// The same check with a compilation's stack guard.
markdown::EsmCheck esm_check_with(const StackGuard& stack);

// The module items of one import/export block, with spans that are document
// offsets plus 1. Errors are placed at document offsets.
Result<std::vector<ecmascript::Node*>> parse_esm_block(Arena& arena, std::string_view value,
                                                       std::span<const markdown::Stop> stops,
                                                       const StackGuard& stack = StackGuard());

enum class FragmentKind : std::uint8_t {
  ContentExpression,  // {...} in the content
  SpreadAttribute,    // {...x} in a JSX tag
  AttributeValue,     // b={c} in a JSX tag
};

// One expression with document spans; null for a content expression that
// holds only whitespace and comments. Errors are placed at document offsets.
Result<ecmascript::Node*> parse_expression_fragment(Arena& arena, std::string_view value, FragmentKind kind,
                                                    std::span<const markdown::Stop> stops,
                                                    const StackGuard& stack = StackGuard());

// How long the code of a document of `text_size` bytes is likely to be:
// Markdown prints to about one and a half times its length, a page dense
// with inline markup to five times and more.
constexpr std::size_t expected_code_size(std::size_t text_size) { return 6 * text_size; }

// Prints the module as the `code` text, invalid UTF-8 replaced by U+FFFD.
// Comments are never printed, and the printer reads no span, so the module is
// left as it is. Fails only when the tree nests deeper than the printer follows.
Result<std::string> serialize_program(const ecmascript::Program& module, std::span<const ecmascript::Comment> comments,
                                      const StackGuard& stack = StackGuard());

// The same text into `out` (a MappedText made for it, which then takes the
// pages the compilation has already written). Where the printed text is not
// valid UTF-8, the mended text is put in `mended` instead and `out` is left
// empty.
Status serialize_program(const ecmascript::Program& module, MappedText& out, std::string& mended,
                         const StackGuard& stack = StackGuard());

// The same text, printed with the spans in place to note where each printed
// node came from (the printer does not read spans otherwise, so the text is
// the same). No places are given when making the text valid UTF-8 moved it.
Result<std::string> serialize_program_with_places(const ecmascript::Program& module,
                                                  std::vector<ecmascript::PrintedPlace>& places,
                                                  const StackGuard& stack = StackGuard());

// --- pieces shared with the tests

// The document offset of a fragment offset through the stops: the last stop at
// or before it decides; none before it gives no offset.
std::optional<std::uint32_t> map_through_stops(std::span<const markdown::Stop> stops, std::uint32_t offset);

// Accepts whitespace and comments from offset `start` to the end of the value;
// otherwise the first problem, placed within the value.
std::optional<Diagnostic> scan_trailing_text(std::string_view value, std::size_t start);

// Rule P: shifts every span of the tree left by the prefix length, emptying
// spans that start or end inside the prefix. Rule D: maps every span through
// the stops, emptying spans with an edge that has no document offset. Both set
// context to 0.
void shift_spans(ecmascript::Node* root, std::uint32_t prefix);
void map_spans_to_document(ecmascript::Node* root, std::span<const markdown::Stop> stops);

// Replaces invalid UTF-8 sequences by U+FFFD.
std::string to_valid_utf8(std::string text);

}  // namespace vellum::esforge
