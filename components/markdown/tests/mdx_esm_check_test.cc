// The ESM check that mdparse --mdx hands to the parser: the ECMAScript parse
// of a block and the signal its first problem becomes.
#include <gtest/gtest.h>

#include <string>

#include "esm_check.h"

namespace vellum::markdown {
namespace {

TEST(EsmCheck, SignalsFollowFromTheFirstProblemAndWhereItEnds) {
  using Kind = EsmCheckSignal::Kind;
  const std::string statement = "Unexpected statement in code: only import/exports are supported";
  struct Case {
    const char* text;
    Kind kind;
    std::size_t offset;       // Error only
    std::string message;      // exact, or a prefix when prefix_only
    bool prefix_only = false;
  };
  const Case cases[] = {
      {"export const a = 1", Kind::Valid, 0, ""},
      {"import a, {b as c} from 'd'\nexport * from 'e'\nexport default function f() {}", Kind::Valid, 0, ""},
      {"export const b = <b>bold</b>", Kind::Valid, 0, ""},
      // Another block of the document may declare what this one exports.
      {"export {a as default}", Kind::Valid, 0, ""},
      // The statement reaches the end of the text: more lines might still make it valid.
      {"export const a = 1\na = 2", Kind::EndOfInput, 0, statement},
      {"export const a = 1\na = 2\nexport const c = 3", Kind::Error, 19, statement},
      {"function f() {}\nexport {f}", Kind::Error, 0, statement},
      {"export const a = {", Kind::EndOfInput, 0, "Could not parse esm with esforge: ", true},
      {"export type A = string", Kind::Error, 7, "Could not parse esm with esforge: ", true},
      // A recoverable (early) error counts as a failure too.
      {"import {a} from 'b'\nimport {a} from 'c'\n", Kind::Error, 28, "Could not parse esm with esforge: ", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EsmCheckSignal signal = check_esm(c.text);
    EXPECT_EQ(signal.kind, c.kind) << signal.message;
    if (c.kind == Kind::Error) EXPECT_EQ(signal.offset, c.offset);
    if (c.prefix_only) {
      EXPECT_EQ(signal.message.rfind(c.message, 0), 0u) << signal.message;
      EXPECT_GT(signal.message.size(), c.message.size());
    } else {
      EXPECT_EQ(signal.message, c.message);
    }
  }
}

TEST(EsmCheck, ProblemSpansAreOffsetsIntoTheText) {
  EsmProblem problem = find_esm_problem("import a from 'a'\nlet x = 1;\nexport {x}");
  ASSERT_TRUE(problem.found);
  EXPECT_EQ(problem.start, 18u);
  EXPECT_EQ(problem.end, 28u);
  EXPECT_FALSE(find_esm_problem("").found);
}

}  // namespace
}  // namespace vellum::markdown
