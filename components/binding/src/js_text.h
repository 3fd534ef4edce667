// Texts converted between our UTF-8 and the two forms V8 keeps strings in
// (one byte per character, Latin-1, or UTF-16), so that the JavaScript thread
// only copies: the conversions run wherever the compilation runs, on a worker
// thread for `compile`. No Node-API here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vellum::binding {

// How a UTF-8 text is held as a JavaScript string: one byte per character
// (Latin-1, of which ASCII is a part) when every character is at most U+00FF,
// UTF-16 otherwise, as V8 keeps strings. Ill-formed UTF-8 becomes U+FFFD, one
// per maximal ill-formed subsequence, as V8 decodes UTF-8.
struct JsForm {
  std::size_t length = 0;  // characters: bytes, or UTF-16 units
  bool two_byte = false;
};

// The text's form, found with as little reading as can be. A one-byte text is
// read to its end and its length is exact. A text is two-byte from its first
// character above U+00FF on, where the reading stops: its length is then its
// size in bytes, the most UTF-16 units it can take, and write_js_form gives
// the exact length.
JsForm js_form(std::string_view utf8);

// Writes the text in its form to out, which has room for form.length bytes or
// units, and returns the characters written.
std::size_t write_js_form(std::string_view utf8, const JsForm& form, void* out);

// Characters written in a form, somewhere that outlives the string's creation.
struct JsString {
  const void* data = nullptr;
  JsForm form;
};

// A string read from JavaScript as UTF-16, as UTF-8: a lone surrogate becomes
// U+FFFD, as Node-API's UTF-8 read does.
std::string utf8_from_utf16(const char16_t* units, std::size_t length);

// The same, written to out, which has room for 3 * length bytes; returns the
// bytes written.
std::size_t write_utf8_from_utf16(const char16_t* units, std::size_t length, char* out);

}  // namespace vellum::binding
