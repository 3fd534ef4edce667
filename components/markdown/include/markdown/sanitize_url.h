// The URL sanitizer used for link and image destinations and footnote ids.
#pragma once

#include <string>
#include <string_view>

#include "utils/arena.h"

namespace vellum::markdown {

// Percent-encodes every byte outside the kept set (ASCII letters and digits,
// the characters !#$&'()*+,-./:;=?_~@, and a "%" followed by two ASCII letters
// or digits), then escapes & " < > for HTML. No scheme is filtered. The result
// is HTML-escaped text, ready to be written into an attribute as it stands.
std::string sanitize_url(std::string_view url);

// The same, in the arena. Returns the input view itself when nothing changes.
std::string_view sanitize_url(Arena& arena, std::string_view url);

}  // namespace vellum::markdown
