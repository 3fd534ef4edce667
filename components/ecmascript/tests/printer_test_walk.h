// Visits every child node of a node (test helper).
#pragma once
#include "ecmascript/ast.h"
namespace vellum::ecmascript::testing {
// Calls f once for each filled child slot of node, one level deep; f has to call this again on a
// child to go further down. The kind picks the cast, and the slots are taken in the order written
// in each case, which isn't always source order. A node without children gives no calls, and node
// itself must not be null because its kind is read first.
template <class F>
void for_each_child(Node* node, F&& f) {
  // Optional parts of the syntax are null in the tree, so the null test here lets every case below
  // name its slots without checking them. f receives the child pointer by value and therefore
  // can't swap the child in its parent.
  auto one = [&](Node* child) { if (child) f(child); };
  // List entries go through one as well, so a null entry is skipped instead of reaching f. The
  // loop runs over the node's own list, so f should not add or remove entries of that list.
  auto all = [&](NodeList& list) { for (Node* child : list) one(child); };
  switch (node->kind) {
    case NodeKind::Program: all(as<Program>(node)->body); break;
    case NodeKind::ExpressionStatement: one(as<ExpressionStatement>(node)->expression); break;
    // Both kinds are read through the same struct. Such shared cases hold only while the kinds
    // named together keep their children in the same record.
    case NodeKind::BlockStatement: case NodeKind::StaticBlock: all(as<BlockStatement>(node)->body); break;
    case NodeKind::WithStatement: one(as<WithStatement>(node)->object); one(as<WithStatement>(node)->body); break;
    case NodeKind::ReturnStatement: one(as<ReturnStatement>(node)->argument); break;
    case NodeKind::LabeledStatement: one(as<LabeledStatement>(node)->label); one(as<LabeledStatement>(node)->body); break;
    // The label is null for a plain break or continue, and f is then not called at all.
    case NodeKind::BreakStatement: case NodeKind::ContinueStatement: one(as<BreakStatement>(node)->label); break;
    // An else-if chain is nested: the alternate is itself an IfStatement, so its parts are reached
    // only by visiting that child.
    case NodeKind::IfStatement: { auto* s = as<IfStatement>(node); one(s->test); one(s->consequent); one(s->alternate); break; }
    // f gets the SwitchCase nodes, not their tests or statements; those come from a further call
    // on each case.
    case NodeKind::SwitchStatement: one(as<SwitchStatement>(node)->discriminant); all(as<SwitchStatement>(node)->cases); break;
    // A default clause has no test, so only its statements are visited.
    case NodeKind::SwitchCase: one(as<SwitchCase>(node)->test); all(as<SwitchCase>(node)->consequent); break;
    case NodeKind::ThrowStatement: one(as<ThrowStatement>(node)->argument); break;
    // Either the handler or the finalizer may be absent, and the catch parameter belongs to the
    // handler node rather than to the try.
    case NodeKind::TryStatement: { auto* s = as<TryStatement>(node); one(s->block); one(s->handler); one(s->finalizer); break; }
    case NodeKind::CatchClause: one(as<CatchClause>(node)->param); one(as<CatchClause>(node)->body); break;
    // The test comes first for both kinds, so "do x++; while (y);" gives y before the x++
    // statement although the source has them the other way round.
    case NodeKind::WhileStatement: case NodeKind::DoWhileStatement: one(as<WhileStatement>(node)->test); one(as<WhileStatement>(node)->body); break;
    // Each of the three header parts can be missing: "for (;;) g();" gives just the body.
    case NodeKind::ForStatement: { auto* s = as<ForStatement>(node); one(s->init); one(s->test); one(s->update); one(s->body); break; }
    case NodeKind::ForInStatement: case NodeKind::ForOfStatement: { auto* s = as<ForInStatement>(node); one(s->left); one(s->right); one(s->body); break; }
    // The id is null for anonymous functions. An arrow's body can be an expression instead of a
    // block, and f gets whichever is there.
    case NodeKind::FunctionDeclaration: case NodeKind::FunctionExpression: case NodeKind::ArrowFunctionExpression: {
      auto* s = as<Function>(node); one(s->id); all(s->params); one(s->body); break; }
    case NodeKind::VariableDeclaration: all(as<VariableDeclaration>(node)->declarations); break;
    case NodeKind::VariableDeclarator: one(as<VariableDeclarator>(node)->id); one(as<VariableDeclarator>(node)->init); break;
    case NodeKind::ClassDeclaration: case NodeKind::ClassExpression: { auto* s = as<Class>(node); one(s->id); one(s->super_class); one(s->body); break; }
    case NodeKind::ClassBody: all(as<ClassBody>(node)->body); break;
    case NodeKind::MethodDefinition: one(as<MethodDefinition>(node)->key); one(as<MethodDefinition>(node)->value); break;
    case NodeKind::PropertyDefinition: one(as<PropertyDefinition>(node)->key); one(as<PropertyDefinition>(node)->value); break;
    // An import for side effects, such as "import 'm';", has no specifiers and gives only its
    // source.
    case NodeKind::ImportDeclaration: all(as<ImportDeclaration>(node)->specifiers); one(as<ImportDeclaration>(node)->source); break;
    // When a name is imported unchanged, as in "import {a} from 'm'", both slots can hold the same
    // node, and f is then called twice with one pointer. Code that counts or changes nodes has to
    // allow for this; export specifiers behave likewise.
    case NodeKind::ImportSpecifier: one(as<ImportSpecifier>(node)->imported); one(as<ImportSpecifier>(node)->local); break;
    case NodeKind::ImportDefaultSpecifier: case NodeKind::ImportNamespaceSpecifier: one(as<ImportDefaultSpecifier>(node)->local); break;
    // With "export const a = 1;" the declaration is set and the specifier list is empty; with
    // "export {a};" it is the reverse, and a source is present only for a re-export.
    case NodeKind::ExportNamedDeclaration: { auto* s = as<ExportNamedDeclaration>(node); one(s->declaration); all(s->specifiers); one(s->source); break; }
    case NodeKind::ExportSpecifier: one(as<ExportSpecifier>(node)->local); one(as<ExportSpecifier>(node)->exported); break;
    case NodeKind::ExportDefaultDeclaration: one(as<ExportDefaultDeclaration>(node)->declaration); break;
    case NodeKind::ExportAllDeclaration: one(as<ExportAllDeclaration>(node)->exported); one(as<ExportAllDeclaration>(node)->source); break;
    case NodeKind::ArrayExpression: case NodeKind::ArrayPattern: all(as<ArrayExpression>(node)->elements); break;
    case NodeKind::ObjectExpression: case NodeKind::ObjectPattern: all(as<ObjectExpression>(node)->properties); break;
    // A shorthand property such as {a} can hold one node as both key and value, which f then sees
    // twice.
    case NodeKind::Property: one(as<Property>(node)->key); one(as<Property>(node)->value); break;
    // The quasis are looped over by hand, through one, and come before all expressions. For
    // `a${b}c${d}e` the order is therefore a, c, e, b, d, not the interleaved order of the source.
    case NodeKind::TemplateLiteral: { auto* s = as<TemplateLiteral>(node); for (auto* q : s->quasis) one(q); all(s->expressions); break; }
    case NodeKind::TaggedTemplateExpression: one(as<TaggedTemplateExpression>(node)->tag); one(as<TaggedTemplateExpression>(node)->quasi); break;
    case NodeKind::MemberExpression: one(as<MemberExpression>(node)->object); one(as<MemberExpression>(node)->property); break;
    case NodeKind::CallExpression: case NodeKind::NewExpression: one(as<CallExpression>(node)->callee); all(as<CallExpression>(node)->arguments); break;
    case NodeKind::ChainExpression: one(as<ChainExpression>(node)->expression); break;
    case NodeKind::ImportExpression: one(as<ImportExpression>(node)->source); break;
    case NodeKind::MetaProperty: one(as<MetaProperty>(node)->meta); one(as<MetaProperty>(node)->property); break;
    case NodeKind::UpdateExpression: one(as<UpdateExpression>(node)->argument); break;
    case NodeKind::UnaryExpression: one(as<UnaryExpression>(node)->argument); break;
    case NodeKind::BinaryExpression: one(as<BinaryExpression>(node)->left); one(as<BinaryExpression>(node)->right); break;
    case NodeKind::LogicalExpression: one(as<LogicalExpression>(node)->left); one(as<LogicalExpression>(node)->right); break;
    case NodeKind::AssignmentExpression: one(as<AssignmentExpression>(node)->left); one(as<AssignmentExpression>(node)->right); break;
    case NodeKind::ConditionalExpression: { auto* s = as<ConditionalExpression>(node); one(s->test); one(s->consequent); one(s->alternate); break; }
    case NodeKind::SequenceExpression: all(as<SequenceExpression>(node)->expressions); break;
    case NodeKind::YieldExpression: one(as<YieldExpression>(node)->argument); break;
    case NodeKind::AwaitExpression: one(as<AwaitExpression>(node)->argument); break;
    case NodeKind::SpreadElement: case NodeKind::RestElement: one(as<SpreadElement>(node)->argument); break;
    case NodeKind::ParenthesizedExpression: one(as<ParenthesizedExpression>(node)->expression); break;
    case NodeKind::AssignmentPattern: one(as<AssignmentPattern>(node)->left); one(as<AssignmentPattern>(node)->right); break;
    // A self-closing element has no closing node, so only the opening element and any children are
    // given.
    case NodeKind::JSXElement: { auto* s = as<JSXElement>(node); one(s->opening); all(s->children); one(s->closing); break; }
    case NodeKind::JSXOpeningElement: one(as<JSXOpeningElement>(node)->name); all(as<JSXOpeningElement>(node)->attributes); break;
    case NodeKind::JSXClosingElement: one(as<JSXClosingElement>(node)->name); break;
    case NodeKind::JSXFragment: { auto* s = as<JSXFragment>(node); one(s->opening); all(s->children); one(s->closing); break; }
    // An attribute written without a value gives only its name.
    case NodeKind::JSXAttribute: one(as<JSXAttribute>(node)->name); one(as<JSXAttribute>(node)->value); break;
    case NodeKind::JSXSpreadAttribute: one(as<JSXSpreadAttribute>(node)->argument); break;
    case NodeKind::JSXExpressionContainer: case NodeKind::JSXSpreadChild: one(as<JSXExpressionContainer>(node)->expression); break;
    case NodeKind::JSXMemberExpression: one(as<JSXMemberExpression>(node)->object); one(as<JSXMemberExpression>(node)->property); break;
    case NodeKind::JSXNamespacedName: one(as<JSXNamespacedName>(node)->namespace_); one(as<JSXNamespacedName>(node)->name); break;
    // Leaves such as identifiers end up here. So does any kind without a case above, silently, so
    // a new kind that has children needs its own case or its subtree is never visited.
    default: break;
  }
}
}
