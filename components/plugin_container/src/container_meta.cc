/*
 * Reads a container's type and title out of its opening text by narrowing views, so nothing is
 * copied and the results live only as long as the caller's text.
 */
#include "plugin_container/plugin_container.h"

#include "unicode/unicode.h"

namespace vellum {

namespace {

std::string_view first_line(std::string_view text) {
  std::size_t newline = text.find('\n');
  if (newline == std::string_view::npos) return text;
  std::string_view line = text.substr(0, newline);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

ContainerMeta parse_container_meta(std::string_view text) {
  std::string_view line = first_line(text);

  // The piece between the first ":::" and the next one (or the line's end).
  std::string_view piece;
  std::size_t marker = line.find(":::");
  if (marker != std::string_view::npos) {
    piece = line.substr(marker + 3);
    std::size_t next = piece.find(":::");
    if (next != std::string_view::npos) piece = piece.substr(0, next);
  }
  piece = unicode::trim_white_space_start(piece);

  ContainerMeta meta;
  // Whichever separator comes first is dropped: "info{title='Hello'}" leaves "title='Hello'}" for
  // the attribute parser, but "info {title='x'}" splits at the space, so the braces become part of
  // a plain title.
  std::size_t split = piece.find_first_of(" {");
  if (split == std::string_view::npos) {
    meta.type = unicode::trim_white_space(piece);
    return meta;
  }
  meta.type = unicode::trim_white_space(piece.substr(0, split));
  std::string_view rest = piece.substr(split + 1);
  if (rest.starts_with("title=")) {
    meta.title = unicode::trim_white_space(parse_title_attribute(rest));
  } else {
    meta.title = unicode::trim_white_space(rest);
  }
  return meta;
}

std::string_view parse_title_attribute(std::string_view text) {
  constexpr std::size_t kPrefix = 6;  // "title="
  // Also keeps value.front() below from reading an empty view.
  if (text.size() <= kPrefix) return {};
  std::string_view value = text.substr(kPrefix);
  char quote = value.front();
  if (quote == '"' || quote == '\'') {
    value.remove_prefix(1);
    return value.substr(0, value.find(quote));  // npos: to the end
  }
  // The last brace counts, so "a}b}" gives "a}b"; without a brace, npos keeps the whole value.
  return value.substr(0, value.rfind('}'));
}

}  // namespace vellum
