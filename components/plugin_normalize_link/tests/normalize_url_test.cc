/*
 * Checks link normalization through tables of URLs and the site paths expected for them. Most
 * tables go through a shared runner that calls normalize_url, which builds a normalizer for each
 * row; one test keeps a single UrlNormalizer for all its rows. The tables are split by where the
 * document lies: below the root, where a URL can climb out, and outside it.
 */
#include <gtest/gtest.h>

#include <string>

#include "plugin_normalize_link/plugin_normalize_link.h"

namespace vellum {
namespace {

// One table row. The views point at string literals, so they stay valid for the whole run.
struct Case {
  std::string_view root, filepath, url, expected;
  // Compared only with zero, because normalize_url reports a climb as a bool; rows that leave it
  // out expect no climb.
  int warnings = 0;
};

// Walks the half-open range [begin, end). The EXPECT checks don't stop the loop, so one run shows
// every failing row, and the trace names its filepath and URL.
void run_cases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->filepath) + " : " + std::string(c->url));
    testing::internal::CaptureStdout();
    // Must start false for each row: normalize_url only ever sets it to true and never clears it.
    bool above_root = false;
    std::string got = normalize_url(c->url, c->root, c->filepath, &above_root);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // the caller reports; nothing is printed
    EXPECT_EQ(got, c->expected);
    EXPECT_EQ(above_root, c->warnings > 0);
  }
}

TEST(NormalizeUrl, InsideTheRoot) {
  constexpr std::string_view kRoot = "/docs", kFile = "/docs/guide/intro.md";
  // With this file the base directory is "guide", so "./setup.md" becomes "/guide/setup", while
  // "setup.md" without a leading dot is taken from the root.
  const Case cases[] = {
      {kRoot, kFile, "./setup.md", "/guide/setup"},
      {kRoot, kFile, "../index.mdx", "/index"},
      {kRoot, kFile, "setup.md", "/setup"},
      {kRoot, kFile, "/api/list.md", "/api/list"},
      {kRoot, kFile, "//cdn/x.js", "/cdn/x.js"},
      {kRoot, kFile, "https://example.com/a.md", "https://example.com/a.md"},
      {kRoot, kFile, "http://example.com/a\\b.md", "http://example.com/a\\b.md"},
      {kRoot, kFile, "mailto:a@b.md", "mailto:a@b.md"},
      {kRoot, kFile, "tel:123", "tel:123"},
      {kRoot, kFile, "javascript:void(0)", "javascript:void(0)"},
      {kRoot, kFile, "#top", "#top"},
      {kRoot, kFile, "HTTPS://example.com/a.md", "/HTTPS://example.com/a"},
      {kRoot, kFile, "", "/"},
      {kRoot, kFile, "./logo.png", "./logo.png"},
      {kRoot, kFile, ".\\img\\Logo.PNG", ".\\img\\Logo.PNG"},  // image: not even backslashes change
      {kRoot, kFile, "logo.png", "/logo.png"},
      {kRoot, kFile, "./intro.md#usage", "/guide/intro#usage"},
      {kRoot, kFile, "./a/./b.md", "/guide/a/b"},
      {kRoot, kFile, "./../x.md", "/guide/.x"},  // every "./" goes, also the one inside "../"
      {kRoot, kFile, "./UPPER.MD", "/guide/UPPER.MD"},
      {kRoot, kFile, "./a.md/b.md", "/guide/a/b"},
      {kRoot, kFile, "./notes.md#a.b", "/guide/notes#a.b"},
      {kRoot, kFile, "./v1.2/readme", "/guide/v1.2/readme"},
      {kRoot, kFile, "./my.md/index", "/guide/my.md/index"},  // the last "." is in a directory name
      {kRoot, kFile, "./pics.png/x.md", "/guide/pics.png/x"},
      {kRoot, kFile, "./", "/guide/"},
      {kRoot, kFile, "../", "/"},
      {kRoot, kFile, "..", "/guide/.."},
      {kRoot, kFile, "guide\\a.md", "/guide/a"},
      {kRoot, kFile, "../../x.md", "/x", 1},
      {"/docs/", kFile, "./setup.md", "/guide/setup"},
      {"/docs", "/docs//guide/./intro.md", "./setup.md", "/guide/setup"},
      {"", "guide/intro.md", "./a.md", "/guide/a"},
      {"", "/docs/intro.md", "./a.md", "/docs/a"},
      {"/docs", "/docs", "./a.md", "/a"},  // the document is the root itself: empty base
  };
  run_cases(std::begin(cases), std::end(cases));
}

TEST(NormalizeUrl, ClimbingAboveTheRootWarnsOnceAndKeepsTheRest) {
  constexpr std::string_view kRoot = "/docs", kFile = "/docs/intro.md";
  // The climb loop stops at the first "../" that has no parent and leaves later ones in place. For
  // "../../x.md" the base is already empty, so one "../" is dropped and "/../x" remains.
  const Case cases[] = {
      {kRoot, kFile, "../x.md", "/x", 1},
      {kRoot, kFile, "../../x.md", "/../x", 1},
      {kRoot, kFile, "./../x.md", "/.x", 0},
      {kRoot, kFile, "../logo.png", "../logo.png", 0},
      {kRoot, "/docs", "../a.md", "/a", 1},
      {"", "/intro.md", "../../a.md", "/../a", 1},
  };
  run_cases(std::begin(cases), std::end(cases));
}

// One normalizer serves every link of a page: nothing of one URL carries
// over to the next (a climb, a removed extension).
TEST(NormalizeUrl, OneNormalizerForManyUrls) {
  const UrlNormalizer page("/docs", "/docs/guide/intro.md");
  // Root and filepath stay empty because the loop below reads only the URL, the expected path and
  // the warning count.
  const Case cases[] = {
      {"", "", "../../../x.md", "/../x", 1},
      {"", "", "./setup.md", "/guide/setup"},
      {"", "", "../index.mdx", "/index"},
      {"", "", "./a/./b.md", "/guide/a/b"},
      {"", "", "./setup.md", "/guide/setup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.url));
    bool above_root = false;
    EXPECT_EQ(page.normalize(c.url, &above_root), c.expected);
    EXPECT_EQ(above_root, c.warnings > 0);
  }
}

TEST(NormalizeUrl, OutsideTheRootOnlyBackslashesChange) {
  // A document outside the root has no base directory, so normalize returns before extensions are
  // removed or "../" is counted; hence ".md" stays and no row expects a warning.
  const Case cases[] = {
      {"/docs", "/other/a.md", "..\\x\\y.md", "../x/y.md"},
      {"/docs", "/other/a.md", "./a.md", "./a.md"},
      {"/docs", "/other/a.md", "sub\\b.md", "sub/b.md"},
      {"/docs", "/docsx/a.md", "./b.md", "./b.md"},  // compared by components, not bytes
      {"/docs", "docs/a.md", "./b.md", "./b.md"},
      {"/docs", "/other/a.md", "#x\\y", "#x\\y"},
  };
  run_cases(std::begin(cases), std::end(cases));
}

}  // namespace
}  // namespace vellum
