// Small constructors for hand-built ECMAScript trees in tests: trees the parser
// would never produce (no raw text, operands that need parentheses, depths no
// parse reaches). Nodes have empty spans.
#pragma once

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "ecmascript/ast.h"
#include "utils/arena.h"

namespace vellum::ecmascript::testing {

// Each method makes its nodes in the builder's own arena, so a tree must not be used after its
// builder is gone. Operands are linked as given, with no check that they fit together and no
// parentheses added. Where a method returns the concrete type, a test can set further fields on
// the result.
class TreeBuilder {
 public:
  Arena arena;

  Identifier* id(std::string_view name) {
    auto* n = make<Identifier>(arena);
    n->name = arena.copy(name);
    return n;
  }
  PrivateIdentifier* private_id(std::string_view name) {
    auto* n = make<PrivateIdentifier>(arena);
    n->name = arena.copy(name);
    return n;
  }
  // Makes a plain Literal, which has no raw text, so a printer has to form the number's text from
  // its value.
  Literal* num(double value) {
    auto* n = make<Literal>(arena);
    n->set_literal_kind(LiteralKind::Number);
    n->set_number_value(value);
    return n;
  }
  // LiteralWithRaw is the node type that can carry source text. Raw text and value are stored
  // independently and nothing compares them, so the caller keeps them in step, as in
  // num_raw("0x10", 16).
  Literal* num_raw(std::string_view raw, double value) {
    auto* n = make<LiteralWithRaw>(arena);
    n->set_literal_kind(LiteralKind::Number);
    n->set_number_value(value);
    n->set_raw(arena.copy(raw));
    return n;
  }
  Literal* str(std::string_view value) {
    auto* n = make<Literal>(arena);
    n->set_literal_kind(LiteralKind::String);
    n->set_string_value(arena.copy(value));
    return n;
  }
  Literal* str_raw(std::string_view value, std::string_view raw) {
    auto* n = make<LiteralWithRaw>(arena);
    n->set_literal_kind(LiteralKind::String);
    n->set_string_value(arena.copy(value));
    n->set_raw(arena.copy(raw));
    return n;
  }
  Literal* boolean(bool value) {
    auto* n = make<Literal>(arena);
    n->set_literal_kind(LiteralKind::Boolean);
    n->set_boolean_value(value);
    return n;
  }
  // Sets no kind, so it relies on the kind a new Literal starts with.
  Literal* null() { return make<Literal>(arena); }
  Literal* regex(std::string_view pattern, std::string_view flags) {
    auto* n = make<Literal>(arena);
    n->set_literal_kind(LiteralKind::RegExp);
    n->set_regex(arena.make<RegexParts>(RegexParts{arena.copy(pattern), arena.copy(flags)}));
    return n;
  }
  // The digits are kept in the string value, the same field str() fills; only the literal kind
  // tells a bigint from a string.
  Literal* bigint(std::string_view digits) {
    auto* n = make<Literal>(arena);
    n->set_literal_kind(LiteralKind::BigInt);
    n->set_string_value(arena.copy(digits));
    return n;
  }

  // Null items are stored, not skipped, so array({a, nullptr, b}) has three elements with a hole
  // in the middle.
  NodeList list(std::initializer_list<Node*> items) {
    NodeList out;
    for (Node* item : items) out.push_back(arena, item);
    return out;
  }

