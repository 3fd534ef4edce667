// GFM extended autolinks: bare www., http://, https:// and email addresses in text.
#pragma once

#include <cstddef>
#include <string_view>

namespace vellum::markdown {

struct LiteralMatch {
  std::size_t start = 0;  // first byte of the link text
  std::size_t end = 0;    // just past it
  enum class Kind { Www, Url, Email, PrefixedEmail } kind = Kind::Url;
};

// www. or http(s):// at pos, which must follow the start of the text, whitespace or one
// of "*_~(". Returns false when there is no literal there. in_brackets: the
// literal stands in a link's text, so a "]" ends it (else "[www.a.com](u)"
// would lose its link to the literal).
bool match_www_or_url_literal(std::string_view text, std::size_t pos, bool in_brackets, LiteralMatch& out);

// An email address whose "@" is at at_pos; the local part (and a "mailto:" or "xmpp:"
// prefix) may reach back to lower_bound but no further.
bool match_email_literal(std::string_view text, std::size_t at_pos, std::size_t lower_bound, LiteralMatch& out);

}  // namespace vellum::markdown
