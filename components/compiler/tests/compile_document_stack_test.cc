// Deep documents on threads with small stacks: every one ends with a complete
// result (at worst with a "too deep" diagnostic or fallback), never with a
// stack overflow, whatever the frame sizes of the build.
#include <gtest/gtest.h>

#include <string>

#include "compiler/compile.h"
#include "utils/testing/run_on_stack.h"

namespace vellum {
namespace {

std::string repeat(std::string_view piece, int n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (int i = 0; i < n; ++i) out.append(piece);
  return out;
}

TEST(CompileDocumentStack, DeepDocumentsEndCleanlyOnSmallStacks) {
  constexpr int kDeep = 100000;
  // Just inside the fixed nesting counts: the deepest trees the stages accept.
  constexpr int kAtLimit = 990;
  struct Case {
    const char* name;
    std::string value;
    const char* path;
  };
  const Case cases[] = {
      {"block quotes", repeat(">", kDeep) + " x", "a.md"},
      {"lists", repeat("- ", kDeep) + "x", "a.md"},
      {"emphasis", repeat("*", kDeep) + "a" + repeat("*", kDeep), "a.md"},
      {"links", repeat("[", kDeep) + "a" + repeat("](u)", kDeep), "a.md"},
      {"images", repeat("![", kDeep) + "a" + repeat("](u)", kDeep), "a.md"},
      {"block quotes at the limit", repeat("> ", kAtLimit) + "x", "a.md"},
      {"emphasis at the limit", repeat("*a ", kAtLimit) + "x" + repeat(" a*", kAtLimit), "a.md"},
      {"JSX", repeat("<a>", kDeep) + "x" + repeat("</a>", kDeep), "a.mdx"},
      {"JSX at the limit", repeat("<a>", kAtLimit) + "x" + repeat("</a>", kAtLimit), "a.mdx"},
      {"braces", repeat("{", kDeep) + repeat("}", kDeep), "a.mdx"},
      {"parentheses", "{" + repeat("(", kDeep) + "a" + repeat(")", kDeep) + "}", "a.mdx"},
      {"parentheses at the limit", "{" + repeat("(", kAtLimit) + "a" + repeat(")", kAtLimit) + "}", "a.mdx"},
      {"brackets", "export const a = " + repeat("[", kDeep) + repeat("]", kDeep) + "\n", "a.mdx"},
      {"brackets at the limit", "export const a = " + repeat("[", kAtLimit) + repeat("]", kAtLimit) + "\n", "a.mdx"},
      {"arrows", "{" + repeat("() => ", kDeep) + "a}", "a.mdx"},
      {"arrows at the limit", "{" + repeat("() => ", kAtLimit) + "a}", "a.mdx"},
      {"negations at the limit", "{" + repeat("!", kAtLimit) + "a}", "a.mdx"},
      {"JSX in expressions at the limit", "{" + repeat("<a>{", kAtLimit / 2) + "1" + repeat("}</a>", kAtLimit / 2) + "}",
       "a.mdx"},
      {"regular expression groups at the limit", "{/" + repeat("(", kAtLimit) + repeat(")", kAtLimit) + "/}", "a.mdx"},
      {"frontmatter", "---\na: " + repeat("[", kDeep) + "\n---\n", "a.md"},
      {"frontmatter at the limit", "---\na: " + repeat("[", 500) + repeat("]", 500) + "\n---\n", "a.md"},
  };
  // 1 MB: a Node.js worker started with stackSizeMb 1. 256 KB: less than the
  // deepest stages need in any build, so the guard has to stop them.
  for (std::size_t stack_size : {std::size_t(1) << 20, std::size_t(256) << 10}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + " on a stack of " + std::to_string(stack_size >> 10) + " KB");
      bool finished = false;
      ::testing::internal::CaptureStderr();
      ASSERT_TRUE(testing::run_on_stack(stack_size, [&] {
        // Invalid frontmatter fails the call, as it should; any other case succeeds.
        Result<CompileResult> r = compile_document(c.value, c.path, true, "");
        finished = r.ok() || r.error().message.starts_with("Failed to parse yaml");
      }));
      ::testing::internal::GetCapturedStderr();
      EXPECT_TRUE(finished);
    }
  }
}

}  // namespace
}  // namespace vellum
