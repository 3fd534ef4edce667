/*
 * Scans one JSX tag from its `<` to its `>` and fills an MdxTag with its kind, name, attributes
 * and range. The scan goes strictly forward: an optional closing slash, the name with its member
 * or local parts, then attributes until the tag ends. Whitespace between these parts may span
 * lines, in which case the container prefixes are stepped over. Quoted values are decoded here,
 * while braces are handed to mdx_scan_braces. The first unexpected character ends the scan with a
 * message worded for the place where it was met.
 */
#include "mdx_jsx_tag.h"

#include <string>

#include "inline.h"
#include "mdx_chars.h"
#include "mdx_expression.h"

namespace vellum::markdown {

namespace {

// The expectations complete a sentence: unexpected() puts one after ", expected ", so they start
// in lower case and have no full stop.
constexpr std::string_view kExpectNameStart = "a character that can start a name, such as a letter, `$`, or `_`";
constexpr std::string_view kExpectInName =
    "a name character such as letters, digits, `$`, or `_`; whitespace before attributes; or the end of the tag";
constexpr std::string_view kExpectAfterName =
    "a character that can start an attribute name, such as a letter, `$`, or `_`; whitespace before "
    "attributes; or the end of the tag";
constexpr std::string_view kExpectInAttributeName =
    "an attribute name character such as letters, digits, `$`, or `_`; `=` to initialize a value; whitespace "
    "before attributes; or the end of the tag";
constexpr std::string_view kExpectAfterAttributeName =
    "a character that can start an attribute name, such as a letter, `$`, or `_`; `=` to initialize a value; "
    "or the end of the tag";
constexpr std::string_view kExpectAttributeValue =
    "a character that can start an attribute value, such as `\"`, `'`, or `{`";
constexpr std::string_view kExpectTagEnd = "`>` to end the tag";

// Notes are appended straight to a message, hence the leading space.
constexpr std::string_view kNoteComment = " (note: to create a comment in MDX, use `{/* text */}`)";
constexpr std::string_view kNoteJsComment = " (note: JS comments in JSX tags are not supported in MDX)";
constexpr std::string_view kNoteLink = " (note: to create a link in MDX, use `[text](url)`)";
constexpr std::string_view kNoteProp =
    " (note: to use an element or fragment as a prop value in MDX, use `{<element />}`)";

// These are whole messages, given to fail_here() as they stand.
constexpr std::string_view kClosingAttribute =
    "Unexpected attribute in closing tag, expected the end of the tag (mdx-jsx:unexpected-attribute)";
constexpr std::string_view kClosingSelfClosing =
    "Unexpected self-closing slash `/` in closing tag, expected the end of the tag "
    "(mdx-jsx:unexpected-self-closing-slash)";

// Where an unexpected character was met: the state's words and expectation.
struct State {
  std::string_view words;
  std::string_view expectation;
};

// The helpers share pos_, a byte offset into the text, and move it past what they accept. A helper
// that returns false has already reported the failure, so callers only pass the false on. The
// scanner holds references to the context, input and result, which must outlive it.
class TagScanner {
 public:
  TagScanner(ParseContext& context, const MdxInput& input, MdxTag& out)
      : context_(context), input_(input), text_(input.text), out_(out) {}

