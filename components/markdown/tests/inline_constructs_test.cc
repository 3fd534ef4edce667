// Inline constructs where the conformance suites say little: positions mapped
// through stops, the per-construct switches, GFM literals and strikethrough,
// footnote calls, references and definitions.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "inline_test_support.h"

namespace vellum::markdown::testing {
namespace {

// "line:column@offset-line:column@offset", the lines and columns from the document's index.
std::string point_text(const LineIndex& lines, Offset place) {
  // The lookup starts from the stored offset alone. The printed offset is the one the index
  // returns, so a wrong round trip shows up in the text. An offset the index rejects prints the
  // fields of a default Point instead of stopping the test.
  Point p = lines.point(place.offset).value_or(Point{});
  return std::to_string(p.line) + ":" + std::to_string(p.column) + "@" + std::to_string(p.offset);
}
// The end is exclusive: for "*a*" starting at offset 2 the result is "1:3@2-1:6@5", where 5 is one
// past the closing star. Columns count from one and offsets from zero.
std::string position_text(const LineIndex& lines, const Node* n) {
  return point_text(lines, n->position.start) + "-" + point_text(lines, n->position.end);
}

TEST(InlinePositions, MapThroughStopsOfIndentedLines) {
  // Lines are indented in the document; the content has the indentation removed.
  InlineHarness h("  *a*\n   b `c`\n  [d\n e](u)  \n x\\\ny");
  Node* root = h.parse();
  ASSERT_EQ(root->children().size(), 1u);
  const Node* p = root->children()[0];
  // Emphasis, text, code, text, link, break, text, break and the final "y" make nine. The table
  // below lists the first eight, so for "y" only this count is checked.
  ASSERT_EQ(p->children().size(), 9u);
  struct Case {
    NodeType type;
    const char* position;
  } cases[] = {
      {NodeType::Emphasis, "1:3@2-1:6@5"},
      {NodeType::Text, "1:6@5-2:6@11"},       // "\nb "
      {NodeType::InlineCode, "2:6@11-2:9@14"},
      {NodeType::Text, "2:9@14-3:1@15"},      // "\n"
      {NodeType::Link, "3:3@17-4:7@26"},      // spans a line ending
      {NodeType::Break, "4:7@26-5:1@29"},     // two trailing spaces and the line ending
      {NodeType::Text, "5:2@30-5:3@31"},      // "x"
      {NodeType::Break, "5:3@31-6:1@33"},     // backslash form
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p->children()[i]->type, cases[i].type);
    EXPECT_EQ(position_text(h.lines(), p->children()[i]), cases[i].position);
  }
  // Nested nodes go through the same mapping as their parents, so one child of the emphasis and
  // one of the link are checked too.
  const Node* em_text = p->children()[0]->children()[0];
  EXPECT_EQ(position_text(h.lines(), em_text), "1:4@3-1:5@4");
  const Node* link_text = p->children()[4]->children()[0];
  EXPECT_EQ(link_text->value(), "d\ne");
  EXPECT_EQ(position_text(h.lines(), link_text), "3:4@18-4:3@22");
}

TEST(InlinePositions, SeveralNodesPerLineOnConsecutiveIndentedLines) {
  // Each line of the content comes from its own stop: the nodes of the second
  // line take neither the first line's line nor its offsets.
  InlineHarness h("  *a* `b` *c*\n  *d* `e` *f*");
  const Node* p = h.parse()->children()[0];
  const char* expected[] = {
      "1:3@2-1:6@5",   "1:6@5-1:7@6",   "1:7@6-1:10@9",   "1:10@9-1:11@10",  "1:11@10-1:14@13",
      "1:14@13-2:1@14",  // "\n"
      "2:3@16-2:6@19", "2:6@19-2:7@20", "2:7@20-2:10@23", "2:10@23-2:11@24", "2:11@24-2:14@27",
  };
  // Five nodes on each line plus the line ending make eleven. This has to be an assertion that
  // stops the test, because the loop and the index 10 below rely on it.
  ASSERT_EQ(p->children().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(position_text(h.lines(), p->children()[i]), expected[i]);
  }
  EXPECT_EQ(position_text(h.lines(), p->children()[10]->children()[0]), "2:12@25-2:13@26");
}

TEST(InlinePositions, LineEndingsEndAfterCrLf) {
  InlineHarness h("a  \r\nb\\\r\nc\r\nd");
  const Node* p = h.parse()->children()[0];
  ASSERT_EQ(p->children().size(), 5u);
  EXPECT_EQ(position_text(h.lines(), p->children()[1]), "1:2@1-2:1@5");   // trailing-space break
  EXPECT_EQ(position_text(h.lines(), p->children()[3]), "2:2@6-3:1@9");   // backslash break
  EXPECT_EQ(position_text(h.lines(), p->children()[4]), "3:1@9-4:2@13");  // "c\nd"
  // The line ending inside text is normalized to a single "\n". The value is three bytes long
  // while its span, 9 to 13, covers the four source bytes.
  EXPECT_EQ(p->children()[4]->value(), "c\nd");
}

TEST(InlinePositions, TextMergedAcrossEscapesAndReferencesKeepsOneSpan) {
  // The source is ten bytes and the value five, because the backslash disappears and "&amp;"
  // becomes one character. A span worked out from the value's length would end at 5 instead of 10.
  InlineHarness h("a\\*b&amp;c");
  const Node* p = h.parse()->children()[0];
  ASSERT_EQ(p->children().size(), 1u);
  EXPECT_EQ(p->children()[0]->value(), "a*b&c");
  EXPECT_EQ(position_text(h.lines(), p->children()[0]), "1:1@0-1:11@10");
}

TEST(InlinePositions, DefinitionSpansLabelToTitle) {
  // The span starts at the bracket, offset 1, not at the leading space, and ends after the closing
  // quote at 22. The line ending at 22 belongs to neither node, so the paragraph starts at 23. The
  // title keeps its line ending but loses the indentation of its second line.
  InlineHarness h(" [a]:\n  /u\n  'ti\n tle'\nrest");
  Node* root = h.parse();
  ASSERT_GE(root->children().size(), 2u);
  const Node* def = root->children()[0];
  ASSERT_EQ(def->type, NodeType::Definition);
  EXPECT_EQ(def->title().value_or("-"), "ti\ntle");
  EXPECT_EQ(position_text(h.lines(), def), "1:2@1-4:6@22");
  const Node* p = root->children()[1];
  ASSERT_EQ(p->children().size(), 1u);
  EXPECT_EQ(p->children()[0]->value(), "rest");
  EXPECT_EQ(position_text(h.lines(), p->children()[0]), "5:1@23-5:5@27");
}

// One switch with an input that shows its effect. The input must give different dumps on and off,
// otherwise the row proves nothing about the switch.
struct SwitchCase {
  const char* name;
  std::function<void(Constructs&)> turn_off;
  const char* input;
  const char* on;   // dump with the construct on
  const char* off;  // dump with it off
};

// A switch that is off must leave the other constructs working. With character_escape off, "\\*a*"
// gives a literal backslash followed by emphasis. With label_start_image off, "![a](b)" still
// yields a link after the "!".
TEST(InlineSwitches, EachConstructOffLeavesItsSyntaxAsText) {
  const SwitchCase cases[] = {
      {"attention", [](Constructs& c) { c.attention = false; }, "*a* __b__", "em(text\"a\") text\" \" strong(text\"b\")",
       "text\"*a* __b__\""},
      {"autolink", [](Constructs& c) { c.autolink = false; }, "<http://a.b>", "link[http://a.b](text\"http://a.b\")",
       "text\"<http://a.b>\""},  // no literal right after "<"
      {"character_escape", [](Constructs& c) { c.character_escape = false; }, "\\*a*", "text\"*a*\"",
       "text\"\\\" em(text\"a\")"},
      {"character_reference", [](Constructs& c) { c.character_reference = false; }, "&amp;&#35;", "text\"&#\"",
       "text\"&amp;&#35;\""},
      {"code_text", [](Constructs& c) { c.code_text = false; }, "`*a*`", "code\"*a*\"", "text\"`\" em(text\"a\") text\"`\""},
      {"hard_break_escape", [](Constructs& c) { c.hard_break_escape = false; }, "a\\\nb",
       "text\"a\" break text\"b\"", "text\"a\\\nb\""},
      {"hard_break_trailing", [](Constructs& c) { c.hard_break_trailing = false; }, "a   \nb",
       "text\"a\" break text\"b\"", "text\"a\nb\""},
      {"html_text", [](Constructs& c) { c.html_text = false; }, "a <b c=\"d\"> e", "text\"a \" html\"<b c=\"d\">\" text\" e\"",
       "text\"a <b c=\"d\"> e\""},
      {"label_start_image", [](Constructs& c) { c.label_start_image = false; }, "![a](b)",
       "image[b|alt=a]", "text\"!\" link[b](text\"a\")"},
      {"label_start_link", [](Constructs& c) { c.label_start_link = false; }, "[a](b) ![c](d)",
       "link[b](text\"a\") text\" \" image[d|alt=c]", "text\"[a](b) \" image[d|alt=c]"},
      {"label_end", [](Constructs& c) { c.label_end = false; }, "[a](b) ![c](d)",
       "link[b](text\"a\") text\" \" image[d|alt=c]", "text\"[a](b) ![c](d)\""},
      {"gfm_autolink_literal", [](Constructs& c) { c.gfm_autolink_literal = false; }, "www.a.com x@y.org",
       "link[http://www.a.com](text\"www.a.com\") text\" \" link[mailto:x@y.org](text\"x@y.org\")",
       "text\"www.a.com x@y.org\""},
      {"gfm_strikethrough", [](Constructs& c) { c.gfm_strikethrough = false; }, "~~a~~", "del(text\"a\")",
       "text\"~~a~~\""},
      {"gfm_label_start_footnote", [](Constructs& c) { c.gfm_label_start_footnote = false; }, "[^n]",
       "fnref[n|n]", "text\"[^n]\""},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    ParseSettings on = gfm_settings();
    ParseSettings off = gfm_settings();
    // Both settings start out equal and only this call changes one of them, so a difference
    // between the two dumps comes from that switch.
    c.turn_off(off.constructs);
    for (int pass = 0; pass < 2; ++pass) {
      InlineHarness h(c.input, pass == 0 ? on : off);
      // A footnote call needs a known footnote. Without this one "[^n]" would stay text in both
      // passes and the last row's "on" dump would fail.
      h.add_footnote("n");
      Node* root = h.parse();
      std::string out;
      const Node* p = root->children().back();
      for (std::size_t i = 0; i < p->children().size(); ++i) {
        if (i) out += " ";
        dump_into(p->children()[i], out);
      }
      EXPECT_EQ(out, pass == 0 ? c.on : c.off) << (pass == 0 ? "on" : "off");
    }
  }
}

struct DumpCase {
  const char* input;
  const char* expected;
};

// The pair of pointers lets tables of different lengths share one loop. The trace names the input,
// since the line number of a failure is the same for every row.
void expect_dumps(const DumpCase* begin, const DumpCase* end, const ParseSettings& settings) {
  for (const DumpCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->input);
    EXPECT_EQ(dump_inlines(c->input, settings), c->expected);
  }
}

