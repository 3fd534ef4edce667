/*
 * Joins the line ranges of a leaf block into one text. Lines that already lie in the document as
 * wanted are returned as a slice of it; otherwise they are copied into the arena, so the result
 * lives as long as the document or the arena. Text for inline parsing also gets one stop per line,
 * sorted by value_offset, and the offset lookup and the prefix drop both rest on that order.
 */
#include "block_content.h"

#include <cstring>

namespace vellum::markdown {
namespace {

// The lines are one uninterrupted stretch of the document separated by "\n".
bool contiguous(std::string_view document, const ContentLine* lines, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    if (lines[i].virtual_spaces != 0) return false;
    // "\r\n" puts two bytes between lines and a container prefix puts in more, so both fail the
    // first test; a lone "\r" passes it and fails the second.
    if (i > 0 && (lines[i].start != lines[i - 1].end + 1 || document[lines[i - 1].end] != '\n')) return false;
  }
  return true;
}

}  // namespace

InlineSource join_lines(Arena& arena, std::string_view document, const ContentLine* lines, std::size_t count) {
  InlineSource source;
  if (count == 0) return source;
  if (contiguous(document, lines, count)) {
    Stop* stops = arena.allocate_array<Stop>(count);
    std::uint32_t base = lines[0].start;
    // Lines [10,13) and [14,18) give the stops {0,10} and {4,14} over an 8-byte slice.
    for (std::size_t i = 0; i < count; ++i) stops[i] = Stop{lines[i].start - base, lines[i].start};
    source.text = document.substr(base, lines[count - 1].end - base);
    source.stops = stops;
    source.stop_count = count;
    return source;
  }
  std::size_t size = count - 1;
  for (std::size_t i = 0; i < count; ++i) size += lines[i].end - lines[i].start;
  char* out = static_cast<char*>(arena.allocate(size, 1));
  Stop* stops = arena.allocate_array<Stop>(count);
  std::size_t w = 0;
  std::size_t s = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out[w++] = '\n';
    // Taken after the newline is written, so the "\n" still belongs to the stop before it and maps
    // to the end of that line.
    stops[s++] = Stop{static_cast<std::uint32_t>(w), lines[i].start};
    std::memcpy(out + w, document.data() + lines[i].start, lines[i].end - lines[i].start);
    w += lines[i].end - lines[i].start;
  }
  source.text = std::string_view(out, w);
  source.stops = stops;
  source.stop_count = s;
  return source;
}

std::string_view join_value(Arena& arena, std::string_view document, const ContentLine* lines, std::size_t count) {
  if (count == 0) return {};
  if (contiguous(document, lines, count)) {
    return document.substr(lines[0].start, lines[count - 1].end - lines[0].start);
  }
  std::size_t size = count - 1;
  for (std::size_t i = 0; i < count; ++i) {
    size += lines[i].virtual_spaces + lines[i].end - lines[i].start;
  }
  char* out = static_cast<char*>(arena.allocate(size, 1));
  std::size_t w = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out[w++] = '\n';
    for (std::uint32_t v = 0; v < lines[i].virtual_spaces; ++v) out[w++] = ' ';
    std::memcpy(out + w, document.data() + lines[i].start, lines[i].end - lines[i].start);
    w += lines[i].end - lines[i].start;
  }
  return std::string_view(out, w);
}

std::uint32_t source_document_offset(InlineSource source, std::size_t content_offset) {
  if (source.stop_count == 0) return static_cast<std::uint32_t>(content_offset);
  std::size_t lo = 0;
  std::size_t hi = source.stop_count;
  while (hi - lo > 1) {
    std::size_t mid = (lo + hi) / 2;
    // Keeps the last stop at or before the offset in lo; this relies on the first stop having
    // value_offset 0.
    if (source.stops[mid].value_offset <= content_offset) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  const Stop& stop = source.stops[lo];
  return static_cast<std::uint32_t>(stop.document_offset + (content_offset - stop.value_offset));
}

InlineSource drop_source_prefix(Arena& arena, InlineSource source, std::size_t offset) {
  if (offset == 0) return source;
  InlineSource rest;
  rest.text = source.text.substr(offset);
  std::size_t first = 0;
  while (first < source.stop_count && source.stops[first].value_offset <= offset) ++first;
  std::size_t count = 1 + (source.stop_count - first);
  Stop* stops = arena.allocate_array<Stop>(count);
  // With stops {0,10} and {4,20}, dropping 2 bytes gives {0,12} and {2,20}; dropping 4 gives just
  // {0,20}, as the stop at 4 is replaced, not doubled.
  stops[0] = Stop{0, source_document_offset(source, offset)};
  for (std::size_t i = first; i < source.stop_count; ++i) {
    stops[1 + i - first] = Stop{static_cast<std::uint32_t>(source.stops[i].value_offset - offset),
                                source.stops[i].document_offset};
  }
  rest.stops = stops;
  rest.stop_count = count;
  return rest;
}

}  // namespace vellum::markdown