  bool scan(std::size_t start) {
    out_.start = start;
    // Steps over the `<` without testing it, so start must point at one.
    pos_ = start + 1;
    if (!skip_whitespace()) return false;
    bool closing = false;
    char32_t c = peek();
    if (c == '/') {
      closing = true;
      ++pos_;
      if (!skip_whitespace()) return false;
      c = peek();
      // `</>` closes a fragment: the name is left unset, as it is for `<>` below.
      if (c == '>') return finish(MdxTag::Kind::Close, start);
      if (!mdx_is_name_start(c)) {
        return unexpected({"before name", kExpectNameStart}, c == '/' ? kNoteJsComment : std::string_view());
      }
    } else if (c == '>') {
      return finish(MdxTag::Kind::Open, start);
    } else if (!mdx_is_name_start(c)) {
      return unexpected({"before name", kExpectNameStart}, c == '!' ? kNoteComment : std::string_view());
    }

    // The element name: a, a.b.c or a:b.
    std::string name;
    read_name(name);
    State in_state{"in name", kExpectInName};
    State after_state{"after name", kExpectAfterName};
    bool link_note = true;  // the at sign inside a name hints at an autolink
    // Member parts may repeat, as in `a.b.c`, but a local part is allowed once and only after a
    // plain name: `a.b:c` and `a:b.c` both leave the loop at the second separator.
    enum class NameKind { Plain, Member, Local } kind = NameKind::Plain;
    bool spaced = false;
    while (true) {
      if (!skip_whitespace(&spaced)) return false;
      c = peek();
      if (c == '.' && kind != NameKind::Local) {
        ++pos_;
        if (!skip_whitespace()) return false;
        if (!mdx_is_name_start(peek())) return unexpected({"before member name", kExpectAfterName}, {});
        name.push_back('.');
        read_name(name);
        kind = NameKind::Member;
        in_state = {"in member name", kExpectInName};
        after_state = {"after member name", kExpectAfterName};
        continue;
      }
      if (c == ':' && kind == NameKind::Plain) {
        ++pos_;
        if (!skip_whitespace()) return false;
        char32_t d = peek();
        if (!mdx_is_name_start(d)) {
          bool note = d == '+' || d == '/' || (d >= '0' && d <= '9');
          return unexpected({"before local name", kExpectNameStart}, note ? kNoteLink : std::string_view());
        }
        name.push_back(':');
        read_name(name);
        kind = NameKind::Local;
        in_state = {"in local name", kExpectInName};
        after_state = {"after local name", kExpectAfterName};
        link_note = false;
        continue;
      }
      break;
    }
    // Whitespace around the separators is not kept: `a . b` gives the name `a.b`.
    out_.name = context_.arena.copy(name);

    // Attributes, then the end of the tag.
    State state = spaced ? after_state : in_state;
    std::string_view note_for_at = spaced || !link_note ? std::string_view() : kNoteLink;
    while (true) {
      c = peek();
      if (c == '/') {
        if (closing) return fail_here(kClosingSelfClosing);
        ++pos_;
        // Whitespace may stand between the slash and the `>`, so `<a / >` is self-closing too.
        if (!skip_whitespace()) return false;
        c = peek();
        if (c != '>') {
          return unexpected({"after self-closing slash", kExpectTagEnd}, c == '/' ? kNoteJsComment : std::string_view());
        }
        return finish(MdxTag::Kind::SelfClosing, start);
      }
      if (c == '>') return finish(closing ? MdxTag::Kind::Close : MdxTag::Kind::Open, start);
      // Tested before the attribute branches, so a closing tag does not collect attributes.
      if (closing && (c == '{' || mdx_is_name_start(c))) return fail_here(kClosingAttribute);
      if (c == '{') {
        if (!expression_attribute()) return false;
      } else if (mdx_is_name_start(c)) {
        if (!attribute(state)) return false;
      } else {
        return unexpected(state, c == '@' ? note_for_at : std::string_view());
      }
      // The hint concerns an `@` that follows the element name; once an attribute has been read it
      // no longer applies.
      note_for_at = {};
      if (!skip_whitespace()) return false;
    }
  }

 private:
  char32_t peek() const {
    std::size_t length;
    return mdx_code_point(text_, pos_, &length);
  }

