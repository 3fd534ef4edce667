// JSON text helpers shared by the tools and the passes that write JSON.
#pragma once

#include <string>
#include <string_view>

namespace vellum {

// Appends text as a JSON string literal: quotes, backslashes and control
// characters escaped, UTF-8 copied as it is, lone surrogates (WTF-8) written as
// \u escapes and invalid bytes as \ufffd, so the output is always valid JSON.
void append_json_string(std::string& out, std::string_view text);

}  // namespace vellum
