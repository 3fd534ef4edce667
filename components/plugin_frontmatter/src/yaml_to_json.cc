// YAML through libyaml's event parser into a generic value, then compact JSON.
// Plain scalars are resolved with the YAML 1.2 core schema (null, booleans,
// integers, floats); quoted scalars are strings. Building is iterative and the
// nesting depth is bounded, so hostile YAML cannot exhaust the stack.
#include <yaml.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "plugin_frontmatter/plugin_frontmatter.h"
#include "utils/json.h"

namespace vellum {
namespace {

// Checked before a container is opened: 512 may be open at once, and the 513th is refused.
constexpr std::size_t kMaxDepth = 512;
// Aliases copy what they name; this bounds the copies ("billion laughs").
constexpr std::size_t kMaxNodes = 1'000'000;

// One YAML value of any kind; a new one is null. A mapping keeps its pairs flat to hold document
// order: {a: 1} has the two items "a" and 1, so the number of items is even, with keys at even
// indexes.
struct Value {
  enum class Kind { Null, Boolean, Number, String, Sequence, Mapping };
  Kind kind = Kind::Null;
  std::string text;           // Boolean and Number: the JSON text; String: the value
  std::vector<Value> items;   // Sequence: elements; Mapping: key, value, key, value...
};

// Counts the value itself and everything below it, mapping keys included: {a: [1, 2]} gives 5, for
// the mapping, its key, the sequence and two numbers.
std::size_t count_nodes(const Value& v) {
  // Iterative on purpose: values may be deep.
  std::size_t n = 0;
  std::vector<const Value*> todo{&v};
  while (!todo.empty()) {
    const Value* x = todo.back();
    todo.pop_back();
    ++n;
    for (const Value& item : x->items) todo.push_back(&item);
  }
  return n;
}

// False for an empty text, so that a lone "-" or "+", whose body is empty, does not pass as an
// integer.
bool all_of(std::string_view s, bool (*pred)(char)) {
  if (s.empty()) return false;
  for (char c : s) {
    if (!pred(c)) return false;
  }
  return true;
}
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_octal(char c) { return c >= '0' && c <= '7'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Without a format argument, to_chars writes the shortest text that reads back as the same double:
// 1e3 becomes "1000". The buffer has room for any double in that form.
std::string shortest_double(double d) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, d);
  std::string s(buffer, end);
  return s;
}

// Integer text without sign and leading zeros, as a JSON number.
std::string decimal_integer(std::string_view sign, std::string_view digits) {
  // The digits stay text and are never converted, so an integer of any length keeps its exact
  // value. "007" becomes "7"; "000" has no other digit and becomes "0", which also loses a minus
  // sign.
  std::size_t first = digits.find_first_not_of('0');
  std::string_view trimmed = first == std::string_view::npos ? std::string_view("0") : digits.substr(first);
  std::string out;
  if (sign == "-" && trimmed != "0") out.push_back('-');
  out.append(trimmed);
  return out;
}

// Tries decimal integers, then octal and hexadecimal, then the infinities and NaN, then floats.
// Writes to json only when it returns true; false means that the text is not a number and the
// caller keeps it as a string.
bool resolve_number(std::string_view s, std::string* json) {
  std::string_view sign;
  std::string_view body = s;
  if (!body.empty() && (body[0] == '-' || body[0] == '+')) {
    sign = body.substr(0, 1);
    body.remove_prefix(1);
  }
  if (all_of(body, is_digit)) {
    *json = decimal_integer(sign, body);
    return true;
  }
  // "0o17" gives 15 and "0x1F" gives 31. A signed form such as "-0x1F" skips this branch, fails
  // the float scan at the "x" and so stays a string.
  if (sign.empty() && body.size() > 2 && body[0] == '0' && (body[1] == 'o' || body[1] == 'x')) {
    std::string_view digits = body.substr(2);
    bool octal = body[1] == 'o';
    if (!all_of(digits, octal ? is_octal : is_hex)) return false;
    unsigned long long value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value, octal ? 8 : 16);
    // A value too large for unsigned long long ends here too, and the text remains a string.
    if (ec != std::errc() || ptr != digits.data() + digits.size()) return false;
    *json = std::to_string(value);
    return true;
  }
  // The infinities are compared without the sign, as "-.inf" is one as well; NaN is compared with
  // it, so "-.nan" stays a string.
  if (body == ".inf" || body == ".Inf" || body == ".INF" || s == ".nan" || s == ".NaN" || s == ".NAN") {
    *json = "null";  // JSON has no infinities or NaN
    return true;
  }
  // [-+]? ( \. [0-9]+ | [0-9]+ ( \. [0-9]* )? ) ( [eE] [-+]? [0-9]+ )?
  std::size_t i = 0;
  std::size_t int_digits = 0;
  while (i < body.size() && is_digit(body[i])) ++i, ++int_digits;
  std::size_t frac_digits = 0;
  if (i < body.size() && body[i] == '.') {
    ++i;
    while (i < body.size() && is_digit(body[i])) ++i, ++frac_digits;
  }
  // At least one digit is needed on either side of the point: "5." and ".5" are numbers, "." and
  // "e5" are not.
  if (int_digits == 0 && frac_digits == 0) return false;
  if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
    ++i;
    if (i < body.size() && (body[i] == '-' || body[i] == '+')) ++i;
    std::size_t exp_digits = 0;
    while (i < body.size() && is_digit(body[i])) ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  // Whatever is left over makes it a string: in "2024-01-01" the scan stops at index 4, before the
  // first "-".
  if (i != body.size()) return false;
  // strtod needs a terminating null character, which a view does not promise. It gives infinity
  // for a number too large, such as 1e999, and that is written as null.
  std::string copy(s);
  double d = std::strtod(copy.c_str(), nullptr);
  *json = std::isfinite(d) ? shortest_double(d) : "null";
  return true;
}