  // Skips whitespace and line endings (with the container prefixes of the next
  // line). False on a lazy line. *spaced tells whether anything was skipped.
  bool skip_whitespace(bool* spaced = nullptr) {
    std::size_t begin = pos_;
    while (pos_ < text_.size()) {
      char ch = text_[pos_];
      if (ch == '\n' || ch == '\r') {
        MdxNextLine next = mdx_next_line(input_, pos_);
        if (next.content == kMdxNoPosition) {
          // Input that ends here is no failure yet: the caller looks at pos_ next and reports the
          // end in the words of its own state.
          pos_ = text_.size();
          break;
        }
        if (next.lazy) {
          mdx_fail(context_, input_, next.content, kMdxJsxLazy);
          return false;
        }
        pos_ = next.content;
        continue;
      }
      std::size_t length;
      char32_t c = mdx_code_point(text_, pos_, &length);
      if (!mdx_is_whitespace(c)) break;
      pos_ += length;
    }
    // Adds to *spaced and does not clear it, so a caller interested in this run alone must reset
    // it first.
    if (spaced) *spaced = *spaced || pos_ != begin;
    return true;
  }

  // Takes the first code point unchecked, so callers test it with mdx_is_name_start beforehand.
  // The name is appended, which lets callers join parts around a `.` or `:`.
  void read_name(std::string& into) {
    std::size_t begin = pos_;
    std::size_t length;
    mdx_code_point(text_, pos_, &length);
    pos_ += length;
    while (true) {
      char32_t c = mdx_code_point(text_, pos_, &length);
      if (!mdx_is_name_continue(c)) break;
      pos_ += length;
    }
    into.append(text_.substr(begin, pos_ - begin));
  }

  bool unexpected(State state, std::string_view note) {
    char32_t c = peek();
    std::string message = "Unexpected " + mdx_found_description(c) + " " + std::string(state.words) +
                          ", expected " + std::string(state.expectation);
    message.append(note);
    mdx_fail(context_, input_, pos_, message);
    return false;
  }

  // Both callers have pos_ at the end of the text, so the message describes the end of input and
  // is placed there.
  bool unexpected_in_value(char quote) {
    std::string message = "Unexpected " + mdx_found_description(peek()) +
                          " in attribute value, expected a corresponding closing quote " +
                          mdx_character_form(static_cast<unsigned char>(quote));
    mdx_fail(context_, input_, pos_, message);
    return false;
  }

  bool fail_here(std::string_view message) {
    mdx_fail(context_, input_, pos_, message);
    return false;
  }

  // pos_ must be on the `>`; the end is just past it.
  bool finish(MdxTag::Kind kind, std::size_t start) {
    ++pos_;  // ">"
    out_.kind = kind;
    out_.start = start;
    out_.end = pos_;
    return true;
  }

  JsxAttribute* new_attribute(std::size_t start) {
    JsxAttribute* attribute = context_.arena.make<JsxAttribute>();
    attribute->position.start = mdx_point(context_, input_, start);
    // The attribute joins the result before its value is scanned, so after a failure the tag may
    // hold a half-filled one and must not be used.
    out_.attributes.push_back(context_.arena, attribute);
    return attribute;
  }

  // An attribute made of braces alone, such as `{...a}`, has no name. Its position includes the
  // braces, its value does not.
  bool expression_attribute() {
    std::size_t start = pos_;
    MdxBraces braces;
    if (!mdx_scan_braces(context_, input_, pos_, braces)) return false;
    JsxAttribute* attribute = new_attribute(start);
    attribute->kind = JsxAttribute::Kind::ExpressionAttribute;
    attribute->value_kind = JsxAttribute::ValueKind::Expression;
    attribute->value = braces.value;
    attribute->stops = braces.stops;
    pos_ = braces.end;
    attribute->position.end = mdx_point(context_, input_, pos_);
    return true;
  }