  // A sum passed as the left operand of a product stays a direct child, with no
  // ParenthesizedExpression between them: the grouping is in the tree's shape alone. Use paren()
  // for a node that stands for written parentheses.
  Node* bin(BinaryOperator op, Node* left, Node* right) {
    auto* n = make<BinaryExpression>(arena);
    n->op = op;
    n->left = left;
    n->right = right;
    return n;
  }
  Node* logic(LogicalOperator op, Node* left, Node* right) {
    auto* n = make<LogicalExpression>(arena);
    n->op = op;
    n->left = left;
    n->right = right;
    return n;
  }
  Node* unary(UnaryOperator op, Node* argument) {
    auto* n = make<UnaryExpression>(arena);
    n->op = op;
    n->argument = argument;
    return n;
  }
  // With prefix set this is `++x`, without it `x++`.
  Node* update(UpdateOperator op, bool prefix, Node* argument) {
    auto* n = make<UpdateExpression>(arena);
    n->op = op;
    n->prefix = prefix;
    n->argument = argument;
    return n;
  }
  Node* assign(Node* left, Node* right, AssignmentOperator op = AssignmentOperator::Assign) {
    auto* n = make<AssignmentExpression>(arena);
    n->op = op;
    n->left = left;
    n->right = right;
    return n;
  }
  Node* cond(Node* test, Node* consequent, Node* alternate) {
    auto* n = make<ConditionalExpression>(arena);
    n->test = test;
    n->consequent = consequent;
    n->alternate = alternate;
    return n;
  }
  Node* seq(std::initializer_list<Node*> items) {
    auto* n = make<SequenceExpression>(arena);
    n->expressions = list(items);
    return n;
  }
  // Makes `object.name`: the name becomes an Identifier and `computed` is left alone. index()
  // below uses the same node type with `computed` set, for `object[property]`.
  Node* member(Node* object, std::string_view name, bool optional = false) {
    auto* n = make<MemberExpression>(arena);
    n->object = object;
    n->property = id(name);
    n->optional = optional;
    return n;
  }
  Node* index(Node* object, Node* property, bool optional = false) {
    auto* n = make<MemberExpression>(arena);
    n->object = object;
    n->property = property;
    n->computed = true;
    n->optional = optional;
    return n;
  }
  // `optional` only sets the flag for `callee?.()`. The ChainExpression around an optional chain
  // is a separate node, made with chain().
  Node* call(Node* callee, std::initializer_list<Node*> args = {}, bool optional = false) {
    auto* n = make<CallExpression>(arena);
    n->callee = callee;
    n->arguments = list(args);
    n->optional = optional;
    return n;
  }
  // A `new` expression shares the CallExpression type and differs by its kind.
  Node* new_(Node* callee, std::initializer_list<Node*> args = {}) {
    auto* n = make<CallExpression>(arena, NodeKind::NewExpression);
    n->callee = callee;
    n->arguments = list(args);
    return n;
  }
  Node* paren(Node* expression) {
    auto* n = make<ParenthesizedExpression>(arena);
    n->expression = expression;
    return n;
  }
  Node* chain(Node* expression) {
    auto* n = make<ChainExpression>(arena);
    n->expression = expression;
    return n;
  }
  BlockStatement* block(std::initializer_list<Node*> body = {}) {
    auto* n = make<BlockStatement>(arena);
    n->body = list(body);
    return n;
  }
  // `expression` is derived from the body: true for `x => x`, false when the body is a block. The
  // body's kind is read for this, so the body must not be null.
  Function* arrow(std::initializer_list<Node*> params, Node* body, bool async = false) {
    auto* n = make<Function>(arena, NodeKind::ArrowFunctionExpression);
    n->params = list(params);
    n->body = body;
    n->async = async;
    n->expression = body->kind != NodeKind::BlockStatement;
    return n;
  }
  // The kind decides between a declaration and an expression. An empty name leaves `id` unset, and
  // a null body is replaced by an empty block, so the function made here has a body in either
  // case.
  Function* function(NodeKind kind, std::string_view name = {}, bool async = false, bool generator = false,
                     std::initializer_list<Node*> params = {}, BlockStatement* body = nullptr) {
    auto* n = make<Function>(arena, kind);
    if (!name.empty()) n->id = id(name);
    n->async = async;
    n->generator = generator;
    n->params = list(params);
    n->body = body ? body : block();
    return n;
  }
  Function* fn_expr(std::string_view name = {}, bool async = false) {
    return function(NodeKind::FunctionExpression, name, async);
  }
  // The ClassBody is made even when there are no members, so `body` is set and its list is empty.
  Class* class_(NodeKind kind, std::string_view name = {}, Node* super_class = nullptr,
                std::initializer_list<Node*> members = {}) {
    auto* n = make<Class>(arena, kind);
    if (!name.empty()) n->id = id(name);
    n->super_class = super_class;
    n->body = make<ClassBody>(arena);
    n->body->body = list(members);
    return n;
  }
  // `shorthand` is only a flag: key and value are both stored, and nothing checks that they name
  // the same thing.
  Property* prop(Node* key, Node* value, bool shorthand = false) {
    auto* n = make<Property>(arena);
    n->key = key;
    n->value = value;
    n->shorthand = shorthand;
    return n;
  }
  Node* object(std::initializer_list<Node*> properties = {}, NodeKind kind = NodeKind::ObjectExpression) {
    auto* n = make<ObjectExpression>(arena, kind);
    n->properties = list(properties);
    return n;
  }
  Node* array(std::initializer_list<Node*> elements = {}, NodeKind kind = NodeKind::ArrayExpression) {
    auto* n = make<ArrayExpression>(arena, kind);
    n->elements = list(elements);
    return n;
  }
  Node* spread(Node* argument, NodeKind kind = NodeKind::SpreadElement) {
    auto* n = make<SpreadElement>(arena, kind);
    n->argument = argument;
    return n;
  }
  Node* pattern_default(Node* left, Node* right) {
    auto* n = make<AssignmentPattern>(arena);
    n->left = left;
    n->right = right;
    return n;
  }
  Node* yield_(Node* argument, bool delegate = false) {
    auto* n = make<YieldExpression>(arena);
    n->argument = argument;
    n->delegate = delegate;
    return n;
  }
  Node* await_(Node* argument) {
    auto* n = make<AwaitExpression>(arena);
    n->argument = argument;
    return n;
  }
  // Takes one raw text per element, which is one more than the expressions between them:
  // template_({"a", "b"}, {x}) stands for `a${x}b`. The cooked text is the raw text unchanged, so
  // an escape in it is not decoded. At least one raw text is needed, because the last element is
  // marked as the tail.
  TemplateLiteral* template_(std::initializer_list<std::string_view> raws, std::initializer_list<Node*> expressions = {}) {
    auto* n = make<TemplateLiteral>(arena);
    for (std::string_view raw : raws) {
      auto* element = make<TemplateElement>(arena);
      element->raw = arena.copy(raw);
      element->cooked = element->raw;
      n->quasis.push_back(arena, element);
    }
    n->quasis.back()->tail = true;
    n->expressions = list(expressions);
    return n;
  }
  // The template has a single element and no substitutions.
  Node* tagged(Node* tag, std::string_view raw) {
    auto* n = make<TaggedTemplateExpression>(arena);
    n->tag = tag;
    n->quasi = template_({raw});
    return n;
  }

