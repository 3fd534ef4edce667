/*
 * Runs whole documents through compile_document and checks what comes back: HTML, generated code,
 * links, toc, title, frontmatter and whatever was written to stderr. Each test asserts ok() before
 * it looks into the result. The inputs are an empty document, documents that repeat a link target,
 * and one with malformed bytes.
 */
#include "compiler/compile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    // Without frontmatter the field still holds an object literal, so it is never an empty string
    // here.
    EXPECT_EQ(r.frontmatter, "{}");
  }
}

TEST(CompileDocument, LinksToOneTargetInARowEachKeepTheirOwnHref) {
  // Links written one after another to one target may share their pairs in
  // the HTML tree; what a pass does to one link must not reach the others:
  // links inside JSX components are not normalized, external ones gain pairs.
  const struct {
    const char* path;
    const char* document;
    const char* html;
    // Substrings that the generated code must contain. The html of the first case leaves Box out,
    // so link b can only be checked here, where it keeps ./x.md while its neighbours became /x.
    std::vector<std::string> in_code;
  } cases[] = {
      {"a.mdx", "[a](./x.md)\n\n<Box>[b](./x.md)</Box> [c](./x.md)",
       "<p><a href=\"/x\">a</a></p>\n<p> <a href=\"/x\">c</a></p>",
       {"href=\"/x\">{\"a\"}", "<Box><_components.a href=\"./x.md\">{\"b\"}", "href=\"/x\">{\"c\"}"}},
      {"a.md",
       "[a](https://e.com) [b](https://e.com) [c](./x.md \"t\") [d](./x.md) [e](./y.md) [f](./x.md) [g](./x.md)",
       "<p><a href=\"https://e.com\" target=\"_blank\" rel=\"noopener noreferrer\">a</a> "
       "<a href=\"https://e.com\" target=\"_blank\" rel=\"noopener noreferrer\">b</a> "
       "<a href=\"/x\" title=\"t\">c</a> <a href=\"/x\">d</a> <a href=\"/y\">e</a> <a href=\"/x\">f</a> "
       "<a href=\"/x\">g</a></p>",
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.document);
    Result<CompileResult> compiled = compile_document(c.document, c.path, false, "");
    ASSERT_TRUE(compiled.ok());
    EXPECT_EQ(compiled.value().html, c.html);
    for (const std::string& part : c.in_code) EXPECT_NE(compiled.value().code.find(part), std::string::npos) << part;
  }
}

TEST(CompileDocument, HostileBytesNeverFailTheCall) {
  static const char kBytes[] = "# a\0b\n\xFF\xFE\r\n> > > x";
  // The length is passed explicitly because the text contains a NUL, at which a plain C string
  // would end. The minus one drops the terminator.
  std::string text(kBytes, sizeof kBytes - 1);
  testing::internal::CaptureStderr();
  Result<CompileResult> r = compile_document(text, "a.md", true, "");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r->frontmatter, "{}");
}

}  // namespace
}  // namespace vellum
