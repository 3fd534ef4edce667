/*
 * Turns footnote references into numbered links and builds the section they point to. During the
 * traversal definitions are only stored and references only counted, both in the ConversionState,
 * so a reference may come before its definition. build_footnote_section has to run after the whole
 * tree is converted, when the counts are final, and joins the two by identifier. Items follow the
 * order of first reference, and a definition that is never referenced gives no output.
 */
#include "markdown/sanitize_url.h"
#include "mdast_util_to_hast/conversion.h"
#include "unicode/unicode.h"

namespace vellum::mdast_util_to_hast_detail {
namespace {

// The id used in hrefs and ids: lowercased (full mapping, final sigma), then
// sanitized like a URL so it is safe in an attribute.
std::string_view safe_id(Arena& arena, std::string_view identifier) {
  std::string lower = unicode::to_lower(identifier);
  // Copied into the arena because the result must outlive `lower`.
  return arena.copy(markdown::sanitize_url(lower));
}

// prefix + id, then "-" and the number when it is above 1.
std::string_view numbered(Arena& arena, std::string_view prefix, std::string_view id, std::uint32_t n) {
  std::string out;
  out.append(prefix).append(id);
  if (n > 1) out.append("-").append(std::to_string(n));
  return arena.copy(out);
}

hast::Node* make_back_reference(Arena& arena, std::string_view id, std::uint32_t r) {
  hast::Node* a = hast::make_element(arena, "a");
  // Has to give the same text as the id convert_footnote_reference sets on the r-th reference: for
  // id "a", r = 1 links to "#fnref-a" and r = 2 to "#fnref-a-2".
  hast::append_property(arena, *a, "href", hast::PropertyValue::of_string(numbered(arena, "#fnref-", id, r)));
  hast::append_property(arena, *a, "dataFootnoteBackref", hast::PropertyValue::of_boolean(true));
  hast::append_property(arena, *a, "ariaLabel", hast::PropertyValue::of_string("Back to content"));
  hast::append_property(arena, *a, "className",
                        hast::PropertyValue::of_space_separated(arena, {"data-footnote-backref"}));
  a->mutable_children().push_back(arena, hast::make_text(arena, "\xE2\x86\xA9"));  // U+21A9
  if (r > 1) {
    hast::Node* sup = hast::make_element(arena, "sup");
    sup->mutable_children().push_back(arena, hast::make_text(arena, decimal(arena, r)));
    a->mutable_children().push_back(arena, sup);
  }
  return a;
}

// Changes `content` and its last paragraph in place. That is sound because footnote_calls holds
// each identifier once, so a stored definition gets its back references a single time.
hast::Node* make_footnote_item(ConversionState& state, const FootnoteCall& call, HastList& content) {
  Arena& arena = state.arena;
  std::string_view id = safe_id(arena, call.identifier);

  HastList back_references;
  // Enough for the links and the spaces between them: 3 calls need 3 + 2 = 5 places out of 6.
  back_references.reserve(arena, call.count * 2);
  for (std::uint32_t r = 1; r <= call.count; ++r) {
    if (r > 1) back_references.push_back(arena, hast::make_text(arena, " "));
    back_references.push_back(arena, make_back_reference(arena, id, r));
  }

  // The back references join the last paragraph when there is one.
  HastList* target = &content;
  if (!content.empty() && is_element(content.back(), "p")) {
    hast::Node* p = content.back();
    // One space must separate the text from the first back reference. A trailing text node is
    // extended; after any other last child, or in an empty paragraph, the space is a node of its
    // own.
    if (!p->children().empty() && p->children().back()->kind == hast::NodeKind::Text) {
      hast::Node* last = p->children().back();
      last->set_value(arena.concat(last->value(), " "));
    } else {
      p->mutable_children().push_back(arena, hast::make_text(arena, " "));
    }
    target = &p->mutable_children();
  }
  for (hast::Node* n : back_references) target->push_back(arena, n);

  hast::Node* li = hast::make_element(arena, "li");
  hast::append_property(arena, *li, "id", hast::PropertyValue::of_string(arena.concat("fn-", id)));
  li->mutable_children() = wrap_lines(state, content, true);
  return li;
}

}  // namespace

// Returns nothing, so the definition leaves no trace where it stood; its converted children wait
// in the state for build_footnote_section.
ConversionResult convert_footnote_definition(ConversionState& state, const markdown::Node& node) {
  HastList content = convert_children(state, node);
  if (state.failed()) return ConversionResult::nothing();
  // size() is the index of the entry pushed next. It is read after the children are converted, as
  // a definition nested in this one has pushed its own entry by then. For a repeated identifier
  // the index keeps the first entry, and the later one is stored but not reached.
  state.footnote_definition_index.try_emplace(node.identifier(), state.footnote_definitions.size());
  state.footnote_definitions.push_back(FootnoteDefinition{node.identifier(), content});
  return ConversionResult::nothing();
}

ConversionResult convert_footnote_reference(ConversionState& state, const markdown::Node& node) {
  Arena& arena = state.arena;
  std::string_view id = safe_id(arena, node.identifier());

  // Keyed by the identifier as the node gives it, not by safe_id, as are the definitions; both
  // sides must use the same key to meet.
  auto [it, inserted] = state.footnote_call_index.try_emplace(node.identifier(), state.footnote_calls.size());
  if (inserted) state.footnote_calls.push_back(FootnoteCall{node.identifier(), 0, &node});
  // For references a, b, a the entries are 0, 1, 0 and the counts 1, 1, 2: the links show 1, 2, 1
  // and their ids end in "a", "b" and "a-2".
  std::size_t k = it->second;
  std::uint32_t n = ++state.footnote_calls[k].count;

  hast::Node* a = hast::make_element(arena, "a");
  hast::append_property(arena, *a, "href", hast::PropertyValue::of_string(arena.concat("#fn-", id)));
  hast::append_property(arena, *a, "id", hast::PropertyValue::of_string(numbered(arena, "fnref-", id, n)));
  hast::append_property(arena, *a, "dataFootnoteRef", hast::PropertyValue::of_boolean(true));
  hast::append_property(arena, *a, "ariaDescribedBy", hast::PropertyValue::of_string("footnote-label"));
  a->mutable_children().push_back(arena, hast::make_text(arena, decimal(arena, k + 1)));

  hast::Node* sup = hast::make_element(arena, "sup", node.position);
  sup->mutable_children().push_back(arena, a);
  return ConversionResult::of(sup);
}

hast::Node* build_footnote_section(ConversionState& state) {
  Arena& arena = state.arena;
  HastList items;
  items.reserve(arena, state.footnote_calls.size());
  for (const FootnoteCall& call : state.footnote_calls) {
    auto it = state.footnote_definition_index.find(call.identifier);
    if (it == state.footnote_definition_index.end()) {
      // A reference without a definition fails the whole conversion, and the error is placed at
      // the first such reference.
      state.fail(*call.first_reference, "expected footnote reference to have a corresponding definition");
      return nullptr;
    }
    items.push_back(arena, make_footnote_item(state, call, state.footnote_definitions[it->second].content));
  }

  hast::Node* heading = hast::make_element(arena, "h2");
  // The id that ariaDescribedBy names on every reference; the two strings must stay equal.
  hast::append_property(arena, *heading, "id", hast::PropertyValue::of_string("footnote-label"));
  hast::append_property(arena, *heading, "className", hast::PropertyValue::of_space_separated(arena, {"sr-only"}));
  heading->mutable_children().push_back(arena, hast::make_text(arena, "Footnotes"));

  hast::Node* list = hast::make_element(arena, "ol");
  list->mutable_children() = wrap_lines(state, items, true);

  hast::Node* section = hast::make_element(arena, "section");
  hast::append_property(arena, *section, "dataFootnotes", hast::PropertyValue::of_boolean(true));
  hast::append_property(arena, *section, "className", hast::PropertyValue::of_space_separated(arena, {"footnotes"}));
  section->mutable_children().push_back(arena, heading);
  section->mutable_children().push_back(arena, make_line_feed(state));
  section->mutable_children().push_back(arena, list);
  section->mutable_children().push_back(arena, make_line_feed(state));
  return section;
}

}  // namespace vellum::mdast_util_to_hast_detail