// Turns unquoted text into a typed value, with string as the last resort. Only the listed
// spellings count: "True" is a boolean, while "tRUE" and "yes" are strings.
Value resolve_plain(std::string_view s) {
  Value v;
  if (s.empty() || s == "~" || s == "null" || s == "Null" || s == "NULL") return v;
  if (s == "true" || s == "True" || s == "TRUE" || s == "false" || s == "False" || s == "FALSE") {
    v.kind = Value::Kind::Boolean;
    v.text = (s[0] == 't' || s[0] == 'T') ? "true" : "false";
    return v;
  }
  if (resolve_number(s, &v.text)) {
    // The text "null" is how resolve_number reports an infinity or NaN; the value then becomes a
    // real null, with its text emptied like that of other nulls.
    v.kind = v.text == "null" ? Value::Kind::Null : Value::Kind::Number;
    if (v.kind == Value::Kind::Null) v.text.clear();
    return v;
  }
  v.kind = Value::Kind::String;
  v.text = std::string(s);
  return v;
}

// Chooses the kind from the tag first and the quoting style second. The returned value owns a copy
// of the text, because the event's memory is freed at the end of the caller's loop turn. The
// length is taken from the event, as a scalar can contain null characters.
Value scalar_value(const yaml_event_t& event) {
  std::string_view text(reinterpret_cast<const char*>(event.data.scalar.value), event.data.scalar.length);
  std::string_view tag = event.data.scalar.tag ? reinterpret_cast<const char*>(event.data.scalar.tag) : "";
  if (tag == YAML_STR_TAG) {
    Value v;
    v.kind = Value::Kind::String;
    v.text = std::string(text);
    return v;
  }
  bool plain = event.data.scalar.style == YAML_PLAIN_SCALAR_STYLE;
  // These tags make even a quoted scalar go by its text, so !!int "12" is the number 12. The text
  // still decides the kind: !!int abc gives the string "abc".
  if (plain || tag == YAML_INT_TAG || tag == YAML_FLOAT_TAG || tag == YAML_BOOL_TAG || tag == YAML_NULL_TAG) {
    return resolve_plain(text);
  }
  Value v;
  v.kind = Value::Kind::String;
  v.text = std::string(text);
  return v;
}