// The setting decides only whether a run of one tilde counts. A run of three is text under both
// values, and an opener and a closer must have the same length, so "~~a~ b~" has no match.
TEST(InlineGfm, StrikethroughWithAndWithoutSingleTilde) {
  const DumpCase double_only[] = {
      {"~~a~~", "del(text\"a\")"},
      {"~a~", "text\"~a~\""},
      {"~~~a~~~", "text\"~~~a~~~\""},
      {"~~a~ b~", "text\"~~a~ b~\""},
      {"~~a **b** c~~", "del(text\"a \" strong(text\"b\") text\" c\")"},
      {"a ~~ b~~", "text\"a ~~ b~~\""},  // an opener followed by whitespace cannot open
  };
  ParseSettings settings = gfm_settings();
  settings.gfm_strikethrough_single_tilde = false;
  expect_dumps(std::begin(double_only), std::end(double_only), settings);
  // "~a~" is the row whose result changes with the setting: it was text in the table above and is
  // a deletion here.
  const DumpCase single[] = {
      {"~a~", "del(text\"a\")"},
      {"~a~~", "text\"~a~~\""},  // lengths must match
      {"~~~a~~~", "text\"~~~a~~~\""},
  };
  settings.gfm_strikethrough_single_tilde = true;
  expect_dumps(std::begin(single), std::end(single), settings);
}

