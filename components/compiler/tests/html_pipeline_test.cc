// Markdown documents parsed with the compilation's settings, converted to the
// HTML tree and written: what the html result shows before the HTML-tree
// passes change anything.
#include <gtest/gtest.h>

#include <string>

#include "compiler/parse_settings.h"
#include "markdown/parse.h"
#include "mdast_util_to_hast/mdast_util_to_hast.h"
#include "plugin_html/plugin_html.h"

namespace vellum {
namespace {

// The arena ends with this function, which is fine because the result is a string of its own.
// Errors are returned as text with the name of the stage, so a comparison with expected markup
// fails and shows them.
std::string html_of(std::string_view document, std::string_view path = "doc.md") {
  Arena arena;
  Result<markdown::Node*> tree = markdown::parse(document, parse_settings_for(path), arena);
  if (!tree.ok()) return "parse error: " + tree.error().message;
  Result<hast::Node*> converted = mdast_util_to_hast(*tree.value(), arena);
  if (!converted.ok()) return "conversion error: " + converted.error().message;
  return plugin_html(*converted.value());
}

// Dropped nodes leave the whitespace around them in place. The line feed that separated the import
// from the heading remains at the start, and A {x} b keeps the space on either side of the
// expression, which gives two spaces in a row.
TEST(PluginHtmlPipeline, MdxContributesNothing) {
  // JSX elements (with the text inside them), expressions and ESM leave no
  // markup; the surrounding Markdown is written as usual.
  EXPECT_EQ(html_of("import A from 'a'\n\n# Hi\n\n<Note>text</Note>\n\nA {x} b <B>c</B>.\n\n<Box>\n\n*in*\n\n</Box>\n",
                    "doc.mdx"),
            "\n<h1>Hi</h1>\n\n<p>A  b .</p>\n");
}

// The expected strings pin the serializer's own form, which differs from what a browser would
// write: img, br and input get closing tags, booleans are spelled out as "true" or "false", and
// footnote properties such as dataFootnoteRef keep their camel case. A change to any of these
// affects several rows.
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
      {"link href and title escaped once, by the serializer",
       "[a](/q?x=1&y=\"2\" \"say \\\"hi\\\"\")\n",
       "<p><a href=\"/q?x=1&amp;y=%222%22\" title=\"say &quot;hi&quot;\">a</a></p>"},
      {"image and hard break", "![alt *x*](i.png)  \nnext\n",
       "<p><img src=\"i.png\" alt=\"alt x\"></img><br></br>\nnext</p>"},
      {"ampersands in title and alt", "[a](/u \"a&b\") ![a & c](/i.png \"&lt;\")\n",
       "<p><a href=\"/u\" title=\"a&amp;b\">a</a> <img src=\"/i.png\" alt=\"a &amp; c\" title=\"&lt;\"></img></p>"},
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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(html_of(c.document), c.expected);
  }
}

}  // namespace
}  // namespace vellum

