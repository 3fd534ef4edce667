#include "slugger/slugger.h"

#include "unicode/unicode.h"

namespace vellum {
namespace {

using unicode::GeneralCategory;

// The categories of the cleaning class: other number, open/close/initial/final/
// dash/other punctuation, every symbol, control, private use, format,
// unassigned and every separator.
bool in_cleaning_class(char32_t cp) {
  switch (unicode::general_category(cp)) {
    case GeneralCategory::No:
    case GeneralCategory::Pd:
    case GeneralCategory::Ps:
    case GeneralCategory::Pe:
    case GeneralCategory::Pi:
    case GeneralCategory::Pf:
    case GeneralCategory::Po:
    case GeneralCategory::Sm:
    case GeneralCategory::Sc:
    case GeneralCategory::Sk:
    case GeneralCategory::So:
    case GeneralCategory::Cc:
    case GeneralCategory::Co:
    case GeneralCategory::Cf:
    case GeneralCategory::Cn:
    case GeneralCategory::Zs:
    case GeneralCategory::Zl:
    case GeneralCategory::Zp:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string clean_slug(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // ASCII fast path: letters, digits and "_" stay; space and "-" become "-".
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_') {
        out.push_back(static_cast<char>(c));
      } else if (c == ' ' || c == '-') {
        out.push_back('-');
      }
      ++i;
      continue;
    }
    std::size_t length;
    char32_t cp = unicode::decode_utf8(text, i, &length);
    if (!in_cleaning_class(cp) || unicode::is_alphabetic(cp)) out.append(text.substr(i, length));
    i += length;
  }
  return out;
}

std::string Slugger::slug(std::string_view text) {
  std::string base = unicode::to_lower(text);
  auto found = occurrences_.find(std::string_view(base));
  if (found == occurrences_.end()) {
    std::string slug = clean_slug(base);
    occurrences_.emplace(std::move(base), 0);
    return slug;
  }
  // A repeat: the next free "base-n", counting on from the last n given for
  // this base. (The map's nodes stay put, so the counter's reference holds.)
  std::uint32_t& counter = found->second;
  std::string candidate;
  do {
    ++counter;
    candidate.assign(base).append("-").append(std::to_string(counter));
  } while (occurrences_.find(std::string_view(candidate)) != occurrences_.end());
  std::string slug = clean_slug(candidate);
  occurrences_.emplace(std::move(candidate), 0);
  return slug;
}

}  // namespace vellum
