// Footnote calls, their numbering and the footnote section.
#include <vector>

#include "mdast_util_to_hast_support.h"

namespace vellum::testing {
namespace {

// Spells the expected dump of one footnote call. number is the footnote's number, shown as the
// link text and shared by all its calls; repeat counts the calls to that same footnote from 1.
// Only the id takes a suffix, and only from the second call on: call("x", 1, 2) links to "#fn-x",
// has the id "fnref-x-2" and shows "1". back() must build the same suffix, or the expected links
// would not meet.
std::string call(std::string_view id, int number, int repeat = 1) {
  std::string out = R"(sup(a{href="#fn-)" + std::string(id) + R"(" id="fnref-)" + std::string(id);
  if (repeat > 1) out += "-" + std::to_string(repeat);
  out += R"(" dataFootnoteRef=true ariaDescribedBy="footnote-label"}(")" + std::to_string(number) + R"(")))";
  return out;
}

// Spells the expected link from a footnote back to its r-th call, so its href has to equal the id
// that call() writes for repeat r. For r = 1 there is no suffix and the arrow stands alone; for r
// = 2 the href ends in "-2" and a sup("2") follows the arrow inside the link. The last ")" closes
// the link's child list, which the arrow's string leaves open.
std::string back(std::string_view id, int r) {
  std::string out = R"(a{href="#fnref-)" + std::string(id);
  if (r > 1) out += "-" + std::to_string(r);
  out += R"(" dataFootnoteBackref=true ariaLabel="Back to content" className=[data-footnote-backref]}("↩")";
  if (r > 1) out += R"(, sup(")" + std::to_string(r) + R"("))";
  return out + ")";
}

// Wraps the dumped items in the fixed frame of the section. The caller joins several items with
// "\n" nodes itself, since only the outer two line breaks of the list are added here. The list is
// the section's third child, after the heading and a "\n", which is why tests below reach it as
// children()[2].
std::string section(const std::string& items) {
  return R"(section{dataFootnotes=true className=[footnotes]}(h2{id="footnote-label" className=[sr-only]}("Footnotes"), )"
         R"("\n", ol("\n", )" + items + R"(, "\n"), "\n"))";
}

// The definition leaves nothing where it stands; its content appears only in the section at the
// end. The space before the back reference is merged into the paragraph's last text, so "note"
// becomes "note ".
TEST(MdastUtilToHastFootnotes, OneCallGivesTheWholeSection) {
  Md m;
  MdNode* tree = m.root({m.p({m.text("a"), m.footnote_reference("x")}),
                         m.footnote_definition("x", {m.p({m.text("note")})})});
  EXPECT_EQ(convert_to_text(m, tree),
            R"(root(p("a", )" + call("x", 1) + R"(), "\n", )" +
                section(R"(li{id="fn-x"}("\n", p("note ", )" + back("x", 1) + R"(), "\n"))") + R"(, "\n"))");
}

// All three calls show the number 1 and differ only in their ids. Of the spaces between the back
// references, the first joins the text "n"; the later ones follow a link and so are text nodes of
// their own.
TEST(MdastUtilToHastFootnotes, RepeatedCallsAndBackReferences) {
  Md m;
  MdNode* tree = m.root({m.p({m.footnote_reference("x"), m.footnote_reference("x"), m.footnote_reference("x")}),
                         m.footnote_definition("x", {m.p({m.text("n")})})});
  EXPECT_EQ(convert_to_text(m, tree),
            "root(p(" + call("x", 1) + ", " + call("x", 1, 2) + ", " + call("x", 1, 3) + R"(), "\n", )" +
                section(R"(li{id="fn-x"}("\n", p("n ", )" + back("x", 1) + R"(, " ", )" + back("x", 2) + R"(, " ", )" +
                        back("x", 3) + R"(), "\n"))") +
                R"(, "\n"))");
}

