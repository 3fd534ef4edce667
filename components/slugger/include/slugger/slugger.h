// Heading ids: lowercased heading texts, cleaned of punctuation and symbols,
// with a counter suffix when a lowercased text repeats within one document.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vellum {

class Slugger {
 public:
  // The id for the heading text; records it so that a repeat gets a suffix.
  std::string slug(std::string_view text);

 private:
  // Looked up by views, so that a lookup builds no string.
  struct Hash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  // Keys are lowercased texts and the suffixed candidates made from them, so
  // de-duplication works on the text before characters are removed.
  std::unordered_map<std::string, std::uint32_t, Hash, std::equal_to<>> occurrences_;
};

// The cleaning step alone: a space or "-" becomes "-", other punctuation,
// symbols (unless Alphabetic), separators, controls, format, private-use and
// unassigned code points are removed; letters, marks, digits, letter numbers
// and connector punctuation stay.
std::string clean_slug(std::string_view text);

}  // namespace vellum
