// The fields of every node kind, written once. The JSON writer, the walks and
// the tests read trees through visit_fields, so a node kind or a field is added
// here and nowhere else, and a walk cannot miss a child.
//
// visit_fields(node, visitor) calls, for each field of the node, in the order
// the fields stand in the source:
//   visitor.child(key, Node*)              a child slot, null when empty
//   visitor.repeat(key, Node*, Node* first)
//                                          a slot that may hold the very node
//                                          `first` holds (a shorthand's key and
//                                          value, `import {a}`, `export {a}`)
//   visitor.children(key, list)            a list of children; null entries
//                                          are array holes
//   visitor.template_parts(quasis, expressions)
//                                          a template's texts and expressions,
//                                          which alternate in the source
//   visitor.value(key, x)                  a field that is no node: a flag, a
//                                          text, an optional text (absent: the
//                                          field is absent) or an enumeration
//                                          of ast.h
//   visitor.literal(const Literal&)        a literal's value, raw text, regular
//                                          expression and BigInt digits
//   visitor.template_value(const TemplateElement&)
//                                          a template text, raw and cooked
// Keys are the ESTree field names. Visitors that look only at the tree's
// shape derive from ChildVisitor, which ignores the fields that are no nodes.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "ecmascript/ast.h"

namespace vellum::ecmascript {

inline constexpr NodeList kNoNodes{};

// A kind left out of the switch below is a compile error, not a silent gap.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

// Inlined into each visitor (there are few), so that its calls inline too.
template <class Visitor>
[[gnu::always_inline]] inline void visit_fields(const Node* n, Visitor& v) {
  switch (n->kind) {
    case NodeKind::Program: {
      auto* p = as<Program>(n);
      v.children("body", p->body);
      v.value("sourceType", p->source_type);
      break;
    }
    case NodeKind::ExpressionStatement: {
      auto* s = as<ExpressionStatement>(n);
      v.child("expression", s->expression);
      v.value("directive", s->directive);
      break;
    }
    case NodeKind::BlockStatement:
    case NodeKind::StaticBlock:
      v.children("body", as<BlockStatement>(n)->body);
      break;
    case NodeKind::EmptyStatement:
    case NodeKind::DebuggerStatement:
    case NodeKind::ThisExpression:
    case NodeKind::Super:
    case NodeKind::JSXClosingFragment:
    case NodeKind::JSXEmptyExpression:
      break;
    case NodeKind::JSXOpeningFragment:
      // ESTree gives a fragment's opening the fields of an element's, empty.
      v.children("attributes", kNoNodes);
      v.value("selfClosing", false);
      break;
    case NodeKind::WithStatement: {
      auto* s = as<WithStatement>(n);
      v.child("object", s->object);
      v.child("body", s->body);
      break;
    }
    case NodeKind::ReturnStatement:
      v.child("argument", as<ReturnStatement>(n)->argument);
      break;
    case NodeKind::ThrowStatement:
      v.child("argument", as<ThrowStatement>(n)->argument);
      break;
    case NodeKind::LabeledStatement: {
      auto* s = as<LabeledStatement>(n);
      v.child("label", s->label);
      v.child("body", s->body);
      break;
    }
    case NodeKind::BreakStatement:
    case NodeKind::ContinueStatement:
      v.child("label", as<BreakStatement>(n)->label);
      break;
    case NodeKind::IfStatement: {
      auto* s = as<IfStatement>(n);
      v.child("test", s->test);
      v.child("consequent", s->consequent);
      v.child("alternate", s->alternate);
      break;
    }
    case NodeKind::SwitchStatement: {
      auto* s = as<SwitchStatement>(n);
      v.child("discriminant", s->discriminant);
      v.children("cases", s->cases);
      break;
    }
    case NodeKind::SwitchCase: {
      auto* s = as<SwitchCase>(n);
      v.child("test", s->test);
      v.children("consequent", s->consequent);
      break;
    }
    case NodeKind::TryStatement: {
      auto* s = as<TryStatement>(n);
      v.child("block", s->block);
      v.child("handler", s->handler);
      v.child("finalizer", s->finalizer);
      break;
    }
    case NodeKind::CatchClause: {
      auto* s = as<CatchClause>(n);
      v.child("param", s->param);
      v.child("body", s->body);
      break;
    }
    case NodeKind::WhileStatement: {
      auto* s = as<WhileStatement>(n);
      v.child("test", s->test);
      v.child("body", s->body);
      break;
    }
    case NodeKind::DoWhileStatement: {
      auto* s = as<WhileStatement>(n);
      v.child("body", s->body);
      v.child("test", s->test);
      break;
    }
    case NodeKind::ForStatement: {
      auto* s = as<ForStatement>(n);
      v.child("init", s->init);
      v.child("test", s->test);
      v.child("update", s->update);
      v.child("body", s->body);
      break;
    }
    case NodeKind::ForInStatement:
    case NodeKind::ForOfStatement: {
      auto* s = as<ForInStatement>(n);
      if (n->kind == NodeKind::ForOfStatement) v.value("await", s->await);
      v.child("left", s->left);
      v.child("right", s->right);
      v.child("body", s->body);
      break;
    }
    case NodeKind::FunctionDeclaration:
    case NodeKind::FunctionExpression:
    case NodeKind::ArrowFunctionExpression: {
      auto* f = as<Function>(n);
      v.child("id", f->id);
      v.value("expression", f->expression);
      v.value("generator", f->generator);
      v.value("async", f->async);
      v.children("params", f->params);
      v.child("body", f->body);
      break;
    }
    case NodeKind::VariableDeclaration: {
      auto* d = as<VariableDeclaration>(n);
      v.children("declarations", d->declarations);
      v.value("kind", d->declaration_kind);
      break;
    }
    case NodeKind::VariableDeclarator: {
      auto* d = as<VariableDeclarator>(n);
      v.child("id", d->id);
      v.child("init", d->init);
      break;
    }
    case NodeKind::ClassDeclaration:
    case NodeKind::ClassExpression: {
      auto* c = as<Class>(n);
      v.child("id", c->id);
      v.child("superClass", c->super_class);
      v.child("body", c->body);
      break;
    }
    case NodeKind::ClassBody:
      v.children("body", as<ClassBody>(n)->body);
      break;
    case NodeKind::MethodDefinition: {
      auto* m = as<MethodDefinition>(n);
      v.value("static", m->is_static);
      v.value("computed", m->computed);
      v.child("key", m->key);
      v.value("kind", m->method_kind);
      v.child("value", m->value);
      break;
    }
    case NodeKind::PropertyDefinition: {
      auto* p = as<PropertyDefinition>(n);
      v.value("static", p->is_static);
      v.value("computed", p->computed);
      v.child("key", p->key);
      v.child("value", p->value);
      break;
    }
    case NodeKind::ImportDeclaration: {
      auto* d = as<ImportDeclaration>(n);
      v.children("specifiers", d->specifiers);
      v.child("source", d->source);
      break;
    }
    case NodeKind::ImportSpecifier: {
      auto* s = as<ImportSpecifier>(n);
      v.child("imported", s->imported);
      v.repeat("local", s->local, s->imported);
      break;
    }
    case NodeKind::ImportDefaultSpecifier:
    case NodeKind::ImportNamespaceSpecifier:
      v.child("local", as<ImportDefaultSpecifier>(n)->local);
      break;
    case NodeKind::ExportNamedDeclaration: {
      auto* d = as<ExportNamedDeclaration>(n);
      v.child("declaration", d->declaration);
      v.children("specifiers", d->specifiers);
      v.child("source", d->source);
      break;
    }
    case NodeKind::ExportSpecifier: {
      auto* s = as<ExportSpecifier>(n);
      v.child("local", s->local);
      v.repeat("exported", s->exported, s->local);
      break;
    }
    case NodeKind::ExportDefaultDeclaration:
      v.child("declaration", as<ExportDefaultDeclaration>(n)->declaration);
      break;
    case NodeKind::ExportAllDeclaration: {
      auto* d = as<ExportAllDeclaration>(n);
      v.child("exported", d->exported);
      v.child("source", d->source);
      break;
    }
    case NodeKind::Identifier:
      v.value("name", as<Identifier>(n)->name);
      break;
    case NodeKind::PrivateIdentifier:
      v.value("name", as<PrivateIdentifier>(n)->name);
      break;
    case NodeKind::Literal:
      v.literal(*as<Literal>(n));
      break;
    case NodeKind::ArrayExpression:
    case NodeKind::ArrayPattern:
      v.children("elements", as<ArrayExpression>(n)->elements);
      break;
    case NodeKind::ObjectExpression:
    case NodeKind::ObjectPattern:
      v.children("properties", as<ObjectExpression>(n)->properties);
      break;
    case NodeKind::Property: {
      auto* p = as<Property>(n);
      v.value("method", p->method);
      v.value("shorthand", p->shorthand);
      v.value("computed", p->computed);
      v.child("key", p->key);
      v.repeat("value", p->value, p->key);
      v.value("kind", p->property_kind);
      break;
    }
    case NodeKind::TemplateLiteral: {
      auto* t = as<TemplateLiteral>(n);
      v.template_parts(t->quasis, t->expressions);
      break;
    }
    case NodeKind::TemplateElement: {
      auto* e = as<TemplateElement>(n);
      v.template_value(*e);
      v.value("tail", e->tail);
      break;
    }
    case NodeKind::TaggedTemplateExpression: {
      auto* t = as<TaggedTemplateExpression>(n);
      v.child("tag", t->tag);
      v.child("quasi", t->quasi);
      break;
    }
    case NodeKind::MemberExpression: {
      auto* m = as<MemberExpression>(n);
      v.child("object", m->object);
      v.child("property", m->property);
      v.value("computed", m->computed);
      v.value("optional", m->optional);
      break;
    }
    case NodeKind::CallExpression: {
      auto* c = as<CallExpression>(n);
      v.child("callee", c->callee);
      v.children("arguments", c->arguments);
      v.value("optional", c->optional);
      break;
    }
    case NodeKind::NewExpression: {
      auto* c = as<CallExpression>(n);
      v.child("callee", c->callee);
      v.children("arguments", c->arguments);
      break;
    }
    case NodeKind::ChainExpression:
      v.child("expression", as<ChainExpression>(n)->expression);
      break;
    case NodeKind::ImportExpression:
      v.child("source", as<ImportExpression>(n)->source);
      break;
    case NodeKind::MetaProperty: {
      auto* m = as<MetaProperty>(n);
      v.child("meta", m->meta);
      v.child("property", m->property);
      break;
    }
    case NodeKind::UpdateExpression: {
      auto* u = as<UpdateExpression>(n);
      v.value("operator", u->op);
      v.value("prefix", u->prefix);
      v.child("argument", u->argument);
      break;
    }
    case NodeKind::UnaryExpression: {
      auto* u = as<UnaryExpression>(n);
      v.value("operator", u->op);
      v.value("prefix", true);
      v.child("argument", u->argument);
      break;
    }
    case NodeKind::BinaryExpression: {
      auto* b = as<BinaryExpression>(n);
      v.child("left", b->left);
      v.value("operator", b->op);
      v.child("right", b->right);
      break;
    }
    case NodeKind::LogicalExpression: {
      auto* b = as<LogicalExpression>(n);
      v.child("left", b->left);
      v.value("operator", b->op);
      v.child("right", b->right);
      break;
    }
    case NodeKind::AssignmentExpression: {
      auto* a = as<AssignmentExpression>(n);
      v.value("operator", a->op);
      v.child("left", a->left);
      v.child("right", a->right);
      break;
    }
    case NodeKind::ConditionalExpression: {
      auto* c = as<ConditionalExpression>(n);
      v.child("test", c->test);
      v.child("consequent", c->consequent);
      v.child("alternate", c->alternate);
      break;
    }
    case NodeKind::SequenceExpression:
      v.children("expressions", as<SequenceExpression>(n)->expressions);
      break;
    case NodeKind::YieldExpression: {
      auto* y = as<YieldExpression>(n);
      v.value("delegate", y->delegate);
      v.child("argument", y->argument);
      break;
    }
    case NodeKind::AwaitExpression:
      v.child("argument", as<AwaitExpression>(n)->argument);
      break;
    case NodeKind::SpreadElement:
    case NodeKind::RestElement:
      v.child("argument", as<SpreadElement>(n)->argument);
      break;
    case NodeKind::ParenthesizedExpression:
      v.child("expression", as<ParenthesizedExpression>(n)->expression);
      break;
    case NodeKind::AssignmentPattern: {
      auto* a = as<AssignmentPattern>(n);
      v.child("left", a->left);
      v.child("right", a->right);
      break;
    }
    case NodeKind::JSXElement: {
      auto* e = as<JSXElement>(n);
      // The element's own part; a visitor is given it as it is given the
      // nodes the element points to.
      v.child("openingElement", const_cast<JSXOpeningElement*>(&e->opening));
      v.children("children", e->children);
      v.child("closingElement", e->closing);
      break;
    }
    case NodeKind::JSXOpeningElement: {
      auto* e = as<JSXOpeningElement>(n);
      v.child("name", e->name);
      v.children("attributes", e->attributes);
      v.value("selfClosing", e->self_closing());
      break;
    }
    case NodeKind::JSXClosingElement:
      v.child("name", as<JSXClosingElement>(n)->name);
      break;
    case NodeKind::JSXFragment: {
      auto* f = as<JSXFragment>(n);
      v.child("openingFragment", f->opening);
      v.children("children", f->children);
      v.child("closingFragment", f->closing);
      break;
    }
    case NodeKind::JSXAttribute: {
      auto* a = as<JSXAttribute>(n);
      v.child("name", a->name);
      v.child("value", a->value);
      break;
    }
    case NodeKind::JSXSpreadAttribute:
      v.child("argument", as<JSXSpreadAttribute>(n)->argument);
      break;
    case NodeKind::JSXExpressionContainer:
    case NodeKind::JSXSpreadChild:
      v.child("expression", as<JSXExpressionContainer>(n)->expression);
      break;
    case NodeKind::JSXText: {
      auto* t = as<JSXText>(n);
      v.value("value", t->value);
      v.value("raw", t->raw);
      break;
    }
    case NodeKind::JSXIdentifier:
      v.value("name", as<JSXIdentifier>(n)->name);
      break;
    case NodeKind::JSXMemberExpression: {
      auto* m = as<JSXMemberExpression>(n);
      v.child("object", m->object);
      v.child("property", m->property);
      break;
    }
    case NodeKind::JSXNamespacedName: {
      auto* m = as<JSXNamespacedName>(n);
      v.child("namespace", m->namespace_);
      v.child("name", m->name);
      break;
    }
  }
}

#pragma GCC diagnostic pop

// Base of the visitors that look only at child nodes (Derived::child and
// Derived::children): the other fields are ignored, a repeated slot is given
// only when it holds a node of its own, and a template's parts come in source
// order.
template <class Derived>
struct ChildVisitor {
  template <class T>
  void value(std::string_view, const T&) {}
  void literal(const Literal&) {}
  void template_value(const TemplateElement&) {}

  void repeat(std::string_view key, Node* node, const Node* first) {
    if (node != first) self().child(key, node);
  }

  void template_parts(const ArenaVector<TemplateElement*>& quasis, const NodeList& expressions) {
    std::size_t i = 0;
    for (; i < quasis.size(); ++i) {
      self().child("quasis", quasis[i]);
      if (i < expressions.size()) self().child("expressions", expressions[i]);
    }
    for (; i < expressions.size(); ++i) self().child("expressions", expressions[i]);
  }

 private:
  Derived& self() { return static_cast<Derived&>(*this); }
};

// Appends the node's direct children in source order; empty slots and array
// holes are skipped, and a node held in two slots is given once. The walks
// are built on it.
void append_children(const Node* node, std::vector<Node*>& out);

}  // namespace vellum::ecmascript