// A mapping key as JSON object key text; nothing for a key JSON cannot hold.
bool key_text(const Value& key, std::string* out) {
  // The key uses the resolved text, not the spelling in the document: 0x1F becomes the key "31"
  // and ~ becomes "null".
  switch (key.kind) {
    case Value::Kind::Null: *out = "null"; return true;
    case Value::Kind::Boolean:
    case Value::Kind::Number:
    case Value::Kind::String: *out = key.text; return true;
    default: return false;
  }
}

// Writes a scalar at once, but for a container writes the opening bracket and pushes a frame; the
// loop goes on with the innermost frame until its items run out. For {a: [1]} it writes {"a":[
// with two frames on the stack, then 1, then ] and } as each frame is popped. On an error, out
// holds unfinished text that the caller must drop.
Status write_json(const Value& root, std::string& out) {
  struct Frame {
    const Value* value;
    std::size_t next;
  };
  std::vector<Frame> stack;
  auto write_scalar_or_open = [&](const Value& v) -> Status {
    switch (v.kind) {
      case Value::Kind::Null: out.append("null"); break;
      case Value::Kind::Boolean:
      case Value::Kind::Number: out.append(v.text); break;
      case Value::Kind::String: append_json_string(out, v.text); break;
      case Value::Kind::Sequence:
        out.push_back('[');
        stack.push_back({&v, 0});
        break;
      case Value::Kind::Mapping:
        out.push_back('{');
        stack.push_back({&v, 0});
        break;
    }
    return ok_status();
  };
  (void)write_scalar_or_open(root);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const Value& v = *frame.value;
    bool mapping = v.kind == Value::Kind::Mapping;
    std::size_t step = mapping ? 2 : 1;
    // An empty container comes here on its first turn and is closed right after its opening
    // bracket.
    if (frame.next >= v.items.size()) {
      out.push_back(mapping ? '}' : ']');
      stack.pop_back();
      continue;
    }
    if (frame.next > 0) out.push_back(',');
    std::size_t index = frame.next;
    // Must come before the item is written: opening a container pushes to the stack, which can
    // move the frames and leave this reference dangling. The reference v stays valid, since it
    // points into the value tree.
    frame.next += step;
    if (mapping) {
      std::string key;
      if (!key_text(v.items[index], &key)) return Error{"a mapping key must be a scalar"};
      append_json_string(out, key);
      out.push_back(':');
      (void)write_scalar_or_open(v.items[index + 1]);
    } else {
      (void)write_scalar_or_open(v.items[index]);
    }
  }
  return ok_status();
}

// Frees the parser on every way out of the event loop, errors included.
struct ParserGuard {
  yaml_parser_t parser;
  ParserGuard() { yaml_parser_initialize(&parser); }
  ~ParserGuard() { yaml_parser_delete(&parser); }
};

struct EventGuard {
  yaml_event_t event;
  // Set only after a successful parse, so an event that was never filled in is not deleted.
  bool live = false;
  ~EventGuard() {
    if (live) yaml_event_delete(&event);
  }
};

}  // namespace

