// Character classes of JSX names and whitespace, and the way failure messages
// describe a character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellum::markdown {

inline constexpr char32_t kMdxEndOfFile = static_cast<char32_t>(-1);

bool mdx_is_name_start(char32_t c);     // ID_Start, `$`, `_`
bool mdx_is_name_continue(char32_t c);  // ID_Continue, `$`, `_`, `-`, ZWNJ, ZWJ
bool mdx_is_whitespace(char32_t c);     // White_Space (line endings included)

// The code point at pos (kMdxEndOfFile past the end); *length is its byte length.
char32_t mdx_code_point(std::string_view text, std::size_t pos, std::size_t* length);

// "`!` (U+0021)", "`` ` `` (U+0060)" or "U+0020": how messages show a character.
std::string mdx_character_form(char32_t c);
// "end of file", or "character " + the form.
std::string mdx_found_description(char32_t c);

}  // namespace vellum::markdown
