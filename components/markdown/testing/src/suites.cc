/*
 * Reads the example suites from text into a common list of examples, one reader for each format.
 * The spec reader goes line by line. The other searches for field names and decodes the string
 * literals behind them, moving a single position forward through the text.
 */
#include "markdown/testing/suites.h"

#include <fstream>
#include <sstream>
#include <string_view>

#include "unicode/unicode.h"

namespace vellum::markdown::testing {

namespace {

void replace_all(std::string& s, std::string_view from, std::string_view to) {
  for (std::size_t i = s.find(from); i != std::string::npos; i = s.find(from, i + to.size())) s.replace(i, from.size(), to);
}

// One quoted JavaScript string literal starting at s[i] (the quote).
std::string read_js_string(const std::string& s, std::size_t& i) {
  // The position is advanced for the caller and ends just past the closing quote.
  std::string out;
  const char quote = s[i++];
  while (i < s.size() && s[i] != quote) {
    char c = s[i++];
    if (c != '\\') {
      out.push_back(c);
      continue;
    }
    char e = s[i++];
    switch (e) {
      case 'n': out.push_back('\n'); break;
      case 't': out.push_back('\t'); break;
      case 'r': out.push_back('\r'); break;
      case '0': out.push_back('\0'); break;
      case 'u': {
        char32_t cp = static_cast<char32_t>(std::stoul(s.substr(i, 4), nullptr, 16));
        i += 4;
        if (cp >= 0xD800 && cp < 0xDC00 && s.compare(i, 2, "\\u") == 0) {
          char32_t low = static_cast<char32_t>(std::stoul(s.substr(i + 2, 4), nullptr, 16));
          i += 6;
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        unicode::append_utf8(out, cp);
        break;
      }
      case 'x': {
        unicode::append_utf8(out, static_cast<char32_t>(std::stoul(s.substr(i, 2), nullptr, 16)));
        i += 2;
        break;
      }
      default: out.push_back(e); break;
    }
  }
  ++i;
  return out;
}

}  // namespace

std::string read_suite_file(const std::string& path) {
  // Binary mode keeps the line endings as they are in the file.
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<SuiteExample> read_commonmark_examples(const std::string& text) {
  std::vector<SuiteExample> out;
  const std::string fence(32, '`');
  std::istringstream lines(text);
  std::string line, section;
  while (std::getline(lines, line)) {
    if (line.rfind("#", 0) == 0) {
      std::size_t space = line.find(' ');
      // The hashes must run straight into a space: "## Tabs" gives "Tabs", while "#a b" is
      // skipped.
      if (space != std::string::npos && line.find_first_not_of('#') == space) section = line.substr(space + 1);
    }
    if (line.rfind(fence + " example", 0) != 0) continue;
    // Numbers follow the order in the file, from 1.
    SuiteExample e{static_cast<int>(out.size()) + 1, section, "", ""};
    std::string* target = &e.markdown;
    while (std::getline(lines, line) && line.rfind(fence, 0) != 0) {
      // Only the first lone dot separates; a later one belongs to the HTML.
      if (line == "." && target == &e.markdown) {
        target = &e.html;
        continue;
      }
      target->append(line).push_back('\n');
    }
    replace_all(e.markdown, "\xE2\x86\x92", "\t");
    replace_all(e.html, "\xE2\x86\x92", "\t");
    out.push_back(std::move(e));
  }
  return out;
}

std::vector<SuiteExample> read_gfm_examples(const std::string& text) {
  std::vector<SuiteExample> out;
  std::size_t i = 0;
  // Searches on from the last value read, so fields must be asked for in file order. Since strings
  // are consumed whole, a name inside one is not mistaken for a field.
  auto field = [&](std::string_view name) -> std::string {
    std::size_t at = text.find(std::string(name) + ":", i);
    if (at == std::string::npos) return {};
    i = text.find_first_not_of(" \n", at + name.size() + 1);
    if (text[i] == '\'' || text[i] == '"') return read_js_string(text, i);
    std::size_t end = text.find(',', i);
    std::string raw = text.substr(i, end - i);
    i = end;
    return raw;
  };
  while (text.find("section:", i) != std::string::npos) {
    SuiteExample e;
    e.section = field("section");
    // Throws if the value is no number.
    e.number = std::stoi(field("example"));
    e.markdown = field("markdown");
    e.html = field("html");
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace vellum::markdown::testing
