// The URL sanitizer used for link and image destinations and footnote ids.
#pragma once

#include <string>
#include <string_view>

#include "utils/arena.h"

namespace vellum::markdown {

// Percent-encodes every byte outside the kept set (ASCII letters and digits,
// the characters !#$&'()*+,-./:;=?_~@, and a "%" followed by two ASCII letters
// or digits). No scheme is filtered. The result is the URL itself, not HTML:
// it keeps its "&" (the only kept character that HTML cares about), so whoever
// writes it into markup escapes it there, and JSX and the link list get it as
// it is.
std::string sanitize_url(std::string_view url);

// The same, in the arena. Returns the input view itself when nothing changes.
std::string_view sanitize_url(Arena& arena, std::string_view url);

}  // namespace vellum::markdown
