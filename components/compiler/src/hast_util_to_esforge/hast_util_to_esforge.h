// The HTML tree as an ECMAScript program: the document's import/export blocks
// followed by one expression statement whose expression is the page as JSX.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ecmascript/ast.h"
#include "hast/hast.h"
#include "utils/arena.h"
#include "utils/result.h"
#include "utils/stack_guard.h"

namespace vellum {

// The program that the program passes reshape and the printer writes.
struct EsProgram {
  ecmascript::Program* module = nullptr;      // lives in the compilation's arena
  std::optional<std::string> path;            // the document path
  std::vector<ecmascript::Comment> comments;  // one per hast comment; the pragma goes first
};

// JSX elements written by the author in MDX carry this span context; the JSX
// rewrite tells them from elements made from Markdown by it.
inline constexpr std::uint32_t kExplicitJsxContext = 1337;

// Reads the tree (it is not changed). Fails with the first error of an
// embedded import/export block or expression, placed at its document offset,
// or when the tree nests deeper than the conversion follows. With tree_arena,
// the arena the hast tree lives in, every text the program takes from that
// arena is copied, so that it can be released once the program exists; texts
// in the document stay views (`document`, the text the tree views, tells
// most of them apart quickly).
Result<EsProgram> hast_util_to_esforge(Arena& arena, const hast::Node& tree, std::optional<std::string_view> path,
                                       const StackGuard& stack = StackGuard(), const Arena* tree_arena = nullptr,
                                       std::string_view document = {});

}  // namespace vellum
