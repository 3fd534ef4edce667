// The last step of a compilation: the program as module source text.
#include "ecmascript/printer.h"
#include "esforge/esforge.h"
#include "unicode/unicode.h"

namespace vellum::esforge {

namespace es = vellum::ecmascript;

namespace {

// The length of the well-formed sequence that begins with the non-ASCII byte
// at index, or 0: what decode_utf8 reads as a character, without its call.
std::size_t well_formed_length(std::string_view text, std::size_t index) {
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  const unsigned char c = s[index];
  auto continuation = [&](std::size_t k) { return (s[index + k] & 0xC0) == 0x80; };
  if (c >= 0xC2 && c <= 0xDF) return index + 1 < n && continuation(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (index + 2 >= n) return 0;
    // Above E0 80..9F (overlong), below ED A0..BF (surrogates).
    const unsigned char low = c == 0xE0 ? 0xA0 : 0x80, high = c == 0xED ? 0x9F : 0xBF;
    return s[index + 1] >= low && s[index + 1] <= high && continuation(2) ? 3 : 0;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (index + 3 >= n) return 0;
    // Above F0 80..8F (overlong), below F4 90..BF (past U+10FFFF).
    const unsigned char low = c == 0xF0 ? 0x90 : 0x80, high = c == 0xF4 ? 0x8F : 0xBF;
    return s[index + 1] >= low && s[index + 1] <= high && continuation(2) && continuation(3) ? 4 : 0;
  }
  return 0;
}

// The length of the text's longest valid UTF-8 prefix.
std::size_t valid_prefix_length(std::string_view text) {
  std::size_t index = 0;
  while (index < text.size()) {
    if (static_cast<unsigned char>(text[index]) < 0x80) {
      index += unicode::ascii_prefix_length(text.data() + index, text.size() - index);
      continue;
    }
    if (std::size_t length = well_formed_length(text, index)) {
      index += length;
      continue;
    }
    std::size_t length = 1;
    if (unicode::decode_utf8(text, index, &length) == unicode::kReplacementCharacter &&
        text.compare(index, 3, "\xEF\xBF\xBD") != 0) {
      break;
    }
    index += length;
  }
  return index;
}

}  // namespace

std::string to_valid_utf8(std::string text) {
  // Most output is valid: leave it untouched until the first bad sequence.
  std::size_t index = valid_prefix_length(text);
  if (index == text.size()) return text;
  std::string out(text, 0, index);
  out.reserve(text.size() + 16);
  while (index < text.size()) {
    std::size_t length = 1;
    char32_t c = unicode::decode_utf8(text, index, &length);
    if (c == unicode::kReplacementCharacter && text.compare(index, 3, "\xEF\xBF\xBD") != 0) {
      out += "\xEF\xBF\xBD";
      index += 1;
      continue;
    }
    out.append(text, index, length);
    index += length;
  }
  return out;
}

Result<std::string> serialize_program(const es::Program& module, std::span<const es::Comment> comments,
                                      const StackGuard& stack) {
  // Comments are never printed, so they need no store; and the printer reads
  // no position (only places for our tools do), so the spans stay as they are.
  (void)comments;
  // The module's span ends with the document. Room that is never written
  // costs no memory (its pages are never touched), while growing the text
  // copies it into a buffer twice as large, both alive at once: at the
  // largest, three times the text.
  std::size_t size_hint = expected_code_size(module.span.end);
  Result<std::string> printed = es::print_checked(module, stack, size_hint);
  if (!printed.ok()) return printed.take_error();
  return to_valid_utf8(std::move(printed.value()));
}

Status serialize_program(const es::Program& module, MappedText& out, std::string& mended, const StackGuard& stack) {
  if (Status printed = es::print_checked(module, out, stack); !printed.ok()) return printed;
  if (valid_prefix_length(out.view()) != out.size()) {
    mended = to_valid_utf8(std::string(out.view()));
    out = MappedText();
  }
  return ok_status();
}

Result<std::string> serialize_program_with_places(const es::Program& module, std::vector<es::PrintedPlace>& places,
                                                  const StackGuard& stack) {
  Result<std::string> printed = es::print_checked(module, places, stack);
  if (!printed.ok()) return printed.take_error();
  std::size_t size = printed.value().size();
  std::string text = to_valid_utf8(std::move(printed.value()));
  if (text.size() != size) places.clear();
  return text;
}

}  // namespace vellum::esforge
