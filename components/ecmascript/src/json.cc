#include "ecmascript/json.h"

#include <charconv>
#include <cmath>

#include "unicode/unicode.h"
#include "utils/json.h"

namespace vellum::ecmascript {

namespace {

class JsonWriter {
 public:
  JsonWriter(std::string& out, std::uint32_t offset) : out_(out), offset_(offset) {}

  void node(const Node* n) {
    if (!n) {
      out_ += "null";
      return;
    }
    out_ += "{\"type\":";
    append_json_string(out_, node_kind_name(n->kind));
    out_ += ",\"start\":";
    number(n->span.start >= offset_ ? n->span.start - offset_ : 0);
    out_ += ",\"end\":";
    number(n->span.end >= offset_ ? n->span.end - offset_ : 0);
    fields(n);
    out_ += "}";
  }

 private:
  void number(std::uint32_t v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
  }
  void key(const char* k) {
    out_ += ",\"";
    out_ += k;
    out_ += "\":";
  }
  void field(const char* k, const Node* n) {
    key(k);
    node(n);
  }
  void list(const char* k, const NodeList& l) {
    key(k);
    out_ += "[";
    for (std::size_t i = 0; i < l.size(); ++i) {
      if (i) out_ += ",";
      node(l[i]);
    }
    out_ += "]";
  }
  void boolean(const char* k, bool v) {
    key(k);
    out_ += v ? "true" : "false";
  }
  void str(const char* k, std::string_view v) {
    key(k);
    append_json_string(out_, v);
  }
  void double_value(double v) {
    if (!std::isfinite(v)) {
      out_ += "null";
      return;
    }
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_.append(buf, r.ptr);
  }

  void function(const Function* f) {
    field("id", f->id);
    boolean("expression", f->expression);
    boolean("generator", f->generator);
    boolean("async", f->async);
    list("params", f->params);
    field("body", f->body);
  }