// Runs as a loop over parser events: a start event opens a container, scalars and aliases go into
// the innermost open one, and an end event moves the finished container into its parent. With
// nothing open, the value is the document itself. The JSON is written only at the end of the
// stream, so a syntax error late in the text still fails the whole call.
Result<std::string> yaml_to_json(std::string_view yaml) {
  ParserGuard guard;
  // libyaml reads from this memory without copying it, so the text must stay in place until
  // parsing ends.
  yaml_parser_set_input_string(&guard.parser, reinterpret_cast<const unsigned char*>(yaml.data()), yaml.size());

  // Containers being filled, innermost last; the document's value is the first.
  struct Open {
    Value value;
    // Kept until the end event, when the value is complete.
    std::string anchor;
  };
  std::vector<Open> open;
  std::unordered_map<std::string, Value> anchors;
  Value document;
  bool have_document_value = false;
  int documents = 0;
  std::size_t nodes = 0;

  // Puts a scalar or the copy made for an alias in its place. A copy counts with all its nodes, so
  // an alias to [1, 2] adds 3 to the total.
  auto add = [&](Value value, const char* anchor) -> Status {
    nodes += count_nodes(value);
    if (nodes > kMaxNodes) return Error{"too many nodes"};
    // Has to copy before the value is moved away below. An anchor defined again replaces the
    // earlier value for the aliases that follow.
    if (anchor != nullptr) anchors[anchor] = value;
    if (open.empty()) {
      document = std::move(value);
      have_document_value = true;
    } else {
      open.back().value.items.push_back(std::move(value));
    }
    return ok_status();
  };

  for (;;) {
    EventGuard e;
    if (!yaml_parser_parse(&guard.parser, &e.event)) {
      return Error{guard.parser.problem ? guard.parser.problem : "invalid YAML"};
    }
    e.live = true;
    yaml_event_t& event = e.event;
    switch (event.type) {
      case YAML_STREAM_END_EVENT:
        // White space or comments alone produce no document, hence no value.
        if (!have_document_value) return std::string("null");
        {
          std::string out;
          out.reserve(128);
          Status written = write_json(document, out);
          if (!written.ok()) return written.take_error();
          return out;
        }
      case YAML_DOCUMENT_START_EVENT:
        if (++documents > 1) return Error{"more than one YAML document"};
        break;
      case YAML_SEQUENCE_START_EVENT:
      case YAML_MAPPING_START_EVENT: {
        if (open.size() >= kMaxDepth) return Error{"nesting too deep"};
        Open o;
        o.value.kind = event.type == YAML_SEQUENCE_START_EVENT ? Value::Kind::Sequence : Value::Kind::Mapping;
        const yaml_char_t* anchor =
            event.type == YAML_SEQUENCE_START_EVENT ? event.data.sequence_start.anchor : event.data.mapping_start.anchor;
        if (anchor) o.anchor = reinterpret_cast<const char*>(anchor);
        open.push_back(std::move(o));
        break;
      }
      case YAML_SEQUENCE_END_EVENT:
      case YAML_MAPPING_END_EVENT: {
        Open done = std::move(open.back());
        // Popped before the value is attached, so that the last open entry is now the parent.
        open.pop_back();
        // The container itself was counted item by item already.
        nodes += 1;
        // Registered only now, so an alias inside its own container does not find it, and a value
        // never contains itself.
        if (!done.anchor.empty()) anchors[done.anchor] = done.value;
        if (open.empty()) {
          document = std::move(done.value);
          have_document_value = true;
        } else {
          open.back().value.items.push_back(std::move(done.value));
        }
        break;
      }
      case YAML_SCALAR_EVENT: {
        Status s = add(scalar_value(event), reinterpret_cast<const char*>(event.data.scalar.anchor));
        if (!s.ok()) return s.take_error();
        break;
      }
      case YAML_ALIAS_EVENT: {
        auto it = anchors.find(reinterpret_cast<const char*>(event.data.alias.anchor));
        if (it == anchors.end()) return Error{"unknown alias"};
        // An alias cannot carry an anchor of its own, hence the null.
        Status s = add(it->second, nullptr);
        if (!s.ok()) return s.take_error();
        break;
      }
      // The start of the stream and the end of a document carry nothing to keep.
      default:
        break;
    }
  }
}

}  // namespace vellum
