// The fuzz targets as plain functions: libFuzzer drives them (fuzz_main.cc),
// and the unit test of the regression fixtures runs them on every input that
// once failed, so a finding stays fixed in builds without clang too.
//
// Each target runs one input through a part of the compiler and checks what
// that part promises; it returns a description of the first broken promise,
// or nothing. Crashes, hangs and undefined behaviour are the sanitizers' and
// libFuzzer's to catch.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vellum::fuzz {

// The Markdown parser. The first byte chooses the settings (bit 0: MDX, else
// Markdown); the rest is the document. Checks: the tree nests at most
// kMaxTreeDepth deep; every position lies in the document, in order, inside
// its parent and after its previous sibling, with the line and column of its
// offset; the stops of embedded ECMAScript are in order.
std::optional<std::string> markdown_input(std::string_view input);

// The ECMAScript parser and printer. The first byte chooses the goal (bits 0
// and 1: script, module, expression, module) and bit 2 turns JSX off; the rest
// is the source. Checks: what parses prints to a text that parses again, as
// the same tree.
std::optional<std::string> ecmascript_input(std::string_view input);

// The whole compilation. The first byte holds flags (bit 0: development,
// bit 1: the path gets ".mdx" appended, bit 2: also the tooling report); then
// the file path up to a line feed, the root up to a line feed, and the
// document. Checks: the call fails only for invalid frontmatter; its code
// parses as a module, its frontmatter as JSON; its html holds no script or
// style element; the tooling report gives the same result.
std::optional<std::string> compile_input(std::string_view input);

}  // namespace vellum::fuzz
