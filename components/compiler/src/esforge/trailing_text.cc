// What may follow an expression inside its braces: whitespace and comments.
#include "esforge/esforge.h"

namespace vellum::esforge {

// Walks value from start with a three-state scan and returns the first problem, or nullopt when
// only whitespace and closed comments remain. A start at or past the end passes, since the loop
// never runs. parse_fragment also calls this with 0 to tell an empty expression from a real one.
std::optional<Diagnostic> scan_trailing_text(std::string_view value, std::size_t start) {
  enum class State { Normal, LineComment, BlockComment };
  State state = State::Normal;
  for (std::size_t i = start; i < value.size(); ++i) {
    char c = value[i];
    bool has_next = i + 1 < value.size();
    switch (state) {
      case State::BlockComment:
        if (c == '*' && has_next && value[i + 1] == '/') {
          ++i;
          state = State::Normal;
        }
        break;
      case State::LineComment:
        if (c == '\r' || c == '\n') state = State::Normal;
        break;
      case State::Normal:
        if (c == '/' && has_next && value[i + 1] == '*') {
          ++i;
          state = State::BlockComment;
        } else if (c == '/' && has_next && value[i + 1] == '/') {
          ++i;
          state = State::LineComment;
        } else if (c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
          // whitespace is fine
        } else {
          return Diagnostic{"Could not parse expression with esforge: Unexpected content after expression", i, 1};
        }
        break;
    }
  }
  switch (state) {
    case State::BlockComment:
      return Diagnostic{
          "Could not parse expression with esforge: Unexpected unclosed multiline comment, expected closing: `*/`",
          value.size()};
    // A line comment has to end inside the value, since otherwise the closing brace that follows
    // would belong to the comment.
    case State::LineComment:
      return Diagnostic{
          "Could not parse expression with esforge: Unexpected unclosed line comment, expected line ending: `\\n`",
          value.size()};
    case State::Normal: break;
  }
  return std::nullopt;
}

}  // namespace vellum::esforge
