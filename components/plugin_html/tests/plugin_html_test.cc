/*
 * Builds HTML trees by hand, writes them with the plugin_html overload that returns a string, and
 * compares the result with the exact markup expected. Two tables cover which nodes and attributes
 * are written and how values are escaped. Generated inputs then aim at the writer's separate
 * paths: values under four bytes, under sixteen and longer, a buffer that grows while a value is
 * being written, and a tree too deep for recursion. Nodes added after a tree is made need the
 * builder's own arena, and each test keeps its builder in scope until the output is compared.
 */
#include "plugin_html/plugin_html.h"

#include <gtest/gtest.h>

#include <string>

#include "hast/testing/builder.h"

namespace vellum {
namespace {

using hast::Node;
using hast::NodeKind;
using hast::PropertyValue;
using hast::testing::TreeBuilder;

// Whole strings are compared, so a stray space or line break fails too. An attribute with a list
// value still gets its name and quotes, hence meta="", while className is skipped before anything
// is written. For MDX elements the walk does not go down to the children, so the paragraph inside
// one vanishes with it. Several cases pass an element or a text rather than a root, as the writer
// accepts any node as its start.
TEST(PluginHtml, WritesElementsAndTexts) {
  TreeBuilder t;
  struct Case {
    const char* name;
    Node* tree;
    std::string expected;
  } cases[] = {
      {"empty root", t.root({}), ""},
      {"paragraph", t.root({t.el("p", {}, {t.text("Hello")})}), "<p>Hello</p>"},
      {"line breaks only where the tree holds them",
       t.root({t.el("p", {}, {t.text("a")}), t.text("\n"), t.el("hr")}), "<p>a</p>\n<hr></hr>"},
      {"void elements still get an end tag",
       t.root({t.el("p", {}, {t.text("a"), t.el("br"), t.text("\n"),
                              t.el("img", {{"src", t.str("/x.png")}, {"alt", t.str("")}})})}),
       "<p>a<br></br>\n<img src=\"/x.png\" alt=\"\"></img></p>"},
      {"class dropped, list-valued meta written empty",
       t.el("pre", {}, {t.el("code", {{"className", t.spaces({"language-js"})}, {"meta", t.spaces({"title=x"})}},
                             {t.text("let a;\n")})}),
       "<pre><code meta=\"\">let a;\n</code></pre>"},
      {"comma-separated list written empty", t.el("td", {{"x", PropertyValue::of_comma_separated(t.arena, {"a", "b"})}}),
       "<td x=\"\"></td>"},
      {"booleans written as true and false",
       t.root({t.el("input", {{"type", t.str("checkbox")}, {"checked", t.boolean(true)}, {"disabled", t.boolean(true)}}),
               t.el("input", {{"type", t.str("checkbox")}, {"checked", t.boolean(false)}, {"disabled", t.boolean(true)}})}),
       "<input type=\"checkbox\" checked=\"true\" disabled=\"true\"></input>"
       "<input type=\"checkbox\" checked=\"false\" disabled=\"true\"></input>"},
      {"names as stored and attributes in tree order",
       t.el("a", {{"href", t.str("https://x.org")}, {"target", t.str("_blank")}, {"rel", t.str("noopener")},
                  {"dataFootnoteRef", t.boolean(true)}, {"aria-hidden", t.str("true")}},
            {t.text("x")}),
       "<a href=\"https://x.org\" target=\"_blank\" rel=\"noopener\" dataFootnoteRef=\"true\" aria-hidden=\"true\">x</a>"},
      {"heading anchor: class dropped, others kept",
       t.el("h2", {{"id", t.str("intro")}},
            {t.el("a", {{"className", t.spaces({"anchor"})}, {"aria-hidden", t.str("true")}, {"href", t.str("#intro")}},
                  {t.text("#")}),
             t.text("Intro")}),
       "<h2 id=\"intro\"><a aria-hidden=\"true\" href=\"#intro\">#</a>Intro</h2>"},
      {"script and style dropped with their content",
       t.root({t.el("script", {}, {t.text("alert(1)")}), t.el("div", {}, {t.el("style", {}, {t.text("p{}")}), t.text("k")})}),
       "<div>k</div>"},
      {"MDX nodes, comments and doctypes contribute nothing, children included",
       t.root({t.jsx(std::nullopt, {}, {t.el("p", {}, {t.text("inside")})}),
               t.esm("import a from 'a'"), t.expr("1+1"),
               t.comment("c"), t.doctype(),
               t.el("p", {}, {t.text("a"), t.expr("x"), t.text("b")})}),
       "<p>ab</p>"},
      {"a lone text node", t.text("x"), "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plugin_html(*c.tree), c.expected);
  }
}

// The last two cases sit on either side of a limit in the writer. Fifteen bytes may be tested as
// two overlapping words, bytes 0 to 7 and 7 to 14, and then go byte by byte because an escape was
// found; sixteen bytes go to the scan for long values. Quotes are escaped in attributes only, so
// the same character is expected in two forms.
TEST(PluginHtml, EscapesTextAndAttributeValues) {
  TreeBuilder t;
  struct Case {
    const char* name;
    Node* tree;
    std::string expected;
  } cases[] = {
      {"markup in a code block stays text",
       t.el("pre", {}, {t.el("code", {}, {t.text("<div class=\"x\">&amp; 'q'</div>\n")})}),
       "<pre><code>&lt;div class=\"x\"&gt;&amp;amp; 'q'&lt;/div&gt;\n</code></pre>"},
      {"script injected through text is inert", t.el("p", {}, {t.text("<script>alert(1)</script>")}),
       "<p>&lt;script&gt;alert(1)&lt;/script&gt;</p>"},
      {"attribute values: the tree holds plain URLs and titles, the markup escapes them",
       t.el("a", {{"href", t.str("/q?a=1&b=%22")}, {"title", t.str("say \"hi\" <b> & 'x'")}}),
       "<a href=\"/q?a=1&amp;b=%22\" title=\"say &quot;hi&quot; &lt;b&gt; &amp; 'x'\"></a>"},
      {"an escape already in a value is text, so it is escaped again",
       t.el("img", {{"alt", t.str("&amp;")}}), "<img alt=\"&amp;amp;\"></img>"},
      {"only escapable characters", t.text("&<>"), "&amp;&lt;&gt;"},
      // Short and long values take different paths: either side of sixteen bytes.
      {"short text: quotes stay", t.text("a\"<b>&\"c"), "a\"&lt;b&gt;&amp;\"c"},
      {"short attribute: quotes escaped", t.el("a", {{"title", t.str("\"&\"")}}), "<a title=\"&quot;&amp;&quot;\"></a>"},
      {"fifteen bytes", t.text("0123456789abc<>"), "0123456789abc&lt;&gt;"},
      {"sixteen bytes", t.text("0123456789abcd<>"), "0123456789abcd&lt;&gt;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plugin_html(*c.tree), c.expected);
  }
}

// Short texts are tested and copied as a few words that overlap, long ones
// by blocks of sixteen, the last of which may overlap the one before: every
// length to past two blocks, with an escapable byte at each place or none.
TEST(PluginHtml, EscapesTextsAtEveryLengthAndPlace) {
  // Sizes 1 to 3, 4 to 7, 8 to 15 and 16 up are loaded or scanned differently, and 40 leaves eight
  // bytes after two blocks of sixteen. Size 0 is left to the empty alt text in the first test.
  for (std::size_t size = 1; size <= 40; ++size) {
    for (std::size_t place = 0; place <= size; ++place) {  // place == size: none
      for (char special : {'&', '<', '>', '"'}) {
        std::string value;
        // The filler bytes all differ, so a byte copied to the wrong place shows up. They run from
        // 97 to at most 136, which meets none of the four special characters but passes 127 from i
        // = 31 on, so bytes that are negative as a signed char are tried as well.
        for (std::size_t i = 0; i < size; ++i) value.push_back(i == place ? special : static_cast<char>('a' + i));
        std::string in_text;
        std::string in_attribute;
        for (char c : value) {
          // The expected text is worked out one byte at a time, independently of the writer's
          // tables and scans. A quote stays as it is here and changes only in the attribute form
          // below.
          in_text += c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
          in_attribute += c == '"' ? "&quot;" : c == '&' ? "&amp;" : c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
        }
        SCOPED_TRACE("size " + std::to_string(size) + ", place " + std::to_string(place) + ", " + special);
        TreeBuilder t;
        // One element carries the value both as title and as text, so each round checks both sets
        // of escapes.
        EXPECT_EQ(plugin_html(*t.el("p", {{"title", t.str(value)}}, {t.text(value)})),
                  "<p title=\"" + in_attribute + "\">" + in_text + "</p>");
      }
    }
  }
}

// Output many times the size the writer starts with, grown in the middle of
// escaping both short and long texts.
TEST(PluginHtml, OutputGrowsWhileEscaping) {
  TreeBuilder t;
  Node* root = t.root({});
  std::string expected;
  for (int i = 0; i < 5000; ++i) {
    // The two texts take different paths: "&<&" has three bytes and is escaped byte by byte, the
    // other has 34 and is scanned in blocks. Growing may move the buffer, so the writer must
    // record its position before each entity and fetch the pointer again after it.
    root->mutable_children().push_back(t.arena, t.text(i % 2 ? "&<&" : "long text with & and < and > in it"));
    expected += i % 2 ? "&amp;&lt;&amp;" : "long text with &amp; and &lt; and &gt; in it";
  }
  // A single value that grows from 40000 to 200000 bytes, more than the 16 KiB the writer adds at
  // a time, so the buffer has to grow several times within this one text.
  std::string many(40000, '&');
  root->mutable_children().push_back(t.arena, t.text(many));
  for (int i = 0; i < 40000; ++i) expected += "&amp;";
  EXPECT_EQ(plugin_html(*root), expected);
}

TEST(PluginHtml, DeepTreesDoNotExhaustTheStack) {
  TreeBuilder t;
  // One call per level would risk exhausting the call stack at this depth. The writer keeps its
  // frames in a vector instead, and the tree is likewise built in a loop.
  constexpr int kDepth = 200000;
  Node* root = t.root({});
  Node* current = root;
  for (int i = 0; i < kDepth; ++i) {
    // Tags alternate so that a wrong closing order is visible. Level 0 is "i" and the innermost,
    // level 199999, is "b".
    Node* child = t.el(i % 2 ? "b" : "i");
    current->mutable_children().push_back(t.arena, child);
    current = child;
  }
  current->mutable_children().push_back(t.arena, t.text("x"));
  std::string html = plugin_html(*root);
  // "<i>" + "</i>" per level, plus the text.
  EXPECT_EQ(html.size(), static_cast<std::size_t>(kDepth) * 7 + 1);
  // The document is checked in pieces: its total length, the two outermost start tags, the turning
  // point and the final end tag.
  EXPECT_EQ(html.substr(0, 6), "<i><b>");
  // The start tags take 3 bytes each, 600000 in all, so the text begins at that offset. The nine
  // bytes from there are the text and the end tags of the two innermost levels, "b" first.
  EXPECT_EQ(html.substr(static_cast<std::size_t>(kDepth) * 3, 9), "x</b></i>");
  EXPECT_EQ(html.substr(html.size() - 4), "</i>");
}

}  // namespace
}  // namespace vellum
