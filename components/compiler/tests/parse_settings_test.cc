/*
 * Checks how a document's path turns into parser settings. The ending of the path decides between
 * Markdown and MDX, which switches one group of constructs on and another off, while the remaining
 * flags tested here are equal for both kinds.
 */
#include "compiler/parse_settings.h"

#include <gtest/gtest.h>

namespace vellum {
namespace {

// The match is case-sensitive and needs the dot, so "mdx" and "docs/guide.MDX" are Markdown, while
// ".mdx" alone is MDX.
TEST(ParseSettings, MdxOnlyForPathsEndingInLowerCaseDotMdx) {
  struct Case {
    const char* path;
    bool mdx;
  } cases[] = {
      {"docs/guide.mdx", true}, {".mdx", true},   {"a.mdx", true},         {"docs/guide.md", false},
      {"docs/guide.MDX", false}, {"mdx", false},  {"", false},             {"guide.mdx.md", false},
      {"x.Mdx", false},          {"dir.mdx/a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(is_mdx_path(c.path), c.mdx);
    markdown::ParseSettings s = parse_settings_for(c.path);
    EXPECT_EQ(s.constructs.mdx_jsx_flow, c.mdx);
    EXPECT_EQ(s.constructs.mdx_esm, c.mdx);
    // These three run opposite to the MDX constructs: a path reads either HTML, indented code and
    // autolinks, or JSX and ESM.
    EXPECT_EQ(s.constructs.html_flow, !c.mdx);
    EXPECT_EQ(s.constructs.code_indented, !c.mdx);
    EXPECT_EQ(s.constructs.autolink, !c.mdx);
  }
}

TEST(ParseSettings, ForcedConstructsAndFlagsAreTheSameForBothKinds) {
  for (const char* path : {"a.md", "a.mdx"}) {
    SCOPED_TRACE(path);
    markdown::ParseSettings s = parse_settings_for(path);
    const markdown::Constructs& c = s.constructs;
    EXPECT_TRUE(c.frontmatter);
    EXPECT_TRUE(c.gfm_autolink_literal);
    EXPECT_TRUE(c.gfm_footnote_definition);
    EXPECT_TRUE(c.gfm_label_start_footnote);
    EXPECT_TRUE(c.gfm_strikethrough);
    EXPECT_TRUE(c.gfm_table);
    EXPECT_TRUE(c.gfm_task_list_item);
    EXPECT_FALSE(c.math_flow);
    EXPECT_FALSE(c.math_text);
    EXPECT_FALSE(s.gfm_strikethrough_single_tilde);
    EXPECT_FALSE(s.math_text_single_dollar);
  }
}

}  // namespace
}  // namespace vellum
