// The names a module's own export declarations export.
#pragma once

#include <string>
#include <vector>

#include "ecmascript/ast.h"

namespace vellum::esforge_utils {

// In order of the declarations: the bound names of `export const/let/var`,
// the names of exported functions and classes, the exported name of each
// specifier (`export {a as b}` gives b), "default" for `export default`, and
// the name of `export * as name`. `export * from` exports names this module
// does not know and gives none. Each name is given once.
std::vector<std::string> exported_names(const ecmascript::Program& module);

}  // namespace vellum::esforge_utils