TEST(InlineGfm, AutolinkLiterals) {
  const DumpCase cases[] = {
      {"see www.a.com/x.", "text\"see \" link[http://www.a.com/x](text\"www.a.com/x\") text\".\""},
      {"(https://a.b/c(d))) x", "text\"(\" link[https://a.b/c(d)](text\"https://a.b/c(d)\") text\")) x\""},
      {"www.a.com/q&amp;", "link[http://www.a.com/q](text\"www.a.com/q\") text\"&\""},
      {"www.a.com/q&amp;x", "link[http://www.a.com/q&amp;x](text\"www.a.com/q&amp;x\")"},
      {"www.a_b.c.com", "link[http://www.a_b.c.com](text\"www.a_b.c.com\")"},
      {"www.a.b_c.d", "text\"www.a.b_c.d\""},  // "_" in the last two segments
      {"www.", "text\"www.\""},
      {"xwww.a.com", "text\"xwww.a.com\""},      // must follow whitespace or delimiters
      {"*www.a.com*", "em(link[http://www.a.com](text\"www.a.com\"))"},
      {"http://a.b/a_b_c_", "link[http://a.b/a_b_c](text\"http://a.b/a_b_c\") text\"_\""},
      {"http://localhost:3000", "link[http://localhost:3000](text\"http://localhost:3000\")"},
      {"https://a.b?x!", "link[https://a.b?x](text\"https://a.b?x\") text\"!\""},
      {"a.b-c_d@a.b.", "link[mailto:a.b-c_d@a.b](text\"a.b-c_d@a.b\") text\".\""},
      {"__x__ a_b@c.de", "strong(text\"x\") text\" \" link[mailto:a_b@c.de](text\"a_b@c.de\")"},
      {"mailto:a@b.c/", "link[mailto:a@b.c](text\"mailto:a@b.c\") text\"/\""},
      {"xmpp:a@b.c/r@s.t/u", "link[xmpp:a@b.c/r@s.t](text\"xmpp:a@b.c/r@s.t\") text\"/u\""},
      {"a@b", "text\"a@b\""},
      {"[www.a.com](u)", "link[u](text\"www.a.com\")"},  // no link inside a link
      {"[see https://a.b/c](u) www.d.e]", "link[u](text\"see https://a.b/c\") text\" \" link[http://www.d.e]](text\"www.d.e]\")"},
      {"[a www.b.com]x", "text\"[a \" link[http://www.b.com](text\"www.b.com\") text\"]x\""},
      {"`www.a.com`", "code\"www.a.com\""},
  };
  expect_dumps(std::begin(cases), std::end(cases), gfm_settings());
}

