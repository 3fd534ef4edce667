/*
 * Checks the title and entries that plugin_toc makes from hand-built Markdown trees. Each case
 * passes a root to the pass and hands the result to expect_toc or inspects it directly. The
 * expected ids depend on heading order, because one slugger serves the whole page and adds a
 * suffix to repeated texts.
 */
#include "plugin_toc/plugin_toc.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "markdown/testing/builder.h"

namespace vellum {
namespace {

using markdown::Node;
using markdown::NodeType;

// Hand-made trees, so these cases pin the pass and not the parser.
using markdown::testing::TreeBuilder;

// The size is asserted first because the loop indexes out.toc by the expected items. A failed
// ASSERT returns from this helper only, and the calling test goes on.
void expect_toc(const TocOutput& out, std::initializer_list<TocItem> expected) {
  ASSERT_EQ(out.toc.size(), expected.size());
  std::size_t i = 0;
  for (const TocItem& item : expected) {
    SCOPED_TRACE(i);
    EXPECT_EQ(out.toc[i].text, item.text);
    EXPECT_EQ(out.toc[i].id, item.id);
    EXPECT_EQ(out.toc[i].depth, item.depth);
    ++i;
  }
}

TEST(PluginToc, TitleAndRepeatedHeadings) {
  TreeBuilder t;
  TocOutput out = plugin_toc(*t.root({t.heading(1, {t.text("Intro")}), t.heading(2, {t.text("Setup")}),
                                      t.heading(2, {t.text("Setup")}), t.heading(3, {t.text("Details")})}));
  EXPECT_EQ(out.title, "Intro");
  expect_toc(out, {{"Setup", "setup", 2}, {"Setup", "setup-1", 2}, {"Details", "details", 3}});
}

TEST(PluginToc, LastTitleWinsAndDepthOneIsNotListed) {
  TreeBuilder t;
  TocOutput out = plugin_toc(*t.root({t.heading(1, {t.text("A")}), t.heading(1, {t.text("B")})}));
  EXPECT_EQ(out.title, "B");
  EXPECT_TRUE(out.toc.empty());
}

// The marker and the text after it are cut from the heading. Its id never reaches the slugger, so
// the second heading slugs to the same "get-started" without a "-1".
TEST(PluginToc, CustomIdBypassesTheSlugger) {
  TreeBuilder t;
  TocOutput out = plugin_toc(*t.root({t.heading(2, {t.text("Install {#get-started} later")}),
                                      t.heading(2, {t.text("Get Started")})}));
  expect_toc(out, {{"Install", "get-started", 2}, {"Get Started", "get-started", 2}});
}

TEST(PluginToc, MarkersOfCodeStrongAndEmphasisStay) {
  TreeBuilder t;
  Node* using_npm = t.heading(2, {t.text("Using "), t.valued(NodeType::InlineCode, "npm"), t.text(" "),
                                  t.node(NodeType::Strong, {t.text("now")})});
  // Only the emphasis's first child is read. The space in "Hello " survives the end trim because
  // the closing "*" follows it, and cleaning turns it into the "-" of "hello-".
  Node* emphasis = t.heading(2, {t.node(NodeType::Emphasis, {t.text("Hello "), t.valued(NodeType::InlineCode, "x"),
                                                            t.text(" world")})});
  Node* nested = t.heading(2, {t.node(NodeType::Emphasis, {t.node(NodeType::Strong, {t.text("both")})})});
  // Strikethrough adds no text, and the space left after "Title" is trimmed.
  Node* strike = t.heading(2, {t.text("Title "), t.node(NodeType::Delete, {t.text("old")})});
  Node* empty_link = t.heading(2, {t.node(NodeType::Link)});
  TocOutput out = plugin_toc(*t.root({using_npm, emphasis, nested, strike, empty_link}));
  expect_toc(out, {{"Using `npm` **now**", "using-npm-now", 2},
                   {"*Hello *", "hello-", 2},  // only the first child: "Hello " with its space
                   {"***both***", "both", 2},
                   {"Title", "title", 2},
                   {"", "", 2}});
}

// The depth-5 heading takes "deep" without being listed, so the last one gets "deep-1". Had the
// quoted heading been visited, it would be "deep-2".
TEST(PluginToc, UnlistedDepthsStillAdvanceTheSluggerAndNestedHeadingsAreIgnored) {
  TreeBuilder t;
  Node* quoted = t.node(NodeType::Blockquote, {t.heading(2, {t.text("Deep")})});
  TocOutput out = plugin_toc(*t.root({t.heading(5, {t.text("Deep")}), quoted, t.heading(2, {t.text("Deep")})}));
  expect_toc(out, {{"Deep", "deep-1", 2}});
}

TEST(PluginToc, TheLastTextChildDecidesTheCustomId) {
  TreeBuilder t;
  TocOutput out = plugin_toc(*t.root({t.heading(3, {t.text("A {#one}"), t.node(NodeType::Break), t.text("B")})}));
  // The second text has no marker, so its empty id replaces the first.
  expect_toc(out, {{"AB", "ab", 3}});
}

TEST(PluginToc, AnMdxMarkerExpressionGivesTheCustomId) {
  TreeBuilder t;
  // "## Install {#get-started}" in MDX: the braces are an expression, which
  // adds nothing to the text but gives the id, as for the header anchor.
  Node* marker = t.heading(2, {t.text("Install "), t.valued(NodeType::MdxTextExpression, "#get-started")});
  // An expression that is not a marker gives neither text nor id, so the id is slugged from the
  // trimmed "Sum".
  Node* other = t.heading(2, {t.text("Sum "), t.valued(NodeType::MdxTextExpression, "1 + 1")});
  TocOutput out = plugin_toc(*t.root({marker, t.heading(2, {t.text("Get Started")}), other}));
  expect_toc(out, {{"Install", "get-started", 2}, {"Get Started", "get-started", 2}, {"Sum", "sum", 2}});
}

}  // namespace
}  // namespace vellum
