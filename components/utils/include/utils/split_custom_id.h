// Custom heading ids written as "{#id}" in a heading's text.
#pragma once

#include <string>
#include <string_view>

namespace vellum {

struct CustomIdSplit {
  std::string_view visible;  // the text before "{#", trailing White_Space removed
  std::string_view id;       // between "{#" and the next "}", unchanged; empty when none
};

// Everything from "{#" on is dropped from the visible text, including what
// follows the "}". Without "{#" the whole text is visible and the id is empty.
CustomIdSplit split_custom_id(std::string_view text);

// The custom id of one heading, read child by child in order; the one rule that
// the table of contents and the header anchors share. In Markdown the marker is
// part of a text ("Install {#get-started}"); in MDX its braces make an
// expression whose value is "#get-started". Each text's id replaces the pending
// one (an empty id too), so the last text decides; each marker expression adds
// its id to the pending one.
class HeadingCustomId {
 public:
  // Takes a text child; returns its visible part.
  std::string_view text(std::string_view value) {
    CustomIdSplit split = split_custom_id(value);
    if (!split.id.empty() || !id_.empty()) id_.assign(split.id);  // most texts have none, nor had the one before
    return split.visible;
  }

  // Takes an expression child; true when it is a custom-id marker (a value
  // starting with "#"), whose id is then added.
  bool expression(std::string_view value) {
    if (value.empty() || value[0] != '#') return false;
    id_.append(value.substr(1));
    return true;
  }

  // The heading's custom id, empty when it has none.
  const std::string& id() const { return id_; }

 private:
  std::string id_;
};

}  // namespace vellum
