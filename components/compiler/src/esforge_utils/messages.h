// Positions printed as "line:column-line:column", and the points of span edges.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "markdown/line_index.h"
#include "markdown/mdast.h"

namespace vellum::esforge_utils {

// The start point, "-", the end point, each as line ":" column.
std::string position_text(const markdown::Position& position);

// The point of a span edge (a document offset plus 1); an edge of 0, a missing
// line index or an offset the index cannot place gives none.
std::optional<markdown::Point> point_of_edge(const markdown::LineIndex* line_index, std::uint32_t edge);

// Both edges of a span as a position, when both have points.
std::optional<markdown::Position> position_of_edges(const markdown::LineIndex* line_index, std::uint32_t start,
                                                    std::uint32_t end);

}  // namespace vellum::esforge_utils
