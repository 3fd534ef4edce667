// mdparse [--mdx] [--commonmark] [--html] FILE  (FILE "-" reads stdin)
// mdparse [--mdx] [--commonmark] --batch-html   (stdin: JSON array of documents;
//                                                stdout: JSON array of their HTML)
// mdparse [--mdx] [--commonmark] --batch-json   (the same with their mdast trees;
//                                                a failed parse gives {"error": message})
// Prints the mdast tree as JSON, or the reference HTML. A parse failure prints
// its message on stderr and exits with 1.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/parse_settings.h"
#include "markdown/line_index.h"
#include "markdown/parse.h"
#include "markdown/testing/mdast_json.h"
#include "markdown/testing/render_html.h"
#include "unicode/unicode.h"
#include "utils/json.h"

namespace md = vellum::markdown;

namespace {

// With commonmark only the constructs are set and the other settings keep their defaults;
// otherwise gfm_settings builds the whole object from the same base. The ESM check has to come
// last, because that assignment would replace it.
md::ParseSettings markdown_settings(bool mdx, bool commonmark) {
  md::Constructs base = mdx ? md::mdx_constructs() : md::commonmark_constructs();
  md::ParseSettings settings;
  if (commonmark) {
    settings.constructs = base;
  } else {
    settings = md::gfm_settings(base);
  }
  if (mdx) settings.esm_check = vellum::check_esm;
  return settings;
}

// Gives 0 to 15, with 'a' and 'A' both 10, or -1 for a character that is no hex digit.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a JSON array of strings; false on malformed input.
bool read_string_array(const std::string& in, std::vector<std::string>& out) {
  std::size_t i = 0;
  auto skip = [&] {
    while (i < in.size() && (in[i] == ' ' || in[i] == '\n' || in[i] == '\r' || in[i] == '\t')) ++i;
  };
  skip();
  if (i >= in.size() || in[i] != '[') return false;
  ++i;
  skip();
  // An empty array ends here with nothing added, since the loop below demands a string on every
  // round.
  if (i < in.size() && in[i] == ']') return true;
  for (;;) {
    skip();
    // Reached for the first element and again after each comma, so [1] and ["a",] are both refused
    // here.
    if (i >= in.size() || in[i] != '"') return false;
    ++i;
    std::string value;
    while (i < in.size() && in[i] != '"') {
      char c = in[i++];
      if (c != '\\') {
        value += c;
        continue;
      }
      if (i >= in.size()) return false;
      char e = in[i++];
      switch (e) {
        case 'n': value += '\n'; break;
        case 't': value += '\t'; break;
        case 'r': value += '\r'; break;
        case 'b': value += '\b'; break;
        case 'f': value += '\f'; break;
        case 'u': {
          // Only the four digits have to fit; input that ends right after them is refused below
          // for its missing quote.
          if (i + 4 > in.size()) return false;
          char32_t cp = 0;
          for (int k = 0; k < 4; ++k) {
            int h = hex_value(in[i++]);
            if (h < 0) return false;
            // Each digit moves the earlier ones up by four bits: 00fc goes through 0, 0 and 15 to
            // 252, which is 0xFC.
            cp = cp * 16 + static_cast<char32_t>(h);
          }
          if (cp >= 0xD800 && cp < 0xDC00 && i + 6 <= in.size() && in[i] == '\\' && in[i + 1] == 'u') {
            char32_t low = 0;
            for (int k = 0; k < 4; ++k) low = low * 16 + static_cast<char32_t>(hex_value(in[i + 2 + k]));
            i += 6;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          vellum::unicode::append_utf8(value, cp);
          break;
        }
        // Covers the escaped quote, backslash and slash, which stand for themselves; any other
        // letter is kept the same way.
        default: value += e;
      }
    }
    // The loop above stops at a closing quote or at the end of the input; the latter means an
    // unterminated string.
    if (i >= in.size()) return false;
    ++i;
    // Strings are added as they are completed, so after a false result the vector may still hold
    // the ones before the error.
    out.push_back(std::move(value));
    skip();
    if (i < in.size() && in[i] == ',') {
      ++i;
      continue;
    }
    return i < in.size() && in[i] == ']';
  }
}

std::string read_all(std::istream& in) {
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

// Exits with 2 for bad arguments or unreadable input and with 1 when a single document fails to
// parse. A batch exits with 0 even if documents fail, because their errors are part of the output
// array.
int main(int argc, char** argv) {
  bool mdx = false;
  bool commonmark = false;
  bool html = false;
  bool batch = false;
  bool batch_json = false;
  // Stays null until an argument that is no option is seen; with several, the last one counts.
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--mdx") mdx = true;
    else if (arg == "--commonmark") commonmark = true;
    else if (arg == "--html") html = true;
    else if (arg == "--batch-html") batch = true;
    else if (arg == "--batch-json") batch = batch_json = true;
    else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
      std::cerr << "mdparse: unknown option " << arg << "\n";
      return 2;
    } else file = argv[i];
  }
  md::ParseSettings settings = markdown_settings(mdx, commonmark);

  // Batch mode is tested first, so a FILE argument or --html has no effect together with it.
  if (batch) {
    std::vector<std::string> documents;
    if (!read_string_array(read_all(std::cin), documents)) {
      std::cerr << "mdparse: stdin is not a JSON array of strings\n";
      return 2;
    }
    std::string out = "[";
    for (std::size_t i = 0; i < documents.size(); ++i) {
      // The separator goes before each element but the first, and every document adds exactly one
      // element, so results line up with the input by index.
      if (i) out += ",\n";
      // One arena per document: the tree lives in it and is needed only until its text has been
      // appended to the output.
      vellum::Arena arena;
      auto result = md::parse(documents[i], settings, arena);
      if (batch_json) {
        if (result.ok()) {
          out += vellum::markdown::testing::mdast_json(result.value(), md::LineIndex(documents[i]));
        } else {
          out += "{\"error\":";
          vellum::append_json_string(out, md::LineIndex(documents[i]).placed_message(result.error()));
          out += '}';
        }
        continue;
      }
      // HTML and error text are quoted as JSON strings here, whereas the mdast tree above is
      // already JSON and is appended as it is.
      vellum::append_json_string(
          out, result.ok() ? vellum::markdown::testing::render_html(result.value())
                           : "ERROR: " + md::LineIndex(documents[i]).placed_message(result.error()));
    }
    out += "]\n";
    // Written by length, so a NUL byte in the text would not cut the output short.
    std::fwrite(out.data(), 1, out.size(), stdout);
    return 0;
  }

  if (file == nullptr) {
    std::cerr << "usage: mdparse [--mdx] [--commonmark] [--html] FILE | --batch-html\n";
    return 2;
  }
  std::string document;
  if (std::string(file) == "-") {
    document = read_all(std::cin);
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
      std::cerr << "mdparse: cannot read " << file << "\n";
      return 2;
    }
    document = read_all(in);
  }
  // Has to outlive the rendering below, which still reads the tree parsed into it.
  vellum::Arena arena;
  auto result = md::parse(document, settings, arena);
  if (!result.ok()) {
    std::cerr << md::LineIndex(document).placed_message(result.error()) << "\n";
    return 1;
  }
  // The line feed belongs to the JSON branch only; HTML is written exactly as rendered.
  std::string out = html ? vellum::markdown::testing::render_html(result.value())
                         : vellum::markdown::testing::mdast_json(result.value(), md::LineIndex(document)) + "\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}
