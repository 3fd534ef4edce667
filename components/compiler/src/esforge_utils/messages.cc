/*
 * Turns span edges into line and column points through a line index, and prints a pair of such
 * points as text.
 */
#include "esforge_utils/messages.h"

namespace vellum::esforge_utils {

namespace {

void append_point(std::string& out, const markdown::Point& point) {
  out += std::to_string(point.line);
  out += ':';
  out += std::to_string(point.column);
}

}  // namespace

std::string position_text(const markdown::Position& position) {
  std::string out;
  append_point(out, position.start);
  out += '-';
  append_point(out, position.end);
  return out;
}

std::optional<markdown::Point> point_of_edge(const markdown::LineIndex* line_index, std::uint32_t edge) {
  // The edge is unsigned, so 0 must be caught before the subtraction, which would wrap to the
  // largest offset. Edge 1 is offset 0.
  if (line_index == nullptr || edge == 0) return std::nullopt;
  return line_index->point(edge - 1);
}

std::optional<markdown::Position> position_of_edges(const markdown::LineIndex* line_index, std::uint32_t start,
                                                    std::uint32_t end) {
  std::optional<markdown::Point> a = point_of_edge(line_index, start);
  std::optional<markdown::Point> b = point_of_edge(line_index, end);
  // One placed edge is not enough: a position is given whole or not at all.
  if (!a || !b) return std::nullopt;
  return markdown::Position{*a, *b};
}

}  // namespace vellum::esforge_utils
