// The names a binding pattern introduces (an identifier, or the identifiers
// inside object, array, rest and default patterns).
#pragma once

#include <string_view>
#include <vector>

#include "ecmascript/ast.h"

namespace vellum::esforge_utils {

// Calls define(name) for each name the pattern binds. Patterns nest only as
// deep as the parser allows, but the walk keeps its own stack anyway.
template <class Define>
void for_each_bound_name(ecmascript::Node* pattern, Define&& define) {
  std::vector<ecmascript::Node*> stack;
  if (pattern) stack.push_back(pattern);
  while (!stack.empty()) {
    ecmascript::Node* node = stack.back();
    stack.pop_back();
    switch (node->kind) {
      case ecmascript::NodeKind::Identifier: define(ecmascript::as<ecmascript::Identifier>(node)->name); break;
      case ecmascript::NodeKind::ArrayPattern: {
        auto& elements = ecmascript::as<ecmascript::ArrayExpression>(node)->elements;
        for (std::size_t i = elements.size(); i-- > 0;) {
          if (elements[i]) stack.push_back(elements[i]);
        }
        break;
      }
      case ecmascript::NodeKind::ObjectPattern: {
        auto& properties = ecmascript::as<ecmascript::ObjectExpression>(node)->properties;
        for (std::size_t i = properties.size(); i-- > 0;) {
          ecmascript::Node* property = properties[i];
          if (property->kind == ecmascript::NodeKind::Property) {
            auto* p = ecmascript::as<ecmascript::Property>(property);
            if (p->shorthand && p->key && p->key->kind == ecmascript::NodeKind::Identifier) {
              define(ecmascript::as<ecmascript::Identifier>(p->key)->name);
            } else if (p->value) {
              stack.push_back(p->value);
            }
          } else if (property->kind == ecmascript::NodeKind::RestElement) {
            stack.push_back(ecmascript::as<ecmascript::SpreadElement>(property)->argument);
          }
        }
        break;
      }
      case ecmascript::NodeKind::RestElement: {
        if (ecmascript::Node* argument = ecmascript::as<ecmascript::SpreadElement>(node)->argument) stack.push_back(argument);
        break;
      }
      case ecmascript::NodeKind::AssignmentPattern: {
        if (ecmascript::Node* left = ecmascript::as<ecmascript::AssignmentPattern>(node)->left) stack.push_back(left);
        break;
      }
      default: break;
    }
  }
}

}  // namespace vellum::esforge_utils