// Numbers follow the order in which calls are converted, not the order of the definitions. Of the
// two definitions of b the first one counts.
TEST(MdastUtilToHastFootnotes, NumberedByFirstCallAndUnreferencedDefinitionsLeaveNothing) {
  Md m;
  // The call inside a's definition is converted before the call to a.
  MdNode* tree = m.root({
      m.footnote_definition("a", {m.p({m.text("A"), m.footnote_reference("b")})}),
      m.p({m.footnote_reference("a"), m.footnote_reference("c"), m.footnote_reference("b")}),
      m.footnote_definition("unused", {m.p({m.text("U")})}),
      m.footnote_definition("c", {m.p({m.text("C")})}),
      m.footnote_definition("b", {m.p({m.text("B")})}),
      m.footnote_definition("b", {m.p({m.text("second b")})}),
  });
  // Converting a's definition meets b first, so b is number 1; the paragraph then gives a number 2
  // and c number 3, and its call to b is the second one, hence call("b", 1, 2). The items are
  // sorted by number: b, a, c. In a's item the paragraph ends with a call instead of text, so the
  // space before the back reference is a separate node.
  std::string expected = "root(p(" + call("a", 2) + ", " + call("c", 3) + ", " + call("b", 1, 2) + R"(), "\n", )" +
                         section(R"(li{id="fn-b"}("\n", p("B ", )" + back("b", 1) + R"(, " ", )" + back("b", 2) +
                                 R"(), "\n"), "\n", li{id="fn-a"}("\n", p("A", )" + call("b", 1) + R"(, " ", )" +
                                 back("a", 1) + R"(), "\n"), "\n", li{id="fn-c"}("\n", p("C ", )" + back("c", 1) +
                                 R"(), "\n"))") +
                         R"(, "\n"))";
  EXPECT_EQ(convert_to_text(m, tree), expected);
}

// Covers the places a back reference can go. After a code block (x) the links become children of
// the item, and the space between them gets line breaks around it like any other child. An empty
// definition (y) holds just the link. A paragraph ending in emphasis (z) takes the link, with the
// space as its own text node.
TEST(MdastUtilToHastFootnotes, BackReferencesWithoutATrailingParagraph) {
  Md m;
  MdNode* tree = m.root({m.p({m.footnote_reference("x"), m.footnote_reference("x")}),
                         m.footnote_definition("x", {m.p({m.text("t")}), m.code("c")}),
                         m.p({m.footnote_reference("y")}), m.footnote_definition("y", {}),
                         m.p({m.footnote_reference("z")}),
                         m.footnote_definition("z", {m.p({m.node(NodeType::Emphasis, {m.text("e")})})})});
  hast::Node* root = convert(m, tree);
  ASSERT_GE(root->children().size(), 2u);
  // The root ends with the section and a "\n", so the section is the last child but one.
  const hast::Node& ol = *root->children()[root->children().size() - 2]->children()[2];
  // Three items with a line break around each make 2 * 3 + 1 = 7 children, with the items at the
  // odd indexes 1, 3 and 5.
  ASSERT_EQ(ol.children().size(), 7u);
  EXPECT_EQ(dump(*ol.children()[1]), R"(li{id="fn-x"}("\n", p("t"), "\n", pre(code("c\n")), "\n", )" + back("x", 1) +
                                       R"(, "\n", " ", "\n", )" + back("x", 2) + R"(, "\n"))");
  EXPECT_EQ(dump(*ol.children()[3]), R"(li{id="fn-y"}("\n", )" + back("y", 1) + R"(, "\n"))");
  EXPECT_EQ(dump(*ol.children()[5]), R"(li{id="fn-z"}("\n", p(em("e"), " ", )" + back("z", 1) + R"(), "\n"))");
}