// A long leaf is written out in parts, wherever no bracket is open and no
// opener waits for its closer; the tree must be the one a single pass at the
// leaf's end gives: text joined across the parts, an opener before them closed
// after them, a literal email taking back its "_" runs, positions on every line.
TEST(InlineLongLeaves, AreWrittenOutInPartsWithTheTreeOfOnePass) {
  // Each unit makes about twenty items, so a few hundred cross many parts. The
  // parts end before a bracket or a code span outside the strong: the bracket
  // of "[no]" stays text and joins the text before it.
  const std::string unit = "**s [l](x) `c` s** [no] _a_@x.io ![i *j*](y)\n";
  // The unit's final line ending is absent here because it becomes text between two units, or
  // joins the tail after the last one. The description "i *j*" appears as the plain alt text "i
  // j".
  const std::string unit_dump =
      "strong(text\"s \" link[x](text\"l\") text\" \" code\"c\" text\" s\") text\" [no] \" "
      "link[mailto:_a_@x.io](text\"_a_@x.io\") text\" \" image[y|alt=i j]";
  constexpr std::size_t kUnits = 300;
  struct Case {
    const char* head;
    const char* tail;
    const char* head_dump;  // before the first unit's dump
    const char* tail_dump;  // after the last unit's dump
    bool wrapped;           // the units' dumps are inside one node opened by head
  } cases[] = {
      {"", "end", "", " text\"\nend\"", false},
      {"*a ", "b*", "em(text\"a \" ", " text\"\nb\")", true},
      {"_a ", "[open", "text\"_a \" ", " text\"\n[open\"", false},  // never closed: text
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head);
    std::string document = c.head;
    for (std::size_t i = 0; i < kUnits; ++i) document += unit;
    document += c.tail;
    // The head's dump ends in a space, so the first unit needs no separator. The other 299 units
    // each get the text node of the line ending before them, and the last line ending is already
    // part of the tail's dump.
    std::string expected = c.head_dump;
    for (std::size_t i = 0; i < kUnits; ++i) {
      if (i > 0) expected += " text\"\n\" ";
      expected += unit_dump;
    }
    expected += c.tail_dump;
    InlineHarness h(document);
    Node* root = h.parse();
    ASSERT_EQ(root->children().size(), 1u);
    const Node* p = root->children()[0];
    std::string dump;
    for (std::size_t i = 0; i < p->children().size(); ++i) {
      if (i) dump += " ";
      dump_into(p->children()[i], dump);
    }
    EXPECT_EQ(dump, expected);
    // Every unit's inline link, on its own line at the same column.
    const Node* units = c.wrapped ? p->children()[0] : p;
    // Counts the units found so far, so it gives both the line (seen + 1) and the number of whole
    // units that lie before the current one.
    std::size_t seen = 0;
    const std::size_t link_column = unit.find('[') + 1;
    for (const Node* strong : units->children()) {
      if (strong->type != NodeType::Strong) continue;
      // Child 0 is the text "s " and child 1 the link.
      const Node* link = strong->children()[1];
      std::size_t line = seen + 1, column = link_column + (seen == 0 ? std::strlen(c.head) : 0);
      std::size_t offset = std::strlen(c.head) + seen * unit.size() + link_column - 1;
      EXPECT_EQ(position_text(h.lines(), link), std::to_string(line) + ":" + std::to_string(column) + "@" + std::to_string(offset) +
                                         "-" + std::to_string(line) + ":" + std::to_string(column + 6) + "@" +
                                         std::to_string(offset + 6));
      ++seen;
    }
    // Without this count the loop would also pass when strong nodes were missing, because it
    // checks only those it meets.
    EXPECT_EQ(seen, kUnits);
  }
}

