// esparse [--module|--script|--expression] [--print] FILE   (FILE "-" reads stdin)
//   Prints the ESTree JSON of FILE (with --print: the tree printed back as
//   source), or "line:column: message" on stderr and exits 1.
// esparse --batch
//   Reads a JSON array of {"source": text, "goal": "module"|"script"|"expression"}
//   on stdin and writes a JSON array of {"ok": true, "ast": tree} or
//   {"ok": false, "message": text, "start": offset, "end": offset}, so a whole
//   suite runs in one process. With "print": true in a case, its result also
//   holds "printed": the tree printed back as source.
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ecmascript/json.h"
#include "utils/json.h"
#include "ecmascript/parser.h"
#include "ecmascript/printer.h"

using namespace vellum;
using namespace vellum::ecmascript;

namespace {

// Replaces out with the whole input, unconverted. Only a file that can't be opened gives false;
// standard input always gives true.
bool read_all(const std::string& path, std::string& out) {
  if (path == "-") {
    out.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// The first error of a parse: the fatal one, else the first recoverable one.
const Diagnostic* first_error(const ParseResult& r) {
  if (!r.ok) return &r.error;
  // A recoverable error counts as a failure for the callers here even though r.ok is true. The
  // returned pointer points into r, so r must outlive its use.
  if (!r.recoverable_errors.empty()) return &r.recoverable_errors.front();
  return nullptr;
}

// Turns a byte offset into a line and column, both counted from 1. Columns count bytes, so a
// two-byte UTF-8 character advances the column by two. An offset beyond the text stops at its end.
void line_column(std::string_view src, std::uint32_t offset, unsigned& line, unsigned& column) {
  line = 1;
  column = 1;
  for (std::uint32_t i = 0; i < offset && i < src.size(); ++i) {
    if (src[i] == '\n' || (src[i] == '\r' && !(i + 1 < src.size() && src[i + 1] == '\n'))) {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

// A small reader for the batch input: arrays, objects and strings (other
// values are skipped).
struct JsonIn {
  // This is a view, so the text must outlive the reader; p is the index of the next unread byte.
  std::string_view s;
  std::size_t p = 0;
  void ws() {
    while (p < s.size() && (s[p] == ' ' || s[p] == '\n' || s[p] == '\r' || s[p] == '\t')) ++p;
  }
  // Consumes c if it is the next character after whitespace. On a miss only the whitespace is
  // gone, so callers can try one token after another or use this for an optional comma.
  bool lit(char c) {
    ws();
    if (p < s.size() && s[p] == c) {
      ++p;
      return true;
    }
    return false;
  }
  // Appends a code point as UTF-8 in one to four bytes. For example, U+20AC takes the three-byte
  // branch and becomes E2 82 AC.
  static void put(std::string& out, unsigned cp) {
    if (cp < 0x80) out.push_back(static_cast<char>(cp));
    else if (cp < 0x800) { out.push_back(static_cast<char>(0xC0 | (cp >> 6))); out.push_back(static_cast<char>(0x80 | (cp & 0x3F))); }
    else if (cp < 0x10000) { out.push_back(static_cast<char>(0xE0 | (cp >> 12))); out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F))); out.push_back(static_cast<char>(0x80 | (cp & 0x3F))); }
    else { out.push_back(static_cast<char>(0xF0 | (cp >> 18))); out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F))); out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F))); out.push_back(static_cast<char>(0x80 | (cp & 0x3F))); }
  }
  unsigned hex4() {
    unsigned v = 0;
    for (int i = 0; i < 4 && p < s.size(); ++i, ++p) {
      char c = s[p];
      // Setting bit 32 turns A to F into a to f, so both cases give 10 to 15.
      v = v * 16 + static_cast<unsigned>(c <= '9' ? c - '0' : (c | 32) - 'a' + 10);
    }
    return v;
  }
  // Reads a string and appends its decoded text to out without clearing it first, so a caller that
  // holds a default value must clear it. Returns false, with only whitespace consumed, if no quote
  // follows.
  bool string(std::string& out) {
    ws();
    if (p >= s.size() || s[p] != '"') return false;
    ++p;
    while (p < s.size() && s[p] != '"') {
      char c = s[p++];
      if (c != '\\') { out.push_back(c); continue; }
      char e = s[p++];
      switch (e) {
        case 'n': out.push_back('\n'); break;
        case 't': out.push_back('\t'); break;
        case 'r': out.push_back('\r'); break;
        case 'b': out.push_back('\b'); break;
        case 'f': out.push_back('\f'); break;
        case 'u': {
          unsigned cp = hex4();
          if (cp >= 0xD800 && cp <= 0xDBFF && p + 1 < s.size() && s[p] == '\\' && s[p + 1] == 'u') {
            // If the second escape isn't a low surrogate, the position goes back so that the main
            // loop decodes it as a character of its own.
            std::size_t save = p;
            p += 2;
            unsigned lo = hex4();
            if (lo >= 0xDC00 && lo <= 0xDFFF) cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
            else p = save;
          }
          put(out, cp);
          break;
        }
        // An escaped quote, backslash or slash stands for itself.
        default: out.push_back(e);
      }
    }
    ++p;
    return true;
  }
  void skip_value() {
    ws();
    if (p < s.size() && s[p] == '"') { std::string t; string(t); return; }
    if (p < s.size() && (s[p] == '{' || s[p] == '[')) {
      // Nested values: skip to the matching bracket, minding strings.
      std::size_t depth = 0;
      // One counter serves both bracket types. In [{"a":"]"}] it goes 1, 2, 1, 0, because the
      // bracket inside the string is consumed by string() and never counted.
      while (p < s.size()) {
        char c = s[p];
        if (c == '"') { std::string t; string(t); continue; }
        if (c == '{' || c == '[') ++depth;
        if (c == '}' || c == ']') { --depth; if (depth == 0) { ++p; return; } }
        ++p;
      }
      return;
    }
    while (p < s.size() && s[p] != ',' && s[p] != '}' && s[p] != ']') ++p;
  }
};

