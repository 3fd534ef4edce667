/*
 * Lists the direct children of one node by a single switch over its kind, each case reading the
 * slots of that kind's record. Order matters: walk() pushes the list onto its stack in reverse, so
 * the order given here is the order in which nodes are visited. The cases pass on optional slots
 * unchecked, because the small collector they all write through drops nulls. Nothing here descends
 * further; depth is the business of walk().
 */
#include "esforge_utils/walk.h"

namespace vellum::esforge {

namespace es = vellum::ecmascript;
using es::NodeKind;

namespace {

// Wraps the caller's list by reference, so what is added lands there directly. Its methods hold
// the rules on absent and shared children, which keeps the cases below free of tests.
struct Out {
  std::vector<es::Node*>& list;
  void add(es::Node* node) {
    if (node != nullptr) list.push_back(node);
  }
  // The second of two slots that may hold the same node.
  void add_unless_same(es::Node* node, es::Node* first) {
    // Compares node addresses, not names: two separate identifiers with the same text are both
    // added. Without this test walk() would enter and leave a shared node twice.
    if (node != first) add(node);
  }
  void add_all(const es::NodeList& nodes) {
    for (es::Node* node : nodes) add(node);
  }
};

}  // namespace

// Only appends and never clears, so a caller that reuses one list, as walk() does, must empty it
// first.
void append_children(es::Node* node, std::vector<es::Node*>& list) {
  Out out{list};
  // There is no default case: a kind without a case of its own would append nothing, and its whole
  // subtree would be missed by every walk. A new kind needs a case here, even one that only
  // breaks.
  switch (node->kind) {
    case NodeKind::Program: out.add_all(es::as<es::Program>(node)->body); break;
    case NodeKind::ExpressionStatement: out.add(es::as<es::ExpressionStatement>(node)->expression); break;
    case NodeKind::BlockStatement:
    // Both kinds are read through one record type, as in the other cases below that share a body.
    // Such kinds must keep sharing their record for the cast to hold.
    case NodeKind::StaticBlock: out.add_all(es::as<es::BlockStatement>(node)->body); break;
    case NodeKind::EmptyStatement:
    case NodeKind::DebuggerStatement: break;
    case NodeKind::WithStatement: {
      auto* n = es::as<es::WithStatement>(node);
      out.add(n->object);
      out.add(n->body);
      break;
    }
    // Null for a bare `return;`.
    case NodeKind::ReturnStatement: out.add(es::as<es::ReturnStatement>(node)->argument); break;
    case NodeKind::LabeledStatement: {
      auto* n = es::as<es::LabeledStatement>(node);
      out.add(n->label);
      out.add(n->body);
      break;
    }
    case NodeKind::BreakStatement:
    // The label is null for a plain `break;` or `continue;`.
    case NodeKind::ContinueStatement: out.add(es::as<es::BreakStatement>(node)->label); break;
    case NodeKind::IfStatement: {
      auto* n = es::as<es::IfStatement>(node);
      out.add(n->test);
      out.add(n->consequent);
      // Null when there is no else branch.
      out.add(n->alternate);
      break;
    }
    case NodeKind::SwitchStatement: {
      auto* n = es::as<es::SwitchStatement>(node);
      out.add(n->discriminant);
      out.add_all(n->cases);
      break;
    }
    case NodeKind::SwitchCase: {
      auto* n = es::as<es::SwitchCase>(node);
      // Null for the `default:` clause, which then gives only its statements.
      out.add(n->test);
      out.add_all(n->consequent);
      break;
    }
    case NodeKind::ThrowStatement: out.add(es::as<es::ThrowStatement>(node)->argument); break;
    case NodeKind::TryStatement: {
      auto* n = es::as<es::TryStatement>(node);
      out.add(n->block);
      // Either the handler or the finalizer may be absent, and the null slot is skipped.
      out.add(n->handler);
      out.add(n->finalizer);
      break;
    }
    case NodeKind::CatchClause: {
      auto* n = es::as<es::CatchClause>(node);
      // Null for `catch { }` without a binding.
      out.add(n->param);
      out.add(n->body);
      break;
    }
    case NodeKind::WhileStatement: {
      auto* n = es::as<es::WhileStatement>(node);
      out.add(n->test);
      out.add(n->body);
      break;
    }
    case NodeKind::DoWhileStatement: {
      auto* n = es::as<es::WhileStatement>(node);
      // The record is the one of a while loop, but here the body is written before the test, so
      // the two are added the other way round.
      out.add(n->body);
      out.add(n->test);
      break;
    }
    case NodeKind::ForStatement: {
      auto* n = es::as<es::ForStatement>(node);
      // Any of the three head slots may be empty; `for (;;) {}` gives only the body. The update is
      // added before the body because it is written there, although it runs after it.
      out.add(n->init);
      out.add(n->test);
      out.add(n->update);
      out.add(n->body);
      break;
    }
    case NodeKind::ForInStatement:
    case NodeKind::ForOfStatement: {
      auto* n = es::as<es::ForInStatement>(node);
      out.add(n->left);
      out.add(n->right);
      out.add(n->body);
      break;
    }
    case NodeKind::FunctionDeclaration:
    case NodeKind::FunctionExpression:
    case NodeKind::ArrowFunctionExpression: {
      auto* n = es::as<es::Function>(node);
      // Null for arrows and for anonymous functions.
      out.add(n->id);
      out.add_all(n->params);
      out.add(n->body);
      break;
    }
    case NodeKind::VariableDeclaration: out.add_all(es::as<es::VariableDeclaration>(node)->declarations); break;
    case NodeKind::VariableDeclarator: {
      auto* n = es::as<es::VariableDeclarator>(node);
      out.add(n->id);
      out.add(n->init);
      break;
    }
    case NodeKind::ClassDeclaration:
    case NodeKind::ClassExpression: {
      auto* n = es::as<es::Class>(node);
      out.add(n->id);
      // Null for a class without an extends clause; the id is likewise null for an anonymous
      // class.
      out.add(n->super_class);
      out.add(n->body);
      break;
    }
    case NodeKind::ClassBody: out.add_all(es::as<es::ClassBody>(node)->body); break;
    case NodeKind::MethodDefinition: {
      auto* n = es::as<es::MethodDefinition>(node);
      out.add(n->key);
      out.add(n->value);
      break;
    }
    case NodeKind::PropertyDefinition: {
      auto* n = es::as<es::PropertyDefinition>(node);
      out.add(n->key);
      // Null for a field without an initializer, such as `x;` in a class body.
      out.add(n->value);
      break;
    }
    case NodeKind::ImportDeclaration: {
      auto* n = es::as<es::ImportDeclaration>(node);
      // The specifiers come first, as they are written before the source; `import "x"` has none
      // and gives only the source.
      out.add_all(n->specifiers);
      out.add(n->source);
      break;
    }
    case NodeKind::ImportSpecifier: {
      auto* n = es::as<es::ImportSpecifier>(node);
      out.add(n->imported);
      // In `import {a as b}` the imported name a comes before the local b. For `import {a}` both
      // slots may hold one node, which is then given once.
      out.add_unless_same(n->local, n->imported);
      break;
    }
    case NodeKind::ImportDefaultSpecifier:
    case NodeKind::ImportNamespaceSpecifier: out.add(es::as<es::ImportDefaultSpecifier>(node)->local); break;
    case NodeKind::ExportNamedDeclaration: {
      auto* n = es::as<es::ExportNamedDeclaration>(node);
      // An export has either a declaration or a list of specifiers, and the source is there only
      // for `export {a} from "x"`; the unused slots add nothing.
      out.add(n->declaration);
      out.add_all(n->specifiers);
      out.add(n->source);
      break;
    }
    case NodeKind::ExportSpecifier: {
      auto* n = es::as<es::ExportSpecifier>(node);
      out.add(n->local);
      // The mirror of an import specifier: the local name is written first here, so the exported
      // one is the slot that may repeat it.
      out.add_unless_same(n->exported, n->local);
      break;
    }
    case NodeKind::ExportDefaultDeclaration: out.add(es::as<es::ExportDefaultDeclaration>(node)->declaration); break;
    case NodeKind::ExportAllDeclaration: {
      auto* n = es::as<es::ExportAllDeclaration>(node);
      // Null for `export * from "x"`, set for `export * as name from "x"`.
      out.add(n->exported);
      out.add(n->source);
      break;
    }
    // Leaves: these kinds give no children, so a walk enters and leaves them at once.
    case NodeKind::Identifier:
    case NodeKind::PrivateIdentifier:
    case NodeKind::Literal:
    case NodeKind::ThisExpression:
    case NodeKind::Super:
    case NodeKind::TemplateElement:
    case NodeKind::JSXEmptyExpression:
    case NodeKind::JSXText:
    case NodeKind::JSXIdentifier:
    case NodeKind::JSXOpeningFragment:
    case NodeKind::JSXClosingFragment: break;
    case NodeKind::ArrayExpression:
    // Holes are null elements: `[a, , b]` gives a and b, so a child's place in the list is not its
    // index in the array.
    case NodeKind::ArrayPattern: out.add_all(es::as<es::ArrayExpression>(node)->elements); break;
    case NodeKind::ObjectExpression:
    case NodeKind::ObjectPattern: out.add_all(es::as<es::ObjectExpression>(node)->properties); break;
    case NodeKind::Property: {
      auto* n = es::as<es::Property>(node);
      out.add(n->key);
      // For the shorthand `{a}` the key and value may be one node; `{a: b}` gives a, then b.
      out.add_unless_same(n->value, n->key);
      break;
    }
    case NodeKind::TemplateLiteral: {
      auto* n = es::as<es::TemplateLiteral>(node);
      // Texts and expressions live in two lists and are interleaved to restore the source order:
      // `a${x}b${y}c` holds three texts and two expressions and gives a, x, b, y, c. The last text
      // has no expression after it, hence the bound check.
      for (std::size_t i = 0; i < n->quasis.size(); ++i) {
        out.add(n->quasis[i]);
        if (i < n->expressions.size()) out.add(n->expressions[i]);
      }
      // Adds nothing for a well-formed template, which has one text more than expressions. For a
      // tree built with fewer texts it keeps the remaining expressions from being lost.
      for (std::size_t i = n->quasis.size(); i < n->expressions.size(); ++i) out.add(n->expressions[i]);
      break;
    }
    case NodeKind::TaggedTemplateExpression: {
      auto* n = es::as<es::TaggedTemplateExpression>(node);
      out.add(n->tag);
      out.add(n->quasi);
      break;
    }
    case NodeKind::MemberExpression: {
      auto* n = es::as<es::MemberExpression>(node);
      out.add(n->object);
      out.add(n->property);
      break;
    }
    case NodeKind::CallExpression:
    case NodeKind::NewExpression: {
      auto* n = es::as<es::CallExpression>(node);
      out.add(n->callee);
      out.add_all(n->arguments);
      break;
    }
    case NodeKind::ChainExpression: out.add(es::as<es::ChainExpression>(node)->expression); break;
    case NodeKind::ImportExpression: out.add(es::as<es::ImportExpression>(node)->source); break;
    case NodeKind::MetaProperty: {
      auto* n = es::as<es::MetaProperty>(node);
      out.add(n->meta);
      out.add(n->property);
      break;
    }
    case NodeKind::UpdateExpression: out.add(es::as<es::UpdateExpression>(node)->argument); break;
    case NodeKind::UnaryExpression: out.add(es::as<es::UnaryExpression>(node)->argument); break;
    case NodeKind::BinaryExpression: {
      auto* n = es::as<es::BinaryExpression>(node);
      out.add(n->left);
      out.add(n->right);
      break;
    }
    case NodeKind::LogicalExpression: {
      auto* n = es::as<es::LogicalExpression>(node);
      out.add(n->left);
      out.add(n->right);
      break;
    }
    case NodeKind::AssignmentExpression: {
      auto* n = es::as<es::AssignmentExpression>(node);
      out.add(n->left);
      out.add(n->right);
      break;
    }
    case NodeKind::ConditionalExpression: {
      auto* n = es::as<es::ConditionalExpression>(node);
      out.add(n->test);
      out.add(n->consequent);
      out.add(n->alternate);
      break;
    }
    case NodeKind::SequenceExpression: out.add_all(es::as<es::SequenceExpression>(node)->expressions); break;
    // Null for a bare `yield`.
    case NodeKind::YieldExpression: out.add(es::as<es::YieldExpression>(node)->argument); break;
    case NodeKind::AwaitExpression: out.add(es::as<es::AwaitExpression>(node)->argument); break;
    case NodeKind::SpreadElement:
    case NodeKind::RestElement: out.add(es::as<es::SpreadElement>(node)->argument); break;
    case NodeKind::ParenthesizedExpression: out.add(es::as<es::ParenthesizedExpression>(node)->expression); break;
    case NodeKind::AssignmentPattern: {
      auto* n = es::as<es::AssignmentPattern>(node);
      out.add(n->left);
      out.add(n->right);
      break;
    }
    case NodeKind::JSXElement: {
      auto* n = es::as<es::JSXElement>(node);
      out.add(n->opening);
      out.add_all(n->children);
      // Null for a self-closing element. When present, the closing tag may share its name node
      // with the opening tag, or be shared between elements; the test for repeats does not cover
      // that, so a walk can meet such a node more than once.
      out.add(n->closing);
      break;
    }
    case NodeKind::JSXOpeningElement: {
      auto* n = es::as<es::JSXOpeningElement>(node);
      out.add(n->name);
      out.add_all(n->attributes);
      break;
    }
    case NodeKind::JSXClosingElement: out.add(es::as<es::JSXClosingElement>(node)->name); break;
    case NodeKind::JSXFragment: {
      auto* n = es::as<es::JSXFragment>(node);
      out.add(n->opening);
      out.add_all(n->children);
      out.add(n->closing);
      break;
    }
    case NodeKind::JSXAttribute: {
      auto* n = es::as<es::JSXAttribute>(node);
      out.add(n->name);
      // Null for an attribute without a value, such as `disabled`.
      out.add(n->value);
      break;
    }
    case NodeKind::JSXSpreadAttribute: out.add(es::as<es::JSXSpreadAttribute>(node)->argument); break;
    case NodeKind::JSXExpressionContainer:
    case NodeKind::JSXSpreadChild: out.add(es::as<es::JSXExpressionContainer>(node)->expression); break;
    case NodeKind::JSXMemberExpression: {
      auto* n = es::as<es::JSXMemberExpression>(node);
      // The object may itself be a member expression: for a.b.c it is a.b, and the walk reaches a,
      // b and c in that order.
      out.add(n->object);
      out.add(n->property);
      break;
    }
    case NodeKind::JSXNamespacedName: {
      auto* n = es::as<es::JSXNamespacedName>(node);
      out.add(n->namespace_);
      out.add(n->name);
      break;
    }
  }
}

}  // namespace vellum::esforge