// Emphasis, code and links contribute their text, a nested image its own description, and inline
// HTML its source as written. The dump does not print the image's title "t", so the first row says
// nothing about it.
TEST(InlineImages, AreLeavesWithThePlainTextOfTheirDescriptionAsAlt) {
  const DumpCase cases[] = {
      {"![a *b* `c` ![d *e*](x) <i>f</i>](u \"t\")", "image[u|alt=a b c d e <i>f</i>]"},
      {"![a [b](c) www.d.org](u)", "image[u|alt=a b www.d.org]"},
      {"[![a](i)](u)", "link[u](image[i|alt=a])"},
      {"![a\\\nb  \nc](u)", "image[u|alt=abc]"},  // breaks add nothing
  };
  expect_dumps(std::begin(cases), std::end(cases), gfm_settings());
}

TEST(InlineGfm, FootnoteCallsNeedADefinition) {
  InlineHarness h("[^Note] [^other] [^ note ] [^a b] [^\\[x]\n\n[^other]: /link");
  h.add_footnote("note");
  // "[^a b]" has a matching footnote here, so its staying text below is due to the whitespace in
  // the label and not to a missing definition.
  h.add_footnote("A  B");
  h.add_footnote("\\[X");
  Node* root = h.parse();
  // The paragraph is the last child even though the definition of "^other" follows it in the
  // source.
  const Node* p = root->children().back();
  std::string out;
  for (const Node* c : p->children()) {
    dump_into(c, out);
    out += ";";
  }
  // Case does not matter for the match and the label keeps its form; a label with
  // whitespace is no call. Without a footnote definition the call falls back to
  // CommonMark links.
  EXPECT_EQ(out,
            "fnref[note|Note];text\" \";linkref[^other|^other|shortcut](text\"^other\");"
            "text\" [^ note ] [^a b] \";fnref[\\[x|\\[x];");
}

