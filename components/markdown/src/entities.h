// Character references (&name; &#123; &#x1F;) as HTML5 and CommonMark define them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellum::markdown {

// The UTF-8 replacement of a named reference (name without "&" and ";"), or an
// empty view when the name is unknown.
std::string_view lookup_entity(std::string_view name);

// Matches a character reference at text[pos] (which is "&"). On success returns
// the length of the reference including "&" and ";" and appends its UTF-8 value
// to out; returns 0 (and appends nothing) when there is none. Numeric references
// to U+0000, surrogates or past U+10FFFF decode to U+FFFD.
std::size_t match_character_reference(std::string_view text, std::size_t pos, std::string& out);

}  // namespace vellum::markdown