  void fields(const Node* n) {
    switch (n->kind) {
      case NodeKind::Program: {
        auto* p = as<Program>(n);
        list("body", p->body);
        str("sourceType", p->source_type == SourceType::Module ? "module" : "script");
        break;
      }
      case NodeKind::ExpressionStatement: {
        auto* s = as<ExpressionStatement>(n);
        field("expression", s->expression);
        if (s->directive) str("directive", *s->directive);
        break;
      }
      case NodeKind::BlockStatement:
      case NodeKind::StaticBlock:
        list("body", as<BlockStatement>(n)->body);
        break;
      case NodeKind::EmptyStatement:
      case NodeKind::DebuggerStatement:
      case NodeKind::ThisExpression:
      case NodeKind::Super:
      case NodeKind::JSXClosingFragment:
      case NodeKind::JSXEmptyExpression:
        break;
      case NodeKind::JSXOpeningFragment:
        out_ += ",\"attributes\":[],\"selfClosing\":false";
        break;
      case NodeKind::WithStatement: {
        auto* s = as<WithStatement>(n);
        field("object", s->object);
        field("body", s->body);
        break;
      }
      case NodeKind::ReturnStatement:
        field("argument", as<ReturnStatement>(n)->argument);
        break;
      case NodeKind::ThrowStatement:
        field("argument", as<ThrowStatement>(n)->argument);
        break;
      case NodeKind::LabeledStatement: {
        auto* s = as<LabeledStatement>(n);
        field("body", s->body);
        field("label", s->label);
        break;
      }
      case NodeKind::BreakStatement:
      case NodeKind::ContinueStatement:
        field("label", as<BreakStatement>(n)->label);
        break;
      case NodeKind::IfStatement: {
        auto* s = as<IfStatement>(n);
        field("test", s->test);
        field("consequent", s->consequent);
        field("alternate", s->alternate);
        break;
      }
      case NodeKind::SwitchStatement: {
        auto* s = as<SwitchStatement>(n);
        field("discriminant", s->discriminant);
        list("cases", s->cases);
        break;
      }
      case NodeKind::SwitchCase: {
        auto* s = as<SwitchCase>(n);
        list("consequent", s->consequent);
        field("test", s->test);
        break;
      }
      case NodeKind::TryStatement: {
        auto* s = as<TryStatement>(n);
        field("block", s->block);
        field("handler", s->handler);
        field("finalizer", s->finalizer);
        break;
      }
      case NodeKind::CatchClause: {
        auto* s = as<CatchClause>(n);
        field("param", s->param);
        field("body", s->body);
        break;
      }
      case NodeKind::WhileStatement:
      case NodeKind::DoWhileStatement: {
        auto* s = as<WhileStatement>(n);
        if (n->kind == NodeKind::DoWhileStatement) {
          field("body", s->body);
          field("test", s->test);
        } else {
          field("test", s->test);
          field("body", s->body);
        }
        break;
      }
      case NodeKind::ForStatement: {
        auto* s = as<ForStatement>(n);
        field("init", s->init);
        field("test", s->test);
        field("update", s->update);
        field("body", s->body);
        break;
      }
      case NodeKind::ForInStatement:
      case NodeKind::ForOfStatement: {
        auto* s = as<ForInStatement>(n);
        if (n->kind == NodeKind::ForOfStatement) boolean("await", s->await);
        field("left", s->left);
        field("right", s->right);
        field("body", s->body);
        break;
      }
      case NodeKind::FunctionDeclaration:
      case NodeKind::FunctionExpression:
      case NodeKind::ArrowFunctionExpression:
        function(as<Function>(n));
        break;
      case NodeKind::VariableDeclaration: {
        auto* d = as<VariableDeclaration>(n);
        list("declarations", d->declarations);
        str("kind", d->declaration_kind == VariableKind::Var ? "var" : d->declaration_kind == VariableKind::Let ? "let" : "const");
        break;
      }
      case NodeKind::VariableDeclarator: {
        auto* d = as<VariableDeclarator>(n);
        field("id", d->id);
        field("init", d->init);
        break;
      }
      case NodeKind::ClassDeclaration:
      case NodeKind::ClassExpression: {
        auto* c = as<Class>(n);
        field("id", c->id);
        field("superClass", c->super_class);
        field("body", c->body);
        break;
      }
      case NodeKind::ClassBody:
        list("body", as<ClassBody>(n)->body);
        break;
      case NodeKind::MethodDefinition: {
        auto* m = as<MethodDefinition>(n);
        boolean("static", m->is_static);
        boolean("computed", m->computed);
        field("key", m->key);
        static const char* kinds[] = {"constructor", "method", "get", "set"};
        str("kind", kinds[static_cast<int>(m->method_kind)]);
        field("value", m->value);
        break;
      }
      case NodeKind::PropertyDefinition: {
        auto* p = as<PropertyDefinition>(n);
        boolean("static", p->is_static);
        boolean("computed", p->computed);
        field("key", p->key);
        field("value", p->value);
        break;
      }
      case NodeKind::ImportDeclaration: {
        auto* d = as<ImportDeclaration>(n);
        list("specifiers", d->specifiers);
        field("source", d->source);
        break;
      }
      case NodeKind::ImportSpecifier: {
        auto* s = as<ImportSpecifier>(n);
        field("imported", s->imported);
        field("local", s->local);
        break;
      }
      case NodeKind::ImportDefaultSpecifier:
      case NodeKind::ImportNamespaceSpecifier:
        field("local", as<ImportDefaultSpecifier>(n)->local);
        break;
      case NodeKind::ExportNamedDeclaration: {
        auto* d = as<ExportNamedDeclaration>(n);
        field("declaration", d->declaration);
        list("specifiers", d->specifiers);
        field("source", d->source);
        break;
      }
      case NodeKind::ExportSpecifier: {
        auto* s = as<ExportSpecifier>(n);
        field("local", s->local);
        field("exported", s->exported);
        break;
      }
      case NodeKind::ExportDefaultDeclaration:
        field("declaration", as<ExportDefaultDeclaration>(n)->declaration);
        break;
      case NodeKind::ExportAllDeclaration: {
        auto* d = as<ExportAllDeclaration>(n);
        field("exported", d->exported);
        field("source", d->source);
        break;
      }
      case NodeKind::Identifier:
        str("name", as<Identifier>(n)->name);
        break;
      case NodeKind::PrivateIdentifier:
        str("name", as<PrivateIdentifier>(n)->name);
        break;
      case NodeKind::Literal: {
        auto* l = as<Literal>(n);
        key("value");
        switch (l->literal_kind) {
          case LiteralKind::String: append_json_string(out_, l->string_value); break;
          case LiteralKind::Number: double_value(l->number_value); break;
          case LiteralKind::Boolean: out_ += l->boolean_value ? "true" : "false"; break;
          case LiteralKind::Null:
          case LiteralKind::RegExp:
          case LiteralKind::BigInt: out_ += "null"; break;
        }
        if (l->raw) str("raw", *l->raw);
        if (l->literal_kind == LiteralKind::RegExp) {
          key("regex");
          out_ += "{\"pattern\":";
          append_json_string(out_, l->string_value);
          out_ += ",\"flags\":";
          append_json_string(out_, l->regex_flags);
          out_ += "}";
        }
        if (l->literal_kind == LiteralKind::BigInt) str("bigint", l->string_value);
        break;
      }
      case NodeKind::ArrayExpression:
      case NodeKind::ArrayPattern:
        list("elements", as<ArrayExpression>(n)->elements);
        break;
      case NodeKind::ObjectExpression:
      case NodeKind::ObjectPattern:
        list("properties", as<ObjectExpression>(n)->properties);
        break;
      case NodeKind::Property: {
        auto* p = as<Property>(n);
        boolean("method", p->method);
        boolean("shorthand", p->shorthand);
        boolean("computed", p->computed);
        field("key", p->key);
        field("value", p->value);
        str("kind", p->property_kind == PropertyKind::Init ? "init" : p->property_kind == PropertyKind::Get ? "get" : "set");
        break;
      }
      case NodeKind::TemplateLiteral: {
        auto* t = as<TemplateLiteral>(n);
        list("expressions", t->expressions);
        key("quasis");
        out_ += "[";
        for (std::size_t i = 0; i < t->quasis.size(); ++i) {
          if (i) out_ += ",";
          node(t->quasis[i]);
        }
        out_ += "]";
        break;
      }
      case NodeKind::TemplateElement: {
        auto* e = as<TemplateElement>(n);
        key("value");
        out_ += "{\"raw\":";
        append_json_string(out_, e->raw);
        out_ += ",\"cooked\":";
        if (e->cooked) append_json_string(out_, *e->cooked); else out_ += "null";
        out_ += "}";
        boolean("tail", e->tail);
        break;
      }
      case NodeKind::TaggedTemplateExpression: {
        auto* t = as<TaggedTemplateExpression>(n);
        field("tag", t->tag);
        field("quasi", t->quasi);
        break;
      }
      case NodeKind::MemberExpression: {
        auto* m = as<MemberExpression>(n);
        field("object", m->object);
        field("property", m->property);
        boolean("computed", m->computed);
        boolean("optional", m->optional);
        break;
      }
      case NodeKind::CallExpression: {
        auto* c = as<CallExpression>(n);
        field("callee", c->callee);
        list("arguments", c->arguments);
        boolean("optional", c->optional);
        break;
      }
      case NodeKind::NewExpression: {
        auto* c = as<CallExpression>(n);
        field("callee", c->callee);
        list("arguments", c->arguments);
        break;
      }
      case NodeKind::ChainExpression:
        field("expression", as<ChainExpression>(n)->expression);
        break;
      case NodeKind::ImportExpression:
        field("source", as<ImportExpression>(n)->source);
        break;
      case NodeKind::MetaProperty: {
        auto* m = as<MetaProperty>(n);
        field("meta", m->meta);
        field("property", m->property);
        break;
      }
      case NodeKind::UpdateExpression: {
        auto* u = as<UpdateExpression>(n);
        str("operator", operator_text(u->op));
        boolean("prefix", u->prefix);
        field("argument", u->argument);
        break;
      }
      case NodeKind::UnaryExpression: {
        auto* u = as<UnaryExpression>(n);
        str("operator", operator_text(u->op));
        boolean("prefix", true);
        field("argument", u->argument);
        break;
      }
      case NodeKind::BinaryExpression: {
        auto* b = as<BinaryExpression>(n);
        field("left", b->left);
        str("operator", operator_text(b->op));
        field("right", b->right);
        break;
      }
      case NodeKind::LogicalExpression: {
        auto* b = as<LogicalExpression>(n);
        field("left", b->left);
        str("operator", operator_text(b->op));
        field("right", b->right);
        break;
      }
      case NodeKind::AssignmentExpression: {
        auto* a = as<AssignmentExpression>(n);
        str("operator", operator_text(a->op));
        field("left", a->left);
        field("right", a->right);
        break;
      }
      case NodeKind::ConditionalExpression: {
        auto* c = as<ConditionalExpression>(n);
        field("test", c->test);
        field("consequent", c->consequent);
        field("alternate", c->alternate);
        break;
      }
      case NodeKind::SequenceExpression:
        list("expressions", as<SequenceExpression>(n)->expressions);
        break;
      case NodeKind::YieldExpression: {
        auto* y = as<YieldExpression>(n);
        boolean("delegate", y->delegate);
        field("argument", y->argument);
        break;
      }
      case NodeKind::AwaitExpression:
        field("argument", as<AwaitExpression>(n)->argument);
        break;
      case NodeKind::SpreadElement:
      case NodeKind::RestElement:
        field("argument", as<SpreadElement>(n)->argument);
        break;
      case NodeKind::ParenthesizedExpression:
        field("expression", as<ParenthesizedExpression>(n)->expression);
        break;
      case NodeKind::AssignmentPattern: {
        auto* a = as<AssignmentPattern>(n);
        field("left", a->left);
        field("right", a->right);
        break;
      }
      case NodeKind::JSXElement: {
        auto* e = as<JSXElement>(n);
        field("openingElement", e->opening);
        list("children", e->children);
        field("closingElement", e->closing);
        break;
      }
      case NodeKind::JSXOpeningElement: {
        auto* e = as<JSXOpeningElement>(n);
        list("attributes", e->attributes);
        field("name", e->name);
        boolean("selfClosing", e->self_closing);
        break;
      }
      case NodeKind::JSXClosingElement:
        field("name", as<JSXClosingElement>(n)->name);
        break;
      case NodeKind::JSXFragment: {
        auto* f = as<JSXFragment>(n);
        field("openingFragment", f->opening);
        list("children", f->children);
        field("closingFragment", f->closing);
        break;
      }
      case NodeKind::JSXAttribute: {
        auto* a = as<JSXAttribute>(n);
        field("name", a->name);
        field("value", a->value);
        break;
      }
      case NodeKind::JSXSpreadAttribute:
        field("argument", as<JSXSpreadAttribute>(n)->argument);
        break;
      case NodeKind::JSXExpressionContainer:
      case NodeKind::JSXSpreadChild:
        field("expression", as<JSXExpressionContainer>(n)->expression);
        break;
      case NodeKind::JSXText: {
        auto* t = as<JSXText>(n);
        str("value", t->value);
        str("raw", t->raw);
        break;
      }
      case NodeKind::JSXIdentifier:
        str("name", as<JSXIdentifier>(n)->name);
        break;
      case NodeKind::JSXMemberExpression: {
        auto* m = as<JSXMemberExpression>(n);
        field("object", m->object);
        field("property", m->property);
        break;
      }
      case NodeKind::JSXNamespacedName: {
        auto* m = as<JSXNamespacedName>(n);
        field("namespace", m->namespace_);
        field("name", m->name);
        break;
      }
    }
  }

  std::string& out_;
  std::uint32_t offset_;
};

}  // namespace

std::string to_estree_json(const Node& node, std::uint32_t position_offset) {
  std::string out;
  JsonWriter(out, position_offset).node(&node);
  return out;
}

}  // namespace vellum::ecmascript