  // ---- statements
  ExpressionStatement* stmt(Node* expression) {
    auto* n = make<ExpressionStatement>(arena);
    n->expression = expression;
    return n;
  }
  // Takes the text with its quotes and strips one character from each end: the 12 characters of
  // "use strict", quotes included, leave substr(1, 10). The literal's value is the same inner
  // text, with escapes left as they are.
  ExpressionStatement* directive(std::string_view raw) {
    auto* n = stmt(str_raw(raw.substr(1, raw.size() - 2), raw));
    n->directive = arena.copy(raw.substr(1, raw.size() - 2));
    return n;
  }
  // Makes a declaration with exactly one declarator. The target is any node, so it can be a
  // destructuring pattern as well as an identifier.
  Node* var(VariableKind kind, Node* target, Node* init = nullptr) {
    auto* declarator = make<VariableDeclarator>(arena);
    declarator->id = target;
    declarator->init = init;
    auto* n = make<VariableDeclaration>(arena);
    n->declaration_kind = kind;
    n->declarations.push_back(arena, declarator);
    return n;
  }
  Node* empty() { return make<EmptyStatement>(arena); }
  Node* if_(Node* test, Node* consequent, Node* alternate = nullptr) {
    auto* n = make<IfStatement>(arena);
    n->test = test;
    n->consequent = consequent;
    n->alternate = alternate;
    return n;
  }
  // Init, test and update may each be null, for a part the loop leaves out.
  Node* for_(Node* init, Node* test, Node* update, Node* body) {
    auto* n = make<ForStatement>(arena);
    n->init = init;
    n->test = test;
    n->update = update;
    n->body = body;
    return n;
  }
  // The kind chooses between for-in and for-of, which share this node type.
  Node* for_in(NodeKind kind, Node* left, Node* right, Node* body) {
    auto* n = make<ForInStatement>(arena, kind);
    n->left = left;
    n->right = right;
    n->body = body;
    return n;
  }
  Node* while_(Node* test, Node* body) {
    auto* n = make<WhileStatement>(arena);
    n->test = test;
    n->body = body;
    return n;
  }
  Node* return_(Node* argument = nullptr) {
    auto* n = make<ReturnStatement>(arena);
    n->argument = argument;
    return n;
  }
  Node* export_default(Node* declaration) {
    auto* n = make<ExportDefaultDeclaration>(arena);
    n->declaration = declaration;
    return n;
  }
  Program* program(std::initializer_list<Node*> body) {
    auto* n = make<Program>(arena);
    n->body = list(body);
    return n;
  }

