// Markdown documents parsed with the compilation's settings, converted to the
// HTML tree and written: what the html result shows before the HTML-tree
// passes change anything.
#include <gtest/gtest.h>

#include <string>

#include "lib/parse_settings.h"
#include "markdown/parse.h"
#include "mdast_util_to_hast/mdast_util_to_hast.h"
#include "plugin_html/plugin_html.h"

namespace vellum {
namespace {

// Runs the three stages in order: parse, convert, write. The path matters only for the parse
// settings it selects.
std::string html_of(std::string_view document, std::string_view path = "doc.md") {
  // Both trees are made with this arena, so it has to last until plugin_html returns. The result
  // is a std::string of its own and outlives it.
  Arena arena;
  Result<markdown::Node*> tree = markdown::parse(document, parse_settings_for(path), arena);
  // A failure comes back as text, so the comparison in the test fails with the message in view,
  // and value() is not called on a failed result.
  if (!tree.ok()) return "parse error: " + tree.error().message;
  Result<hast::Node*> converted = mdast_util_to_hast(*tree.value(), arena);
  if (!converted.ok()) return "conversion error: " + converted.error().message;
  return plugin_html(*converted.value());
}

// The writer adds no line breaks, so those between blocks in the expected strings come from texts
// in the converted tree. Escapes show where a value was decoded: in prose &lt; is parsed to < and
// written as &lt; again, while in a code block &amp; stays literal and becomes &amp;amp;. Likewise
// %22 in the link is already in the tree, since the writer itself would turn a quote into &quot;,
// as it does in the title.
TEST(PluginHtmlPipeline, Documents) {
  struct Case {
    const char* name;
    const char* document;
    std::string expected;
  } cases[] = {
      {"empty document", "", ""},
      {"paragraphs and a heading", "# Title\n\nHello *you*.\n", "<h1>Title</h1>\n<p>Hello <em>you</em>.</p>"},
      {"code block: class dropped, meta empty, markup escaped",
       "```html title=\"a\"\n<div class=\"x\">&amp;</div>\n```\n",
       "<pre><code meta=\"\">&lt;div class=\"x\"&gt;&amp;amp;&lt;/div&gt;\n</code></pre>"},
      {"escaped less-than from the source stays text", "a \\<b> &lt;i&gt; & c\n",
       "<p>a &lt;b&gt; &lt;i&gt; &amp; c</p>"},
      {"raw HTML is dropped", "<script>alert(1)</script>\n\ntext <b>bold</b>\n", "<p>text bold</p>"},
      {"link href escaped once, title quote escaped",
       "[a](/q?x=1&y=\"2\" \"say \\\"hi\\\"\")\n",
       "<p><a href=\"/q?x=1&amp;y=%222%22\" title=\"say &quot;hi&quot;\">a</a></p>"},
      {"image and hard break", "![alt *x*](i.png)  \nnext\n",
       "<p><img src=\"i.png\" alt=\"alt x\"></img><br></br>\nnext</p>"},
      {"task list", "- [x] done\n- [ ] open\n",
       "<ul>\n<li><input type=\"checkbox\" checked=\"true\" disabled=\"true\"></input> done</li>\n"
       "<li><input type=\"checkbox\" checked=\"false\" disabled=\"true\"></input> open</li>\n</ul>"},
      {"table with alignment", "| a | b |\n|--:|---|\n| 1 | 2 |\n",
       "<table>\n<thead>\n<tr>\n<th align=\"right\">a</th>\n<th>b</th>\n</tr>\n</thead>\n<tbody>\n<tr>\n"
       "<td align=\"right\">1</td>\n<td>2</td>\n</tr>\n</tbody>\n</table>"},
      {"footnote with its section", "A[^1].\n\n[^1]: Note.\n",
       "<p>A<sup><a href=\"#fn-1\" id=\"fnref-1\" dataFootnoteRef=\"true\" ariaDescribedBy=\"footnote-label\">1</a></sup>.</p>\n"
       "<section dataFootnotes=\"true\"><h2 id=\"footnote-label\">Footnotes</h2>\n<ol>\n<li id=\"fn-1\">\n<p>Note. "
       "<a href=\"#fnref-1\" dataFootnoteBackref=\"true\" ariaLabel=\"Back to content\">\xE2\x86\xA9</a></p>\n</li>\n</ol>\n"
       "</section>\n"},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, and the trace names the case that failed.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(html_of(c.document), c.expected);
  }
}

}  // namespace
}  // namespace vellum