// Escapes and references are resolved in bare and angle-bracketed destinations and in all three
// title forms. A space in a destination needs the angle brackets, and an escaped delimiter such as
// "\\)" does not end the title.
TEST(InlineLinks, DestinationsAndTitlesResolveEscapesAndReferencesInEveryForm) {
  struct Case {
    const char* input;
    const char* url;
    const char* title;  // "-": none
  } cases[] = {
      {"[a](./x.md)", "./x.md", "-"},
      {"[a](./x\\_y.md)", "./x_y.md", "-"},
      {"[a](./x&amp;y)", "./x&y", "-"},
      {"[a](./x\\y)", "./x\\y", "-"},  // not an escape: the backslash stays
      {"[a](<./x y>)", "./x y", "-"},
      {"[a](<./x&lt;\\>>)", "./x<>", "-"},
      {"[a](u \"t\")", "u", "t"},
      {"[a](u \"t\\\"&quot;\")", "u", "t\"\""},
      {"[a](u 't&amp;')", "u", "t&"},
      {"[a](u (t\\)))", "u", "t)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    InlineHarness h(c.input);
    const Node* p = h.parse()->children()[0];
    ASSERT_EQ(p->children().size(), 1u);
    const Node* link = p->children()[0];
    ASSERT_EQ(link->type, NodeType::Link);
    EXPECT_EQ(link->url(), c.url);
    // A missing title reads as "-", which keeps it distinct from an empty one.
    EXPECT_EQ(link->title().value_or("-"), c.title);
  }
}

// The dump shows the normalized label first and then the label as written, so " FOO " keeps its
// spaces in the second place only. Matching uses case folding: "Straße" becomes "strasse" and
// finds "[STRASSE]".
TEST(InlineReferences, KindsLabelsAndCaseFolding) {
  InlineHarness h(
      "[Foo] [foo][] [bar][ FOO ] ![Foo] [ΑΓΩ] [Straße] [undefined][foo] [foo][undefined]\n\n"
      "[foo]: /1\n[αγω]: /2\n[STRASSE]: /3\n[FOO]: /ignored");
  Node* root = h.parse();
  const Node* p = root->children().back();
  std::string out;
  for (const Node* c : p->children()) {
    // Skipping text drops the spaces between references. "[foo][undefined]" leaves no entry in the
    // list: a label that follows rules out the shortcut form, even though "foo" itself is defined.
    if (c->type == NodeType::Text) continue;
    dump_into(c, out);
    out += ";";
  }
  EXPECT_EQ(out,
            "linkref[foo|Foo|shortcut](text\"Foo\");linkref[foo|foo|collapsed](text\"foo\");"
            "linkref[foo| FOO |full](text\"bar\");imageref[foo|Foo|shortcut|alt=Foo];"
            "linkref[αγω|ΑΓΩ|shortcut](text\"ΑΓΩ\");linkref[strasse|Straße|shortcut](text\"Straße\");"
            "linkref[foo|foo|full](text\"undefined\");");
  // The first definition of a label wins.
  ASSERT_TRUE(h.context().definitions.count("foo"));
  // "[FOO]" folds to the same key as "[foo]", so "/ignored" here would mean that a later
  // definition had replaced the first.
  EXPECT_EQ(h.context().definitions.at("foo")->url(), "/1");
}

// The consumed count includes the line ending after a definition, so the remaining text starts
// right there: 29 is the offset of "rest". Junk after a title on the destination's line rejects
// the whole definition, while junk after a title on its own line gives up only the title.
// Duplicate labels both produce nodes.
TEST(InlineDefinitions, ParsesLeadingDefinitionsOnly) {
  struct Case {
    const char* content;
    std::size_t consumed;
    const char* definitions;
  } cases[] = {
      {"[a]: /u", 7, "definition[a|a|/u]"},
      {"[a]: /u 't'\n[b]:\n<v w>\n\"x\ny\"\nrest", 29, "definition[a|a|/u|t]definition[b|b|v w|x\ny]"},
      {"[a]: /u 't' junk", 0, ""},
      {"[a]: /u\n't' junk", 8, "definition[a|a|/u]"},  // the title line is text
      {"[a]:\n\n", 0, ""},
      {"[a]: <>", 7, "definition[a|a|]"},
      {"[a\\]]: /\\%&auml; \"&quot;\\\"\"", 27, "definition[a\\]|a\\]|/%ä|\"\"]"},
      {"[ ]: /u", 0, ""},
      {"[a]:/u\n[a]: /v", 14, "definition[a|a|/u]definition[a|a|/v]"},
      {"text [a]: /u", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    ParseSettings settings = gfm_settings();
    std::string doc = c.content;
    LineIndex lines(doc);
    Arena arena;
    ParseContext context{settings, arena, doc, lines, {}, {}, {}};
    // Content and document are the same string here, so a single stop at zero maps every offset to
    // itself.
    Stop stop{0, 0};
    Node out;
    std::size_t consumed = parse_definitions(context, InlineSource{doc, &stop, 1}, out);
    EXPECT_EQ(consumed, c.consumed);
    std::string dumped;
    for (const Node* n : out.children()) dump_into(n, dumped);
    EXPECT_EQ(dumped, c.definitions);
  }
}

// With the switch on, this same input is the first row above and consumes 7 bytes.
TEST(InlineDefinitions, OffSwitchParsesNothing) {
  ParseSettings settings = gfm_settings();
  settings.constructs.definition = false;
  std::string doc = "[a]: /u";
  LineIndex lines(doc);
  Arena arena;
  ParseContext context{settings, arena, doc, lines, {}, {}, {}};
  Stop stop{0, 0};
  Node out;
  EXPECT_EQ(parse_definitions(context, InlineSource{doc, &stop, 1}, out), 0u);
  EXPECT_TRUE(out.children().empty());
}

// Outer whitespace is trimmed, inner runs become one space, and case is folded rather than
// lowercased: "ẞ" gives "ss" and the last letter of "ΣΑΣ" gives "σ", not the final form. Backslash
// escapes stay in the label, so "a\\]" is compared as written.
TEST(InlineLabels, NormalizeAndUnescape) {
  Arena arena;
  struct Case {
    const char* in;
    const char* out;
  } labels[] = {
      {"  Foo \t\n Bar  ", "foo bar"}, {"ẞ", "ss"}, {"ΣΑΣ", "σασ"}, {"a\\]", "a\\]"}, {"", ""},
  };
  for (const Case& c : labels) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(normalize_label(arena, c.in), c.out);
  }
  // The strings are std::string because one row holds a NUL byte, where a C string would end. A
  // backslash before a letter and unknown references are kept. "&#0;" becomes U+FFFD, and a number
  // of eight digits is over the limit of seven, so it is no reference.
  struct Case2 {
    std::string in;
    std::string out;
  } texts[] = {
      {"a\\*b\\c", "a*b\\c"},
      {"&amp;&#65;&#x42;&bogus;&", "&AB&bogus;&"},
      {std::string("x\0y", 3), std::string("x\0y", 3)},
      {"&#0;&#99999999;", "\xEF\xBF\xBD&#99999999;"},
  };
  for (const Case2& c : texts) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(unescape(arena, c.in), c.out);
  }
}

