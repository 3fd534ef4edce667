/*
 * Turns the tree's enumerators into text: node kinds into their ESTree type names, operators into
 * their source spelling. The kind names are spelled out in a switch here, while the operator
 * overloads read the text field of the record that operator_info returns, so an operator's
 * spelling is changed there and not in this code. The JSON writer depends on both: a kind name
 * becomes the value of "type", and an enum that has an operator_text overload is written through
 * it. Nothing here keeps state or allocates.
 */
#include "ecmascript/ast.h"

#include "operators.h"

namespace vellum::ecmascript {

// The result views a string literal, which lives as long as the program, so callers may keep it
// without copying. JsonWriter writes it unchanged as a node's "type", so editing a name here
// changes the JSON that consumers match on.
std::string_view node_kind_name(NodeKind kind) {
  // There is no default label on purpose of coverage: compilers that check switches over enums can
  // then report a kind that was added to NodeKind but has no name here. Each case returns, so none
  // falls through into the next.
  switch (kind) {
    case NodeKind::Program: return "Program";
    case NodeKind::ExpressionStatement: return "ExpressionStatement";
    case NodeKind::BlockStatement: return "BlockStatement";
    case NodeKind::StaticBlock: return "StaticBlock";
    case NodeKind::EmptyStatement: return "EmptyStatement";
    case NodeKind::DebuggerStatement: return "DebuggerStatement";
    case NodeKind::WithStatement: return "WithStatement";
    case NodeKind::ReturnStatement: return "ReturnStatement";
    case NodeKind::LabeledStatement: return "LabeledStatement";
    case NodeKind::BreakStatement: return "BreakStatement";
    case NodeKind::ContinueStatement: return "ContinueStatement";
    case NodeKind::IfStatement: return "IfStatement";
    case NodeKind::SwitchStatement: return "SwitchStatement";
    case NodeKind::SwitchCase: return "SwitchCase";
    case NodeKind::ThrowStatement: return "ThrowStatement";
    case NodeKind::TryStatement: return "TryStatement";
    case NodeKind::CatchClause: return "CatchClause";
    case NodeKind::WhileStatement: return "WhileStatement";
    case NodeKind::DoWhileStatement: return "DoWhileStatement";
    case NodeKind::ForStatement: return "ForStatement";
    case NodeKind::ForInStatement: return "ForInStatement";
    case NodeKind::ForOfStatement: return "ForOfStatement";
    case NodeKind::FunctionDeclaration: return "FunctionDeclaration";
    case NodeKind::VariableDeclaration: return "VariableDeclaration";
    case NodeKind::VariableDeclarator: return "VariableDeclarator";
    case NodeKind::ClassDeclaration: return "ClassDeclaration";
    case NodeKind::ClassBody: return "ClassBody";
    case NodeKind::MethodDefinition: return "MethodDefinition";
    case NodeKind::PropertyDefinition: return "PropertyDefinition";
    case NodeKind::ImportDeclaration: return "ImportDeclaration";
    case NodeKind::ImportSpecifier: return "ImportSpecifier";
    case NodeKind::ImportDefaultSpecifier: return "ImportDefaultSpecifier";
    case NodeKind::ImportNamespaceSpecifier: return "ImportNamespaceSpecifier";
    case NodeKind::ExportNamedDeclaration: return "ExportNamedDeclaration";
    case NodeKind::ExportSpecifier: return "ExportSpecifier";
    case NodeKind::ExportDefaultDeclaration: return "ExportDefaultDeclaration";
    case NodeKind::ExportAllDeclaration: return "ExportAllDeclaration";
    case NodeKind::Identifier: return "Identifier";
    case NodeKind::PrivateIdentifier: return "PrivateIdentifier";
    // One kind covers strings, numbers, booleans, null, regular expressions and BigInts. The name
    // does not tell them apart; code that needs the difference asks the node for its literal_kind,
    // as JsonWriter::literal does.
    case NodeKind::Literal: return "Literal";
    case NodeKind::ThisExpression: return "ThisExpression";
    case NodeKind::Super: return "Super";
    case NodeKind::ArrayExpression: return "ArrayExpression";
    case NodeKind::ObjectExpression: return "ObjectExpression";
    case NodeKind::Property: return "Property";
    case NodeKind::FunctionExpression: return "FunctionExpression";
    case NodeKind::ArrowFunctionExpression: return "ArrowFunctionExpression";
    case NodeKind::ClassExpression: return "ClassExpression";
    case NodeKind::TemplateLiteral: return "TemplateLiteral";
    case NodeKind::TemplateElement: return "TemplateElement";
    case NodeKind::TaggedTemplateExpression: return "TaggedTemplateExpression";
    case NodeKind::MemberExpression: return "MemberExpression";
    case NodeKind::CallExpression: return "CallExpression";
    case NodeKind::NewExpression: return "NewExpression";
    case NodeKind::ChainExpression: return "ChainExpression";
    case NodeKind::ImportExpression: return "ImportExpression";
    case NodeKind::MetaProperty: return "MetaProperty";
    case NodeKind::UpdateExpression: return "UpdateExpression";
    case NodeKind::UnaryExpression: return "UnaryExpression";
    case NodeKind::BinaryExpression: return "BinaryExpression";
    case NodeKind::LogicalExpression: return "LogicalExpression";
    case NodeKind::AssignmentExpression: return "AssignmentExpression";
    case NodeKind::ConditionalExpression: return "ConditionalExpression";
    case NodeKind::SequenceExpression: return "SequenceExpression";
    case NodeKind::YieldExpression: return "YieldExpression";
    case NodeKind::AwaitExpression: return "AwaitExpression";
    case NodeKind::SpreadElement: return "SpreadElement";
    case NodeKind::ParenthesizedExpression: return "ParenthesizedExpression";
    case NodeKind::ObjectPattern: return "ObjectPattern";
    case NodeKind::ArrayPattern: return "ArrayPattern";
    case NodeKind::RestElement: return "RestElement";
    case NodeKind::AssignmentPattern: return "AssignmentPattern";
    case NodeKind::JSXElement: return "JSXElement";
    case NodeKind::JSXOpeningElement: return "JSXOpeningElement";
    case NodeKind::JSXClosingElement: return "JSXClosingElement";
    case NodeKind::JSXFragment: return "JSXFragment";
    case NodeKind::JSXOpeningFragment: return "JSXOpeningFragment";
    case NodeKind::JSXClosingFragment: return "JSXClosingFragment";
    case NodeKind::JSXAttribute: return "JSXAttribute";
    case NodeKind::JSXSpreadAttribute: return "JSXSpreadAttribute";
    // This name is also asked for without a node of the kind: JsonWriter::text_child passes the
    // enumerator itself to wrap a literal found among JSX children.
    case NodeKind::JSXExpressionContainer: return "JSXExpressionContainer";
    case NodeKind::JSXEmptyExpression: return "JSXEmptyExpression";
    case NodeKind::JSXText: return "JSXText";
    case NodeKind::JSXSpreadChild: return "JSXSpreadChild";
    case NodeKind::JSXIdentifier: return "JSXIdentifier";
    case NodeKind::JSXMemberExpression: return "JSXMemberExpression";
    case NodeKind::JSXNamespacedName: return "JSXNamespacedName";
  }
  // Reached only when kind holds a value that no case above names, for example one cast from an
  // integer. Without this return such a value would run off the end of a non-void function, which
  // is undefined behaviour.
  return "Unknown";
}

// The enum type selects both this overload and the matching operator_info overload, so a spelling
// shared by two enums, such as "-" as a unary and as a binary operator, needs no further context.
// JsonWriter::value tests for these overloads at compile time: an enum without one is sent to
// text_of instead, so a new operator enum needs its own line here.
std::string_view operator_text(UnaryOperator op) { return operator_info(op).text; }
std::string_view operator_text(UpdateOperator op) { return operator_info(op).text; }
std::string_view operator_text(BinaryOperator op) { return operator_info(op).text; }
std::string_view operator_text(LogicalOperator op) { return operator_info(op).text; }
std::string_view operator_text(AssignmentOperator op) { return operator_info(op).text; }

}  // namespace vellum::ecmascript
