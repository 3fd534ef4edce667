/*
 * Parses short modules and checks which names exported_names reports for them, and in which order.
 * names_of does the parsing, and the table pairs each source with its names in source order.
 */
#include "esforge_utils/exported_names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ecmascript/parser.h"

namespace vellum::esforge_utils {
namespace {

using Names = std::vector<std::string>;

Names names_of(std::string_view source) {
  Arena arena;
  ecmascript::ParseOptions options;
  // Several cases export names they never declare, such as m and n, and must still parse.
  options.report_undefined_exports = false;
  ecmascript::ParseResult parsed = ecmascript::parse(source, options, arena);
  EXPECT_TRUE(parsed.ok) << parsed.error.message;
  // EXPECT_TRUE records a failure but goes on, so this return keeps a failed parse from being cast
  // to a Program.
  if (!parsed.ok) return {};
  return exported_names(*ecmascript::as<ecmascript::Program>(parsed.node));
}

TEST(ExportedNames, EveryFormOfExportInOrder) {
  // Destructuring gives the bound names, so "d: e" counts as e, and array holes give nothing. A
  // bare "export *" adds no name.
  struct Case {
    const char* source;
    Names names;
  } cases[] = {
      {"export const a = 1, b = 2", {"a", "b"}},
      {"export let {c, d: e, ...f} = x; export var [g, , [h = 1], ...i] = y", {"c", "e", "f", "g", "h", "i"}},
      {"export function j() {} export class K {} export async function* l() {}", {"j", "K", "l"}},
      {"export {m, n as o, p as default}", {"m", "o", "default"}},
      {"export {q as 'quoted name'} from 'r'", {"quoted name"}},
      {"export default function () {}", {"default"}},
      {"export default class Named {}", {"default"}},
      {"export * as ns from 's'; export * from 't'", {"ns"}},
      {"import u from 'u'; const v = 1; export {v as v}", {"v"}},
      {"export default 1; export {w as default}", {"default"}},  // a name is given once
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.source);
    EXPECT_EQ(names_of(c.source), c.names);
  }
}

}  // namespace
}  // namespace vellum::esforge_utils
