// Texts converted between our UTF-8 and the two forms V8 keeps strings in
// (one byte per character, Latin-1, or UTF-16), so that the JavaScript thread
// only copies: the conversions run wherever the compilation runs, on a worker
// thread for `compile`. No Node-API here.
#pragma once

#include <cstddef>
#include <string>

namespace vellum::binding {

// A result text ready to become a JavaScript string. It holds one byte per
// character when every character is at most U+00FF (ASCII text keeps its
// buffer unchanged), UTF-16 otherwise. Invalid UTF-8 becomes U+FFFD, one per
// maximal ill-formed subsequence, as V8 decodes UTF-8.
class JsText {
 public:
  JsText() = default;
  explicit JsText(std::string&& utf8);

  bool one_byte() const { return !two_byte_; }
  std::string& latin1() { return latin1_; }
  std::u16string& utf16() { return utf16_; }
  std::size_t length() const { return two_byte_ ? utf16_.size() : latin1_.size(); }

 private:
  std::string latin1_;
  std::u16string utf16_;
  bool two_byte_ = false;
};

// A string read from JavaScript as UTF-16, as UTF-8: a lone surrogate becomes
// U+FFFD, as Node-API's UTF-8 read does.
std::string utf8_from_utf16(const char16_t* units, std::size_t length);

}  // namespace vellum::binding
