/*
 * Goes once over the top-level items of a module and gathers the names its export declarations
 * give. The helpers append to one shared list: one takes a single name node, the other a
 * declaration, which may bind several names. Neither looks for repeats, since a last pass over the
 * list drops them.
 */
#include "esforge_utils/exported_names.h"

#include <algorithm>

#include "esforge_utils/bound_names.h"

namespace vellum::esforge_utils {

namespace es = vellum::ecmascript;

namespace {

// An export's name is an identifier or, since ES2022, a string literal.
void add_module_name(const es::Node* name, std::vector<std::string>& out) {
  // Null for a plain `export * from`, which then adds nothing.
  if (name == nullptr) return;
  if (name->kind == es::NodeKind::Identifier) {
    out.emplace_back(es::as<es::Identifier>(name)->name);
  } else if (name->kind == es::NodeKind::Literal) {
    out.emplace_back(es::as<es::Literal>(name)->string_value());
  }
}

void add_declared_names(es::Node* declaration, std::vector<std::string>& out) {
  switch (declaration->kind) {
    case es::NodeKind::VariableDeclaration:
      for (es::Node* declarator : es::as<es::VariableDeclaration>(declaration)->declarations) {
        // The id may be a pattern, so one declarator can give several names: `export const {a, b}
        // = x` gives a and b.
        for_each_bound_name(es::as<es::VariableDeclarator>(declarator)->id,
                            [&](std::string_view name) { out.emplace_back(name); });
      }
      break;
    case es::NodeKind::FunctionDeclaration: add_module_name(es::as<es::Function>(declaration)->id, out); break;
    case es::NodeKind::ClassDeclaration: add_module_name(es::as<es::Class>(declaration)->id, out); break;
    default: break;
  }
}

}  // namespace

std::vector<std::string> exported_names(const es::Program& module) {
  std::vector<std::string> out;
  // Collected in order, then repeated names dropped (a document may export
  // default twice; the name is still one name).
  for (es::Node* item : module.body) {
    switch (item->kind) {
      case es::NodeKind::ExportNamedDeclaration: {
        auto* named = es::as<es::ExportNamedDeclaration>(item);
        if (named->declaration != nullptr) add_declared_names(named->declaration, out);
        for (es::Node* specifier : named->specifiers) add_module_name(es::as<es::ExportSpecifier>(specifier)->exported, out);
        break;
      }
      // The declaration is not looked at: `export default function f() {}` gives "default", not f.
      case es::NodeKind::ExportDefaultDeclaration: out.emplace_back("default"); break;
      case es::NodeKind::ExportAllDeclaration: add_module_name(es::as<es::ExportAllDeclaration>(item)->exported, out); break;
      default: break;
    }
  }
  std::vector<std::string> unique;
  // The first of equal names keeps its place: a, default, b, default gives a, default, b. Moving
  // is fine because the list is not read again.
  for (std::string& name : out) {
    if (std::find(unique.begin(), unique.end(), name) == unique.end()) unique.push_back(std::move(name));
  }
  return unique;
}

}  // namespace vellum::esforge_utils