namespace vellum {
namespace {

// Whatever the parser accepts converts without an internal error: references
// have their definitions, tables their rows and cells, footnote calls their
// definitions. Documents are stitched from fragments that exercise exactly
// those seams, from a fixed seed so a failure reproduces.
TEST(PluginHtmlPipeline, ParsedDocumentsAlwaysConvert) {
  using namespace std::string_view_literals;
  // The array holds string_views so that the NUL fragment can keep its one byte through the sv
  // suffix. As a plain literal its length would be found by looking for the first NUL and would be
  // 0.
  const std::string_view fragments[] = {
      "[a]", "[a][]", "[b][a]", "![a]", "[^1]", "[^x]", "[^X]", "[^\xCE\xA3]", "\n\n[a]: /u \"t\"\n\n",
      "\n\n[^1]: note [^x]\n\n", "\n\n[^x]:\n    code\n\n", "\n\n[^\xCF\x83]: sigma\n", "\n\n| a | b |\n|---|:-:|\n",
      "| 1 |\n", "| 1 | 2 | 3 |\n", "\n- [ ] ", "\n- [x] ", "\n1. ", "\n3) ", "\n> ", "\n    ", "\n```js m\n", "\n```\n",
      "*", "**", "~~", "`", "\\", "<b>", "<!-- -->", "&amp;", "&#0;", "\xFF", "\0"sv,
      "text", " ", "\n", "\n\n", "  \n", "\t", "https://x.org/a?b&c", "www.x.org", "a@b.co", "---\n", "***\n", "# h\n",
      "h\n===\n", "[link](</a b> 'q')", "[x](javascript:alert(1))",
  };
  constexpr int kFragments = sizeof(fragments) / sizeof(fragments[0]);
  // The start value must not be zero: shifts and xors of zero give zero, and every document would
  // then be made of the first fragment.
  std::uint64_t seed = 0x9E3779B97F4A7C15u;
  // A xorshift generator. It is written out here because its sequence depends on nothing but the
  // seed and 64-bit arithmetic, so a failing document comes back on every platform.
  auto next = [&] {
    seed ^= seed << 13;
    seed ^= seed >> 7;
    seed ^= seed << 17;
    return seed;
  };
  int parsed = 0;
  for (int doc = 0; doc < 3000; ++doc) {
    std::string text;
    // The remainder is 0 to 39, so a document has 1 to 40 fragments.
    int pieces = 1 + static_cast<int>(next() % 40);
    for (int i = 0; i < pieces; ++i) {
      std::size_t k = next() % kFragments;
      text.append(fragments[k]);
    }
    for (const char* path : {"a.md", "a.mdx"}) {
      Arena arena;
      Result<markdown::Node*> tree = markdown::parse(text, parse_settings_for(path), arena);
      // A document the parser refuses is no failure here, since the claim covers accepted
      // documents. This is more likely for the mdx path, where a stray < or { is syntax.
      if (!tree.ok()) continue;
      ++parsed;
      Result<hast::Node*> converted = mdast_util_to_hast(*tree.value(), arena);
      // PrintToString escapes line feeds and control bytes, so the failing document can be read
      // from the message and copied into a test.
      ASSERT_TRUE(converted.ok()) << path << " " << ::testing::PrintToString(text) << ": " << converted.error().message;
      // The markup is not compared; writing it just has to finish for any tree the conversion
      // gives.
      plugin_html(*converted.value());
    }
  }
  // 3000 documents with two paths make 6000 attempts. More than half must have parsed, or the
  // skipping above could leave the test with little to check.
  EXPECT_GT(parsed, 3000);
}

// These inputs aim at recursion depth and at work that grows faster than the input. There is no
// time limit in the test: a crash, an endless run or a conversion error is what would show.
TEST(PluginHtmlPipeline, HostileDocuments) {
  struct Case {
    const char* name;
    std::string document;
  } cases[] = {
      {"deep block quotes", std::string(100000, '>') + " x\n"},
      {"deep lists on one line", [] {
         std::string s;
         for (int i = 0; i < 50000; ++i) s += "- ";
         return s + "a\n";
       }()},
      {"deep lists by indentation", [] {
         std::string s;
         // Line i is indented by 2 * i spaces, so each item nests in the one before. The
         // indentation adds up to about 2.2 million bytes, which is why this row has fewer levels
         // than the one-line list.
         for (int i = 0; i < 1500; ++i) s += std::string(static_cast<std::size_t>(i) * 2, ' ') + "- [x] a\n";
         return s;
       }()},
      {"deep emphasis", std::string(50000, '*') + "x" + std::string(50000, '*') + "\n"},
      {"many footnotes", [] {
         std::string s;
         // Each call has a definition of its own in the second loop, so 20000 identifiers have to
         // be looked up.
         for (int i = 0; i < 20000; ++i) s += "[^" + std::to_string(i) + "]";
         s += "\n\n";
         for (int i = 0; i < 20000; ++i) s += "[^" + std::to_string(i) + "]: n\n";
         return s;
       }()},
      {"one reference called many times", [] {
         std::string s;
         // The opposite shape of the row above: a single definition whose 20000 calls each need a
         // way back from the footnote.
         for (int i = 0; i < 20000; ++i) s += "[^a]";
         return s + "\n\n[^a]: n\n";
       }()},
      {"wide table", "|" + [] {
         std::string s;
         // The header and the delimiter row have 5000 columns while the body row has one cell, so
         // the missing 4999 are up to the parser and the conversion.
         for (int i = 0; i < 5000; ++i) s += " a |";
         s += "\n|";
         for (int i = 0; i < 5000; ++i) s += "---|";
         return s + "\n| 1 |\n";
       }()},
      {"huge line with NUL and invalid UTF-8", std::string(1 << 20, 'a') + std::string("\0\xFF\xC3", 3) + "<&>\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const char* path : {"a.md", "a.mdx"}) {
      Arena arena;
      Result<markdown::Node*> tree = markdown::parse(c.document, parse_settings_for(path), arena);
      // Refusing such a document with an error is acceptable; once it is accepted, it has to
      // convert.
      if (!tree.ok()) continue;
      Result<hast::Node*> converted = mdast_util_to_hast(*tree.value(), arena);
      ASSERT_TRUE(converted.ok()) << converted.error().message;
      std::string html = plugin_html(*converted.value());
      // Each of these documents has visible text or structure, so an empty result would mean that
      // content was lost.
      EXPECT_FALSE(html.empty());
    }
  }
}

}  // namespace
}  // namespace vellum
