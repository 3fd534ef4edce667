// Source text for literal values that have no raw text of their own: quoted
// strings, numbers, template and JSX text built from cooked values.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "printer_output.h"

namespace vellum::ecmascript::printer_detail {

// Appends value as a double-quoted string literal. The value is UTF-8 that may
// hold lone surrogates (WTF-8); those are written as \uXXXX, every other
// non-ASCII character as it is.
void append_string_literal(Output& out, std::string_view value);
// The same in braces, as a JSX child: {"value"}.
void append_string_literal_in_braces(Output& out, std::string_view value);

// Writes the shortest decimal text that reads back as the same double into buf
// (at least 32 bytes) and returns its length. For finite values >= 0 only.
std::size_t format_number(double value, char* buf);

// True when `text.name` would lex the dot as part of the number (a plain
// decimal integer such as "1" or "1_000").
bool number_text_needs_parens_before_dot(std::string_view text);

// Appends the raw text of a template element whose cooked value is known.
void append_template_raw(Output& out, std::string_view cooked);

// Appends JSX child text for a decoded value: characters that JSX text cannot
// hold literally ({ } < > &) are written as expression containers.
void append_jsx_text(Output& out, std::string_view value);

// Appends a JSX attribute value for a decoded string: a quoted attribute when
// the quotes allow it, else an expression container holding a string literal
// (JSX attribute strings have no escapes, and & would start a reference).
void append_jsx_attribute_string(Output& out, std::string_view value);

}  // namespace vellum::ecmascript::printer_detail
