#include "mdast_util_to_hast/conversion.h"

namespace vellum::mdast_util_to_hast_detail {
namespace {

using markdown::Align;
using markdown::NodeType;

std::string_view align_name(Align align) {
  switch (align) {
    case Align::Left: return "left";
    case Align::Right: return "right";
    case Align::Center: return "center";
    case Align::None: break;
  }
  return {};
}

// Short rows are padded with empty cells up to the number of columns. Padding
// is the one place where the HTML outgrows its document without bound (a wide
// head row over many one-cell rows multiplies the two), so a document gets at
// most this many padding cells; rows past the budget keep their own cells only.
constexpr std::size_t kMaxPaddingCells = std::size_t(1) << 19;

// align is null when the row stands outside a table.
hast::Node* convert_row(ConversionState& state, const markdown::Node& row, bool head,
                        const ArenaVector<Align>* align) {
  Arena& arena = state.arena;
  std::size_t count = align ? align->size() : row.children().size();
  if (count > row.children().size()) {
    std::size_t padding = count - row.children().size();
    if (state.padding_cells + padding > kMaxPaddingCells) {
      count = row.children().size();
    } else {
      state.padding_cells += padding;
    }
  }
  HastList cells;
  cells.reserve(arena, count);
  for (std::size_t i = 0; i < count; ++i) {
    const markdown::Node* cell = i < row.children().size() ? row.children()[i] : nullptr;
    if (cell && cell->type != NodeType::TableCell) {
      state.fail(*cell, "expected a table cell in a table row");
      return nullptr;
    }
    hast::Node* e = hast::make_element(arena, head ? "th" : "td");
    if (cell) e->set_position(cell->position);  // padding cells have no position
    if (align) {
      std::string_view name = align_name((*align)[i]);
      if (!name.empty()) hast::append_property(arena, *e, "align", hast::PropertyValue::of_string(name));
    }
    if (cell) {
      ++state.depth;
      e->mutable_children() = convert_children(state, *cell);
      --state.depth;
      if (state.failed()) return nullptr;
    }
    cells.push_back(arena, e);
  }
  hast::Node* tr = hast::make_element(arena, "tr", row.position);
  tr->mutable_children() = wrap_lines(state, cells, true);
  return tr;
}

}  // namespace

ConversionResult convert_table(ConversionState& state, const markdown::Node& node) {
  Arena& arena = state.arena;
  if (node.children().empty()) {
    state.fail(node, "expected a table to have a head row");
    return ConversionResult::nothing();
  }
  // A GFM table always has at least one column; an empty alignment list is
  // read as none given, so such a tree keeps its cells instead of losing them.
  const ArenaVector<Align>* align = node.align().empty() ? nullptr : &node.align();
  HastList rows;
  rows.reserve(arena, node.children().size());
  for (std::size_t i = 0; i < node.children().size(); ++i) {
    const markdown::Node& row = *node.children()[i];
    if (row.type != NodeType::TableRow) {
      state.fail(row, "expected a table row in a table");
      return ConversionResult::nothing();
    }
    ++state.depth;
    hast::Node* tr = convert_row(state, row, i == 0, align);
    --state.depth;
    if (!tr) return ConversionResult::nothing();
    rows.push_back(arena, tr);
  }

  HastList sections;
  hast::Node* thead = hast::make_element(arena, "thead", rows[0]->position());
  HastList head_rows;
  head_rows.push_back(arena, rows[0]);
  thead->mutable_children() = wrap_lines(state, head_rows, true);
  sections.push_back(arena, thead);

  if (rows.size() > 1) {
    std::optional<hast::Position> body_position;
    const hast::Node* first = rows[1];
    const hast::Node* last = rows.back();
    if (first->position() && last->position()) body_position = hast::Position{first->position()->start, last->position()->end};
    hast::Node* tbody = hast::make_element(arena, "tbody", body_position);
    HastList body_rows;
    body_rows.reserve(arena, rows.size() - 1);
    for (std::size_t i = 1; i < rows.size(); ++i) body_rows.push_back(arena, rows[i]);
    tbody->mutable_children() = wrap_lines(state, body_rows, true);
    sections.push_back(arena, tbody);
  }

  hast::Node* table = hast::make_element(arena, "table", node.position);
  table->mutable_children() = wrap_lines(state, sections, true);
  return ConversionResult::of(table);
}

ConversionResult convert_table_row(ConversionState& state, const markdown::Node& node) {
  hast::Node* tr = convert_row(state, node, false, nullptr);
  return tr ? ConversionResult::of(tr) : ConversionResult::nothing();
}

ConversionResult convert_table_cell(ConversionState& state, const markdown::Node& node) {
  hast::Node* td = hast::make_element(state.arena, "td", node.position);
  td->mutable_children() = convert_children(state, node);
  return ConversionResult::of(td);
}

}  // namespace vellum::mdast_util_to_hast_detail