  // An attribute at pos_ (a name start). state is updated to describe where the
  // next unexpected character would be met.
  bool attribute(State& state) {
    std::size_t start = pos_;
    std::string name;
    read_name(name);
    // Kept before whitespace is skipped, so that an attribute without a value ends at its name: in
    // `<a b >` the name ends at 4 although pos_ has moved on to 5.
    std::size_t name_end = pos_;
    bool spaced = false;
    bool local = false;
    if (!skip_whitespace(&spaced)) return false;
    if (peek() == ':') {
      ++pos_;
      if (!skip_whitespace()) return false;
      if (!mdx_is_name_start(peek())) return unexpected({"before local attribute name", kExpectAfterAttributeName}, {});
      name.push_back(':');
      read_name(name);
      name_end = pos_;
      local = true;
      // Whitespace before the colon says nothing about what follows the local name.
      spaced = false;
      if (!skip_whitespace(&spaced)) return false;
    }
    JsxAttribute* attribute = new_attribute(start);
    attribute->name = context_.arena.copy(name);
    if (peek() != '=') {
      attribute->position.end = mdx_point(context_, input_, name_end);
      // The whitespace has been consumed by now, so the main loop cannot tell `b@` from `b @`; the
      // state passes that on for its message.
      if (spaced) {
        state = local ? State{"after local attribute name", kExpectAfterAttributeName}
                      : State{"after attribute name", kExpectAfterAttributeName};
      } else {
        state = local ? State{"in local attribute name", kExpectInAttributeName}
                      : State{"in attribute name", kExpectInAttributeName};
      }
      return true;
    }
    ++pos_;  // "="
    if (!skip_whitespace()) return false;
    char32_t c = peek();
    if (c == '"' || c == '\'') {
      char quote = static_cast<char>(c);
      ++pos_;
      MdxPieces pieces;
      std::size_t piece_start = pos_;
      while (true) {
        if (pos_ >= text_.size()) return unexpected_in_value(quote);
        char ch = text_[pos_];
        // The first matching quote ends the value, as a backslash has no special meaning here. The
        // other quote is plain text, as in `"it's"`.
        if (ch == quote) break;
        if (ch == '\n' || ch == '\r') {
          // The line ending stays in the value, while the container prefixes of the next line fall
          // between two pieces.
          pieces.add(piece_start, pos_ + line_ending_length(text_, pos_));
          MdxNextLine next = mdx_next_line(input_, pos_);
          if (next.content == kMdxNoPosition) {
            pos_ = text_.size();
            return unexpected_in_value(quote);
          }
          if (next.lazy) return fail_at(next.content, kMdxJsxLazy);
          pos_ = piece_start = next.content;
          continue;
        }
        ++pos_;
      }
      pieces.add(piece_start, pos_);
      ++pos_;
      // Set for an empty value too, so `b=""` is marked as a literal.
      attribute->value_kind = JsxAttribute::ValueKind::Literal;
      attribute->value = pieces.decoded(input_, context_.arena);
    } else if (c == '{') {
      MdxBraces braces;
      if (!mdx_scan_braces(context_, input_, pos_, braces)) return false;
      attribute->value_kind = JsxAttribute::ValueKind::Expression;
      attribute->value = braces.value;
      attribute->stops = braces.stops;
      pos_ = braces.end;
    } else {
      // In `<a b=<i/>>` the value starts with `<`, and the note suggests putting the element in
      // braces.
      return unexpected({"before attribute value", kExpectAttributeValue}, c == '<' ? kNoteProp : std::string_view());
    }
    attribute->position.end = mdx_point(context_, input_, pos_);
    // No whitespace is required after a value: `<a b="1"c="2">` gives two attributes.
    state = {"before attribute name", kExpectAfterName};
    return true;
  }

  bool fail_at(std::size_t pos, std::string_view message) {
    mdx_fail(context_, input_, pos, message);
    return false;
  }

  ParseContext& context_;
  const MdxInput& input_;
  std::string_view text_;
  MdxTag& out_;
  std::size_t pos_ = 0;
};

}  // namespace

bool mdx_scan_jsx_tag(ParseContext& context, const MdxInput& input, std::size_t start, MdxTag& out) {
  TagScanner scanner(context, input, out);
  return scanner.scan(start);
}

}  // namespace vellum::markdown