  // ---- JSX
  JSXIdentifier* jsx_id(std::string_view name) {
    auto* n = make<JSXIdentifier>(arena);
    n->name = arena.copy(name);
    return n;
  }
  // The opening and closing tags point to the same name node, so a change to it shows in both and
  // a walk over the tree can meet it twice. With self_closing set, no closing tag is made, though
  // the children are still stored.
  JSXElement* jsx(Node* name, std::initializer_list<Node*> attributes, std::initializer_list<Node*> children,
                  bool self_closing = false) {
    auto* n = make<JSXElement>(arena);
    n->opening.name = name;
    n->opening.attributes = list(attributes);
    n->opening.set_self_closing(self_closing);
    n->children = list(children);
    if (!self_closing) {
      n->closing = make<JSXClosingElement>(arena);
      n->closing->name = name;
    }
    return n;
  }
  // For plain tag names. A dotted or namespaced name is built with jsx_member() or
  // jsx_namespaced() and passed to the overload above.
  JSXElement* jsx(std::string_view name, std::initializer_list<Node*> attributes = {},
                  std::initializer_list<Node*> children = {}, bool self_closing = false) {
    return jsx(jsx_id(name), attributes, children, self_closing);
  }
  JSXFragment* fragment(std::initializer_list<Node*> children) {
    auto* n = make<JSXFragment>(arena);
    n->opening = make<JSXOpeningFragment>(arena);
    n->closing = make<JSXClosingFragment>(arena);
    n->children = list(children);
    return n;
  }
  // Value and raw text are given separately because entities make them differ: text("&", "&amp;").
  JSXText* text(std::string_view value, std::string_view raw) {
    auto* n = make<JSXText>(arena);
    n->value = arena.copy(value);
    n->raw = arena.copy(raw);
    return n;
  }
  Node* attr(std::string_view name, Node* value) {
    auto* n = make<JSXAttribute>(arena);
    n->name = jsx_id(name);
    n->value = value;
    return n;
  }
  Node* spread_attr(Node* argument) {
    auto* n = make<JSXSpreadAttribute>(arena);
    n->argument = argument;
    return n;
  }
  Node* container(Node* expression, NodeKind kind = NodeKind::JSXExpressionContainer) {
    auto* n = make<JSXExpressionContainer>(arena, kind);
    // An empty container holds a JSXEmptyExpression, so a null argument stands for `{}` and the
    // field itself is not null.
    n->expression = expression ? expression : make<JSXEmptyExpression>(arena);
    return n;
  }
  // Nests to the left: {"a", "b", "c"} starts as `a`, becomes the object of `a.b`, and that the
  // object of `a.b.c`. A single part gives a bare JSXIdentifier, and an empty list gives null.
  Node* jsx_member(std::initializer_list<std::string_view> parts) {
    Node* current = nullptr;
    for (std::string_view part : parts) {
      if (!current) {
        current = jsx_id(part);
        continue;
      }
      auto* m = make<JSXMemberExpression>(arena);
      m->object = current;
      m->property = jsx_id(part);
      current = m;
    }
    return current;
  }
  Node* jsx_namespaced(std::string_view ns, std::string_view name) {
    auto* n = make<JSXNamespacedName>(arena);
    n->namespace_ = jsx_id(ns);
    n->name = jsx_id(name);
    return n;
  }
};

}  // namespace vellum::ecmascript::testing