// Appends one result object. Any error, even a recoverable one, replaces the tree, and r.node is
// dereferenced only once no error was found.
void write_result(std::string& out, std::string_view source, const ParseResult& r, bool print_tree) {
  const Diagnostic* e = first_error(r);
  if (e) {
    out += "{\"ok\":false,\"message\":";
    append_json_string(out, e->message);
    out += ",\"start\":" + std::to_string(e->offset) + ",\"end\":" + std::to_string(e->end()) + "}";
    return;
  }
  out += "{\"ok\":true,\"ast\":";
  out += to_estree_json(*r.node, 0);
  if (print_tree) {
    out += ",\"printed\":";
    append_json_string(out, print(*r.node));
  }
  out += "}";
}

// Any unknown name falls back to the module goal.
Goal goal_of(const std::string& name) {
  if (name == "script") return Goal::Script;
  if (name == "expression") return Goal::Expression;
  return Goal::Module;
}

int run_batch() {
  std::string input;
  read_all("-", input);
  // The reader only views input, which therefore stays alive and unchanged for the whole loop.
  JsonIn in{input};
  std::string out = "[";
  bool first = true;
  if (!in.lit('[')) {
    std::fprintf(stderr, "esparse --batch: expected a JSON array on stdin\n");
    return 2;
  }
  // Commas are consumed if present but not required. An element that isn't an object ends the
  // loop, and the results gathered so far are still written.
  while (!in.lit(']')) {
    in.lit(',');
    if (!in.lit('{')) break;
    std::string source, goal = "module";
    // These defaults hold for each case anew. A flag in the input is peeked at as four characters,
    // so anything but true turns it off, and skip_value then moves past it.
    bool jsx = true, preserve_parens = false;
    bool print_tree = false;
    while (!in.lit('}')) {
      in.lit(',');
      std::string key;
      if (!in.string(key)) break;
      in.lit(':');
      if (key == "source") in.string(source);
      else if (key == "goal") { goal.clear(); in.string(goal); }
      else if (key == "print") { in.ws(); print_tree = in.s.substr(in.p, 4) == "true"; in.skip_value(); }
      else if (key == "jsx") { in.ws(); jsx = in.s.substr(in.p, 4) == "true"; in.skip_value(); }
      else if (key == "preserve_parens") { in.ws(); preserve_parens = in.s.substr(in.p, 4) == "true"; in.skip_value(); }
      else in.skip_value();
    }
    // Each case has its own arena, released at the end of the iteration; the result is already
    // text in out by then.
    Arena arena;
    ParseOptions options;
    options.goal = goal_of(goal);
    options.jsx = jsx;
    options.preserve_parens = preserve_parens;
    ParseResult r = parse(source, options, arena);
    if (!first) out += ",";
    first = false;
    write_result(out, source, r, print_tree);
    out += "\n";
  }
  out += "]\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  return 0;
}

}  // namespace

// Exits with 0 on success, 1 for a parse error and 2 for wrong usage or an unreadable file. The
// last goal and the last path given win, and --batch takes over as soon as it is reached, ignoring
// the other arguments.
int main(int argc, char** argv) {
  Goal goal = Goal::Module;
  std::string path;
  bool print_tree = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--batch") return run_batch();
    if (a == "--module") goal = Goal::Module;
    else if (a == "--script") goal = Goal::Script;
    else if (a == "--expression") goal = Goal::Expression;
    else if (a == "--print") print_tree = true;
    else path = a;
  }
  if (path.empty()) {
    std::fprintf(stderr, "usage: esparse [--module|--script|--expression] [--print] FILE\n       esparse --batch < cases.json\n");
    return 2;
  }
  std::string source;
  if (!read_all(path, source)) {
    std::fprintf(stderr, "esparse: cannot read %s\n", path.c_str());
    return 2;
  }
  Arena arena;
  ParseOptions options;
  options.goal = goal;
  ParseResult r = parse(source, options, arena);
  if (const Diagnostic* e = first_error(r)) {
    unsigned line, column;
    line_column(source, e->offset, line, column);
    std::fprintf(stderr, "%u:%u: %s\n", line, column, e->message.c_str());
    return 1;
  }
  if (print_tree) {
    std::string text = print(*r.node);
    // The printed source goes out exactly as the printer made it, while the JSON below gets a
    // final newline.
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 0;
  }
  std::string json = to_estree_json(*r.node, 0);
  json += "\n";
  std::fwrite(json.data(), 1, json.size(), stdout);
  return 0;
}
