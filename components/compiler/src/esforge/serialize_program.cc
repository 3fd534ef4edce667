// The last step of a compilation: the program as module source text.
#include "ecmascript/printer.h"
#include "esforge/esforge.h"
#include "unicode/unicode.h"

namespace vellum::esforge {

namespace es = vellum::ecmascript;

std::string to_valid_utf8(std::string text) {
  std::size_t index = 0;
  // Most output is valid: leave it untouched until the first bad sequence.
  while (index < text.size()) {
    if (static_cast<unsigned char>(text[index]) < 0x80) {
      index += unicode::ascii_prefix_length(text.data() + index, text.size() - index);
      continue;
    }
    std::size_t length = 1;
    if (unicode::decode_utf8(text, index, &length) == unicode::kReplacementCharacter &&
        text.compare(index, 3, "\xEF\xBF\xBD") != 0) {
      break;
    }
    index += length;
  }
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
  // The module's span ends with the document. Markdown prints to about one
  // and a half times its length, a page dense with inline markup to five
  // times and more; room that is never written costs no memory (its pages are
  // never touched), while growing the text copies it into a buffer twice as
  // large, both alive at once: at the largest, three times the text.
  std::size_t size_hint = std::size_t(module.span.end) * 6;
  Result<std::string> printed = es::print_checked(module, stack, size_hint);
  if (!printed.ok()) return printed.take_error();
  return to_valid_utf8(std::move(printed.value()));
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