TEST(InlineText, NulBytesAndInvalidUtf8) {
  // The explicit lengths, 7 and 18, are needed because a string built from the bare literal would
  // stop at the first NUL.
  EXPECT_EQ(dump_inlines(std::string("a\0b `\0`", 7)), std::string("text\"a\0b \" code\"\0\"", 18));
  // Invalid bytes pass through unchanged; flanking treats them as U+FFFD (a symbol).
  EXPECT_EQ(dump_inlines("\xFF*a*\xC3"), "text\"\xFF\" em(text\"a\") text\"\xC3\"");
}


// The scan passes over text sixteen bytes at a time and stops only where a
// construct may start: each construct is found, with its place, wherever it
// falls in or across those blocks, and at the very end of the leaf.
TEST(InlineScan, ConstructsAreFoundAtEveryOffset) {
  const DumpCase constructs[] = {
      {"*e*", "em(text\"e\")"},
      {"`c`", "code\"c\""},
      {"[l](u)", "link[u](text\"l\")"},
      {"<b>", "html\"<b>\""},
      {"~~d~~", "del(text\"d\")"},
      {"www.a.com", "link[http://www.a.com](text\"www.a.com\")"},
      {"http://a.b", "link[http://a.b](text\"http://a.b\")"},
      {"x@a.co", "link[mailto:x@a.co](text\"x@a.co\")"},
  };
  // The construct starts at offset pad + 1, so the starts run from 2 to 41. These forty
  // consecutive places cover each position in a sixteen-byte block at least twice, wherever the
  // blocks begin.
  for (const DumpCase& c : constructs) {
    const std::size_t length = std::string_view(c.input).size();
    for (std::size_t pad = 1; pad <= 40; ++pad) {
      for (bool at_end : {false, true}) {
        SCOPED_TRACE(std::string(c.input) + " after " + std::to_string(pad) + (at_end ? " at the end" : ""));
        // The space before the construct lets the literals start and keeps the padding out of the
        // email's local part. The tail " hw ww" has letters that could begin "http" or "www" but
        // complete neither, so it must stay text.
        std::string document = std::string(pad, 'a') + " " + c.input + (at_end ? "" : " hw ww");
        std::string expected = "text\"" + std::string(pad, 'a') + " \" " + c.expected + (at_end ? "" : " text\" hw ww\"");
        EXPECT_EQ(dump_inlines(document), expected);
        InlineHarness h(document);
        const Node* p = h.parse()->children()[0];
        ASSERT_GE(p->children().size(), 2u);
        const std::size_t start = pad + 1;
        // Child 0 is the padding text, child 1 the construct. With pad 1 and "*e*" the start is 2
        // and the length 3, which gives "1:3@2-1:6@5".
        EXPECT_EQ(position_text(h.lines(), p->children()[1]), "1:" + std::to_string(start + 1) + "@" + std::to_string(start) +
                                                       "-1:" + std::to_string(start + length + 1) + "@" +
                                                       std::to_string(start + length));
      }
    }
  }
}

}  // namespace
}  // namespace vellum::markdown::testing
