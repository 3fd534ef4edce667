#include "compiler/compile.h"

#include <gtest/gtest.h>

namespace vellum {
namespace {

TEST(CompileDocument, EveryFieldIsSetForAnEmptyDocument) {
  for (const char* path : {"a.md", "a.mdx", ""}) {
    SCOPED_TRACE(path);
    testing::internal::CaptureStderr();
    Result<CompileResult> compiled = compile_document("", path, false, "/docs");
    ASSERT_TRUE(compiled.ok());
    const CompileResult& r = compiled.value();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(r.links.empty());
    EXPECT_TRUE(r.toc.empty());
    EXPECT_TRUE(r.languages.empty());
    EXPECT_EQ(r.title, "");
    EXPECT_EQ(r.frontmatter, "{}");
  }
}

TEST(CompileDocument, HostileBytesNeverFailTheCall) {
  static const char kBytes[] = "# a\0b\n\xFF\xFE\r\n> > > x";
  std::string text(kBytes, sizeof kBytes - 1);
  testing::internal::CaptureStderr();
  Result<CompileResult> r = compile_document(text, "a.md", true, "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->frontmatter, "{}");
}

}  // namespace
}  // namespace vellum
