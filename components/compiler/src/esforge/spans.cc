// Stops and the two span rules that move fragment positions into the document.
#include <algorithm>
#include <unordered_set>

#include "esforge/esforge.h"
#include "ecmascript/walk.h"

namespace vellum::esforge {

namespace es = vellum::ecmascript;

namespace {

// Applies `rewrite` to the span of every node exactly once: the rules are not
// idempotent, so a node that the parser put in two places must not be shifted
// twice.
template <class Rewrite>
void rewrite_spans(es::Node* root, Rewrite&& rewrite) {
  std::unordered_set<es::Node*> seen;
  es::for_each_node(root, [&](es::Node* node) {
    if (seen.insert(node).second) rewrite(node->span);
  });
}

}  // namespace

std::optional<std::uint32_t> map_through_stops(std::span<const markdown::Stop> stops, std::uint32_t offset) {
  // The last stop whose value offset is at most `offset`.
  auto after = std::upper_bound(stops.begin(), stops.end(), offset,
                                [](std::uint32_t o, const markdown::Stop& stop) { return o < stop.value_offset; });
  if (after == stops.begin()) return std::nullopt;
  const markdown::Stop& stop = *(after - 1);
  std::uint64_t mapped = std::uint64_t(offset) - stop.value_offset + stop.document_offset;
  return static_cast<std::uint32_t>(mapped);
}

void shift_spans(es::Node* root, std::uint32_t prefix) {
  rewrite_spans(root, [prefix](es::Span& span) {
    if (prefix < span.start && prefix < span.end) {
      span = es::Span{span.start - prefix, span.end - prefix, 0};
    } else {
      span = es::Span{};
    }
  });
}

void map_spans_to_document(es::Node* root, std::span<const markdown::Stop> stops) {
  rewrite_spans(root, [stops](es::Span& span) {
    // An edge of 0 is no position; it stays empty.
    if (span.start == 0 || span.end == 0) {
      span = es::Span{};
      return;
    }
    std::optional<std::uint32_t> a = map_through_stops(stops, span.start - 1);
    std::optional<std::uint32_t> b = map_through_stops(stops, span.end - 1);
    if (a && b) {
      span = es::Span{*a + 1, *b + 1, 0};
    } else {
      span = es::Span{};
    }
  });
}

}  // namespace vellum::esforge