TEST(MdastUtilToHastFootnotes, SafeIds) {
  struct Case {
    const char* name;
    // Given unchanged to both the reference and the definition; id is the form expected after the
    // "fn-" and "fnref-" prefixes.
    std::string_view identifier;
    std::string_view id;
  } cases[] = {
      {"upper case is lowered", "Note-A", "note-a"},
      {"non-ASCII is lowered then percent-encoded", "\xC3\x84rger", "%C3%A4rger"},          // Ärger
      {"final sigma", "\xCE\xA3\xCE\x91\xCE\xA3", "%CF%83%CE%B1%CF%82"},                   // ΣΑΣ -> σας
      {"space encoded, ampersand kept", "a b&c", "a%20b&c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Md m;
    MdNode* tree = m.root({m.p({m.footnote_reference(c.identifier)}), m.footnote_definition(c.identifier, {})});
    std::string text = convert_to_text(m, tree);
    std::string id(c.id);
    // The id has to come out the same in the call, the item and the back reference, or the links
    // between them lead nowhere.
    EXPECT_NE(text.find(R"(href="#fn-)" + id + R"(" id="fnref-)" + id + R"(")"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(li{id="fn-)" + id + R"("})"), std::string::npos) << text;
    EXPECT_NE(text.find(R"(href="#fnref-)" + id + R"(" dataFootnoteBackref)"), std::string::npos) << text;
  }
}

TEST(MdastUtilToHastFootnotes, SectionNodesHaveNoPositionButTheCallsDo) {
  Md m;
  MdNode* reference = m.footnote_reference("x");
  hast::Node* root = convert(m, m.root({m.p({reference}), m.footnote_definition("x", {m.p({m.text("n")})})}));
  // The root's children are the paragraph, a "\n", the section and a "\n". Only the sup stands for
  // the reference in the source; the link inside it is generated.
  const hast::Node& sup = *root->children()[0]->children()[0];
  EXPECT_TRUE(same_position(sup.position(), reference));
  EXPECT_FALSE(sup.children()[0]->position());
  const hast::Node& sec = *root->children()[2];
  EXPECT_FALSE(sec.position());
  EXPECT_FALSE(root->children()[1]->position());
  EXPECT_FALSE(sec.children()[0]->position());
  EXPECT_FALSE(sec.children()[2]->children()[1]->position());  // li
}

TEST(MdastUtilToHastFootnotes, CallWithoutDefinitionIsAnInternalError) {
  Md m;
  MdNode* reference = m.footnote_reference("gone");
  // The third number of each point is the offset, so the expected error length is 37 - 30 = 7.
  reference->position = {{4, 7, 30}, {4, 14, 37}};
  Result<hast::Node*> result = mdast_util_to_hast(*m.root({m.p({reference})}), m.arena);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "expected footnote reference to have a corresponding definition");
  EXPECT_EQ(result.error().offset, 30u);  // placed at the reference
  EXPECT_EQ(result.error().length, 7u);
}

TEST(MdastUtilToHastFootnotes, ManyDistinctFootnotes) {
  // Lookups are by identifier, not by scanning every earlier footnote.
  Md m;
  MdNode* paragraph = m.p({});
  // The paragraph enters the tree while still empty; the loop below fills it and the root through
  // their pointers.
  MdNode* root = m.root({paragraph});
  constexpr int kCount = 20000;
  std::vector<std::string> ids;
  ids.reserve(kCount);
  for (int i = 0; i < kCount; ++i) ids.push_back("n" + std::to_string(i));
  for (int i = 0; i < kCount; ++i) {
    paragraph->mutable_children().push_back(m.arena, m.footnote_reference(ids[i]));
    // Definitions are added in the reverse order of the calls, so the item order can only come
    // from the calls.
    root->mutable_children().push_back(m.arena, m.footnote_definition(ids[kCount - 1 - i], {m.p({m.text("t")})}));
  }
  hast::Node* out = convert(m, root);
  const hast::Node& ol = *out->children()[out->children().size() - 2]->children()[2];
  ASSERT_EQ(ol.children().size(), 2u * kCount + 1);
  // The last item sits at index 2 * 20000 - 1 = 39999 and belongs to the last call, n19999, whose
  // definition is the first in the document.
  EXPECT_EQ(hast::find_property(*ol.children()[2 * kCount - 1], "id")->value.string(), "fn-n" + std::to_string(kCount - 1));
}

}  // namespace
}  // namespace vellum::testing
