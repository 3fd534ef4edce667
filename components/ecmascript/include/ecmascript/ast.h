// ECMAScript syntax trees with JSX, node kinds and fields named after ESTree
// (and acorn-jsx for JSX). Nodes live in an arena and are never destroyed one by
// one; strings are views into the source text or into the arena.
#pragma once

#include <cassert>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string_view>

#include "utils/arena.h"

namespace vellum::ecmascript {

// start and end are positions as the parser was told to count them (the
// parser adds its start position to every byte offset); 0 stands for "no
// position" in trees that other code builds. context is free for the caller
// (0 unless a caller sets it).
struct Span {
  std::uint32_t start = 0;
  std::uint32_t end = 0;
  std::uint32_t context = 0;
};

enum class NodeKind : std::uint8_t {
  Program,
  // Statements and declarations
  ExpressionStatement,
  BlockStatement,
  StaticBlock,
  EmptyStatement,
  DebuggerStatement,
  WithStatement,
  ReturnStatement,
  LabeledStatement,
  BreakStatement,
  ContinueStatement,
  IfStatement,
  SwitchStatement,
  SwitchCase,
  ThrowStatement,
  TryStatement,
  CatchClause,
  WhileStatement,
  DoWhileStatement,
  ForStatement,
  ForInStatement,
  ForOfStatement,
  FunctionDeclaration,
  VariableDeclaration,
  VariableDeclarator,
  ClassDeclaration,
  ClassBody,
  MethodDefinition,
  PropertyDefinition,
  // Modules
  ImportDeclaration,
  ImportSpecifier,
  ImportDefaultSpecifier,
  ImportNamespaceSpecifier,
  ExportNamedDeclaration,
  ExportSpecifier,
  ExportDefaultDeclaration,
  ExportAllDeclaration,
  // Expressions
  Identifier,
  PrivateIdentifier,
  Literal,
  ThisExpression,
  Super,
  ArrayExpression,
  ObjectExpression,
  Property,
  FunctionExpression,
  ArrowFunctionExpression,
  ClassExpression,
  TemplateLiteral,
  TemplateElement,
  TaggedTemplateExpression,
  MemberExpression,
  CallExpression,
  NewExpression,
  ChainExpression,
  ImportExpression,
  MetaProperty,
  UpdateExpression,
  UnaryExpression,
  BinaryExpression,
  LogicalExpression,
  AssignmentExpression,
  ConditionalExpression,
  SequenceExpression,
  YieldExpression,
  AwaitExpression,
  SpreadElement,
  ParenthesizedExpression,  // only when the parser is asked to keep parentheses
  // Patterns
  ObjectPattern,
  ArrayPattern,
  RestElement,
  AssignmentPattern,
  // JSX
  JSXElement,
  JSXOpeningElement,
  JSXClosingElement,
  JSXFragment,
  JSXOpeningFragment,
  JSXClosingFragment,
  JSXAttribute,
  JSXSpreadAttribute,
  JSXExpressionContainer,
  JSXEmptyExpression,
  JSXText,
  JSXSpreadChild,
  JSXIdentifier,
  JSXMemberExpression,
  JSXNamespacedName,
};

// The ESTree name of a kind ("Program", "JSXElement", ...).
std::string_view node_kind_name(NodeKind kind);

struct Node {
  NodeKind kind;
  // The three bytes between the kind and the span, which would otherwise be
  // padding: a record whose only small fields fit keeps them here, behind
  // accessors of its own (Literal, JSXOpeningElement), and is 8 bytes smaller.
  std::uint8_t packed_bytes[3] = {};
  Span span;
};

using NodeList = ArenaVector<Node*>;

// ---------------------------------------------------------------- operators

enum class UnaryOperator : std::uint8_t { Minus, Plus, Not, BitNot, Typeof, Void, Delete };
enum class UpdateOperator : std::uint8_t { Increment, Decrement };
enum class BinaryOperator : std::uint8_t {
  Equal, NotEqual, StrictEqual, StrictNotEqual,
  Less, LessEqual, Greater, GreaterEqual,
  ShiftLeft, ShiftRight, ShiftRightUnsigned,
  Add, Subtract, Multiply, Divide, Remainder, Exponent,
  BitOr, BitXor, BitAnd,
  In, Instanceof,
};
enum class LogicalOperator : std::uint8_t { Or, And, Nullish };
enum class AssignmentOperator : std::uint8_t {
  Assign, AddAssign, SubtractAssign, MultiplyAssign, DivideAssign, RemainderAssign, ExponentAssign,
  ShiftLeftAssign, ShiftRightAssign, ShiftRightUnsignedAssign,
  BitOrAssign, BitXorAssign, BitAndAssign,
  OrAssign, AndAssign, NullishAssign,
};

std::string_view operator_text(UnaryOperator op);
std::string_view operator_text(UpdateOperator op);
std::string_view operator_text(BinaryOperator op);
std::string_view operator_text(LogicalOperator op);
std::string_view operator_text(AssignmentOperator op);

// ---------------------------------------------------------------- program

enum class SourceType : std::uint8_t { Script, Module };

struct Program : Node {
  static constexpr NodeKind kKind = NodeKind::Program;
  NodeList body;  // statements and module declarations
  SourceType source_type = SourceType::Module;
};

// ---------------------------------------------------------------- identifiers and literals

struct Identifier : Node {
  static constexpr NodeKind kKind = NodeKind::Identifier;
  std::string_view name;
};

struct PrivateIdentifier : Node {
  static constexpr NodeKind kKind = NodeKind::PrivateIdentifier;
  std::string_view name;  // without the "#"
};

enum class LiteralKind : std::uint8_t { String, Number, Boolean, Null, RegExp, BigInt };

// A text that may be absent, in the 16 bytes of a view: absent is a null
// pointer, and an empty text that has none is kept as a present "". Reads as
// std::optional<std::string_view> does.
class OptionalText {
 public:
  OptionalText() = default;
  OptionalText(std::nullopt_t) {}
  OptionalText(std::string_view text) : text_(text.data() != nullptr ? text : std::string_view("", 0)) {}
  OptionalText(const char* text) : OptionalText(std::string_view(text)) {}
  OptionalText(const std::optional<std::string_view>& text) : OptionalText() {
    if (text) *this = OptionalText(*text);
  }

  bool has_value() const { return text_.data() != nullptr; }
  explicit operator bool() const { return has_value(); }
  const std::string_view& operator*() const { return text_; }
  const std::string_view* operator->() const { return &text_; }
  const std::string_view& value() const { return text_; }
  std::string_view value_or(std::string_view otherwise) const { return has_value() ? text_ : otherwise; }
  void reset() { text_ = {}; }
  operator std::optional<std::string_view>() const {
    return has_value() ? std::optional<std::string_view>(text_) : std::nullopt;
  }

 private:
  std::string_view text_;
};

// A regular expression literal's two texts, out of line: few programs have any.
struct RegexParts {
  std::string_view pattern;
  std::string_view flags;
};

// The record most programs hold most of (every text of a document is one), so
// it is small: the kind and the boolean lie in the node's own bytes; the
// value is one slot, a text (String, BigInt), a number (Number) or the
// regular expression's parts (RegExp), no literal having two; the texts are
// kept with 32-bit sizes (no source text reaches 4 GB: positions are 32-bit).
// The raw text, which only the parser gives, is one more pointer that only a
// LiteralWithRaw has room for: the literals built for a document's texts
// have none, and are 8 bytes smaller.
struct Literal : Node {
  static constexpr NodeKind kKind = NodeKind::Literal;
  Literal() { set_literal_kind(LiteralKind::Null); }
  // A copy keeps its own record's room: a raw text it has none for is refused
  // (see set_raw), never written past the record.
  Literal(const Literal& other) : Node(other) {
    packed_bytes[2] = 0;
    copy_fields(other);
  }
  Literal& operator=(const Literal& other) {
    const std::uint8_t room = packed_bytes[2];
    Node::operator=(other);
    packed_bytes[2] = room;
    copy_fields(other);
    return *this;
  }

  LiteralKind literal_kind() const { return static_cast<LiteralKind>(packed_bytes[0]); }
  void set_literal_kind(LiteralKind kind) { packed_bytes[0] = static_cast<std::uint8_t>(kind); }
  bool boolean_value() const { return packed_bytes[1] != 0; }  // Boolean only
  void set_boolean_value(bool value) { packed_bytes[1] = value ? 1 : 0; }

  // String: the cooked value (may hold lone surrogates encoded as WTF-8).
  // BigInt: the digits without separators and without the "n" (ESTree `bigint`).
  // RegExp: the pattern. Empty for the other kinds.
  std::string_view string_value() const {
    switch (literal_kind()) {
      case LiteralKind::String:
      case LiteralKind::BigInt: return {text_, text_size_};
      case LiteralKind::RegExp: return regex_ != nullptr ? regex_->pattern : std::string_view();
      default: return {};
    }
  }
  // For String and BigInt.
  void set_string_value(std::string_view value) {
    text_ = value.data();
    text_size_ = size32(value.size());
  }

  double number_value() const { return literal_kind() == LiteralKind::Number ? number_ : 0; }
  void set_number_value(double value) { number_ = value; }  // Number only

  std::string_view flags() const {
    return literal_kind() == LiteralKind::RegExp && regex_ != nullptr ? regex_->flags : std::string_view();
  }
  void set_regex(const RegexParts* parts) { regex_ = parts; }  // RegExp only; the parts live in the arena

  // The source text of the literal when it came from source; a printer writes
  // it as it is, and builds a text itself when it is absent.
  inline OptionalText raw() const;
  // A present text needs a literal made with room for it (make<LiteralWithRaw>);
  // any literal can be made to have none.
  inline void set_raw(OptionalText raw);
  // Whether the record is a LiteralWithRaw.
  bool has_room_for_raw() const { return packed_bytes[2] != 0; }

 protected:
  void set_room_for_raw() { packed_bytes[2] = 1; }

 private:
  static std::uint32_t size32(std::size_t size) {
    if (size > UINT32_MAX) throw std::length_error("a literal's text is too long");
    return static_cast<std::uint32_t>(size);
  }
  inline void copy_fields(const Literal& other);

  union {
    const char* text_ = nullptr;
    double number_;
    const RegexParts* regex_;
  };
  std::uint32_t text_size_ = 0;
  std::uint32_t raw_size_ = 0;  // of a LiteralWithRaw's raw text
};

// A literal with its source text, as the parser makes them.
struct LiteralWithRaw final : Literal {
  LiteralWithRaw() { set_room_for_raw(); }
  LiteralWithRaw(const LiteralWithRaw& other) : Literal() {
    set_room_for_raw();
    *this = other;
  }
  LiteralWithRaw& operator=(const LiteralWithRaw& other) {
    Literal::operator=(other);
    return *this;
  }

 private:
  friend struct Literal;
  const char* raw_ = nullptr;  // null: no raw text (a present empty one is "")
};

inline OptionalText Literal::raw() const {
  if (!has_room_for_raw()) return {};
  const char* raw = static_cast<const LiteralWithRaw*>(this)->raw_;
  return raw != nullptr ? OptionalText(std::string_view(raw, raw_size_)) : OptionalText();
}

inline void Literal::copy_fields(const Literal& other) {
  std::memcpy(static_cast<void*>(&number_), &other.number_, sizeof number_);  // the slot, whichever member it holds
  text_size_ = other.text_size_;
  set_raw(other.raw());
}

inline void Literal::set_raw(OptionalText raw) {
  if (!has_room_for_raw()) {
    if (raw) throw std::logic_error("a literal made without room for a raw text was given one");
    return;
  }
  static_cast<LiteralWithRaw*>(this)->raw_ = raw ? raw->data() : nullptr;
  raw_size_ = raw ? size32(raw->size()) : 0;
}

// ---------------------------------------------------------------- statements

struct ExpressionStatement : Node {
  static constexpr NodeKind kKind = NodeKind::ExpressionStatement;
  Node* expression = nullptr;
  // For a directive prologue entry: its raw text without the quotes.
  std::optional<std::string_view> directive;
};

struct BlockStatement : Node {  // also StaticBlock (kind set by the maker)
  static constexpr NodeKind kKind = NodeKind::BlockStatement;
  NodeList body;
};

struct EmptyStatement : Node {
  static constexpr NodeKind kKind = NodeKind::EmptyStatement;
};
struct DebuggerStatement : Node {
  static constexpr NodeKind kKind = NodeKind::DebuggerStatement;
};

struct WithStatement : Node {
  static constexpr NodeKind kKind = NodeKind::WithStatement;
  Node* object = nullptr;
  Node* body = nullptr;
};

struct ReturnStatement : Node {
  static constexpr NodeKind kKind = NodeKind::ReturnStatement;
  Node* argument = nullptr;  // may be null
};

struct LabeledStatement : Node {
  static constexpr NodeKind kKind = NodeKind::LabeledStatement;
  Identifier* label = nullptr;
  Node* body = nullptr;
};

struct BreakStatement : Node {  // also ContinueStatement
  static constexpr NodeKind kKind = NodeKind::BreakStatement;
  Identifier* label = nullptr;  // may be null
};

struct IfStatement : Node {
  static constexpr NodeKind kKind = NodeKind::IfStatement;
  Node* test = nullptr;
  Node* consequent = nullptr;
  Node* alternate = nullptr;  // may be null
};

struct SwitchStatement : Node {
  static constexpr NodeKind kKind = NodeKind::SwitchStatement;
  Node* discriminant = nullptr;
  NodeList cases;  // SwitchCase
};

struct SwitchCase : Node {
  static constexpr NodeKind kKind = NodeKind::SwitchCase;
  Node* test = nullptr;  // null for default
  NodeList consequent;
};

struct ThrowStatement : Node {
  static constexpr NodeKind kKind = NodeKind::ThrowStatement;
  Node* argument = nullptr;
};

struct CatchClause;
struct TryStatement : Node {
  static constexpr NodeKind kKind = NodeKind::TryStatement;
  BlockStatement* block = nullptr;
  CatchClause* handler = nullptr;       // may be null
  BlockStatement* finalizer = nullptr;  // may be null
};

struct CatchClause : Node {
  static constexpr NodeKind kKind = NodeKind::CatchClause;
  Node* param = nullptr;  // may be null (optional catch binding)
  BlockStatement* body = nullptr;
};

struct WhileStatement : Node {  // also DoWhileStatement
  static constexpr NodeKind kKind = NodeKind::WhileStatement;
  Node* test = nullptr;
  Node* body = nullptr;
};

struct ForStatement : Node {
  static constexpr NodeKind kKind = NodeKind::ForStatement;
  Node* init = nullptr;    // VariableDeclaration, expression or null
  Node* test = nullptr;    // may be null
  Node* update = nullptr;  // may be null
  Node* body = nullptr;
};

struct ForInStatement : Node {  // also ForOfStatement
  static constexpr NodeKind kKind = NodeKind::ForInStatement;
  Node* left = nullptr;  // VariableDeclaration or pattern
  Node* right = nullptr;
  Node* body = nullptr;
  bool await = false;  // for await (...of...)
};

enum class VariableKind : std::uint8_t { Var, Let, Const };

struct VariableDeclaration : Node {
  static constexpr NodeKind kKind = NodeKind::VariableDeclaration;
  VariableKind declaration_kind = VariableKind::Var;
  NodeList declarations;  // VariableDeclarator
};

struct VariableDeclarator : Node {
  static constexpr NodeKind kKind = NodeKind::VariableDeclarator;
  Node* id = nullptr;    // pattern
  Node* init = nullptr;  // may be null
};

// FunctionDeclaration, FunctionExpression and ArrowFunctionExpression.
struct Function : Node {
  static constexpr NodeKind kKind = NodeKind::FunctionDeclaration;
  Identifier* id = nullptr;  // may be null
  NodeList params;           // patterns
  Node* body = nullptr;      // BlockStatement, or an expression for an arrow with expression body
  bool generator = false;
  bool async = false;
  bool expression = false;   // arrow function whose body is an expression
};

// ClassDeclaration and ClassExpression.
struct ClassBody;
struct Class : Node {
  static constexpr NodeKind kKind = NodeKind::ClassDeclaration;
  Identifier* id = nullptr;          // may be null
  Node* super_class = nullptr;       // may be null
  ClassBody* body = nullptr;
};

struct ClassBody : Node {
  static constexpr NodeKind kKind = NodeKind::ClassBody;
  NodeList body;  // MethodDefinition, PropertyDefinition, StaticBlock
};

enum class MethodKind : std::uint8_t { Constructor, Method, Get, Set };

struct MethodDefinition : Node {
  static constexpr NodeKind kKind = NodeKind::MethodDefinition;
  Node* key = nullptr;          // expression, Identifier or PrivateIdentifier
  Function* value = nullptr;    // FunctionExpression
  MethodKind method_kind = MethodKind::Method;
  bool computed = false;
  bool is_static = false;
};

struct PropertyDefinition : Node {
  static constexpr NodeKind kKind = NodeKind::PropertyDefinition;
  Node* key = nullptr;
  Node* value = nullptr;  // may be null
  bool computed = false;
  bool is_static = false;
};

// ---------------------------------------------------------------- modules

struct ImportDeclaration : Node {
  static constexpr NodeKind kKind = NodeKind::ImportDeclaration;
  NodeList specifiers;  // ImportSpecifier, ImportDefaultSpecifier, ImportNamespaceSpecifier
  Literal* source = nullptr;
};

struct ImportSpecifier : Node {
  static constexpr NodeKind kKind = NodeKind::ImportSpecifier;
  Node* imported = nullptr;  // Identifier or string Literal
  Identifier* local = nullptr;
};

// ImportDefaultSpecifier and ImportNamespaceSpecifier.
struct ImportDefaultSpecifier : Node {
  static constexpr NodeKind kKind = NodeKind::ImportDefaultSpecifier;
  Identifier* local = nullptr;
};

struct ExportNamedDeclaration : Node {
  static constexpr NodeKind kKind = NodeKind::ExportNamedDeclaration;
  Node* declaration = nullptr;  // may be null
  NodeList specifiers;          // ExportSpecifier
  Literal* source = nullptr;    // may be null
};

struct ExportSpecifier : Node {
  static constexpr NodeKind kKind = NodeKind::ExportSpecifier;
  Node* local = nullptr;     // Identifier or string Literal
  Node* exported = nullptr;  // Identifier or string Literal
};

struct ExportDefaultDeclaration : Node {
  static constexpr NodeKind kKind = NodeKind::ExportDefaultDeclaration;
  Node* declaration = nullptr;  // FunctionDeclaration, ClassDeclaration (id may be null) or expression
};

struct ExportAllDeclaration : Node {
  static constexpr NodeKind kKind = NodeKind::ExportAllDeclaration;
  Node* exported = nullptr;  // Identifier, string Literal or null
  Literal* source = nullptr;
};

// ---------------------------------------------------------------- expressions

struct ThisExpression : Node {
  static constexpr NodeKind kKind = NodeKind::ThisExpression;
};
struct Super : Node {
  static constexpr NodeKind kKind = NodeKind::Super;
};

struct ArrayExpression : Node {  // also ArrayPattern
  static constexpr NodeKind kKind = NodeKind::ArrayExpression;
  NodeList elements;  // null entries are holes
};

struct ObjectExpression : Node {  // also ObjectPattern
  static constexpr NodeKind kKind = NodeKind::ObjectExpression;
  NodeList properties;  // Property, SpreadElement (RestElement in patterns)
};

enum class PropertyKind : std::uint8_t { Init, Get, Set };

struct Property : Node {
  static constexpr NodeKind kKind = NodeKind::Property;
  Node* key = nullptr;
  Node* value = nullptr;  // in patterns: a pattern
  PropertyKind property_kind = PropertyKind::Init;
  bool method = false;
  bool shorthand = false;
  bool computed = false;
};

struct TemplateElement : Node {
  static constexpr NodeKind kKind = NodeKind::TemplateElement;
  std::optional<std::string_view> cooked;  // absent for an invalid escape in a tagged template
  std::string_view raw;
  bool tail = false;
};

struct TemplateLiteral : Node {
  static constexpr NodeKind kKind = NodeKind::TemplateLiteral;
  ArenaVector<TemplateElement*> quasis;
  NodeList expressions;
};

struct TaggedTemplateExpression : Node {
  static constexpr NodeKind kKind = NodeKind::TaggedTemplateExpression;
  Node* tag = nullptr;
  TemplateLiteral* quasi = nullptr;
};

struct MemberExpression : Node {
  static constexpr NodeKind kKind = NodeKind::MemberExpression;
  Node* object = nullptr;
  Node* property = nullptr;  // expression, Identifier or PrivateIdentifier
  bool computed = false;
  bool optional = false;
};

struct CallExpression : Node {  // also NewExpression
  static constexpr NodeKind kKind = NodeKind::CallExpression;
  Node* callee = nullptr;
  NodeList arguments;
  bool optional = false;
};

struct ChainExpression : Node {
  static constexpr NodeKind kKind = NodeKind::ChainExpression;
  Node* expression = nullptr;
};

struct ImportExpression : Node {
  static constexpr NodeKind kKind = NodeKind::ImportExpression;
  Node* source = nullptr;
};

struct MetaProperty : Node {
  static constexpr NodeKind kKind = NodeKind::MetaProperty;
  Identifier* meta = nullptr;
  Identifier* property = nullptr;
};

struct UpdateExpression : Node {
  static constexpr NodeKind kKind = NodeKind::UpdateExpression;
  UpdateOperator op = UpdateOperator::Increment;
  bool prefix = false;
  Node* argument = nullptr;
};

struct UnaryExpression : Node {
  static constexpr NodeKind kKind = NodeKind::UnaryExpression;
  UnaryOperator op = UnaryOperator::Minus;
  Node* argument = nullptr;
};

struct BinaryExpression : Node {
  static constexpr NodeKind kKind = NodeKind::BinaryExpression;
  BinaryOperator op = BinaryOperator::Add;
  Node* left = nullptr;  // may be a PrivateIdentifier for `#x in obj`
  Node* right = nullptr;
};

struct LogicalExpression : Node {
  static constexpr NodeKind kKind = NodeKind::LogicalExpression;
  LogicalOperator op = LogicalOperator::Or;
  Node* left = nullptr;
  Node* right = nullptr;
};

struct AssignmentExpression : Node {
  static constexpr NodeKind kKind = NodeKind::AssignmentExpression;
  AssignmentOperator op = AssignmentOperator::Assign;
  Node* left = nullptr;  // pattern or expression
  Node* right = nullptr;
};

struct ConditionalExpression : Node {
  static constexpr NodeKind kKind = NodeKind::ConditionalExpression;
  Node* test = nullptr;
  Node* consequent = nullptr;
  Node* alternate = nullptr;
};

struct SequenceExpression : Node {
  static constexpr NodeKind kKind = NodeKind::SequenceExpression;
  NodeList expressions;
};

struct YieldExpression : Node {
  static constexpr NodeKind kKind = NodeKind::YieldExpression;
  Node* argument = nullptr;  // may be null
  bool delegate = false;
};

struct AwaitExpression : Node {
  static constexpr NodeKind kKind = NodeKind::AwaitExpression;
  Node* argument = nullptr;
};

struct SpreadElement : Node {  // also RestElement
  static constexpr NodeKind kKind = NodeKind::SpreadElement;
  Node* argument = nullptr;
};

struct ParenthesizedExpression : Node {
  static constexpr NodeKind kKind = NodeKind::ParenthesizedExpression;
  Node* expression = nullptr;
};

// ---------------------------------------------------------------- patterns

struct AssignmentPattern : Node {
  static constexpr NodeKind kKind = NodeKind::AssignmentPattern;
  Node* left = nullptr;
  Node* right = nullptr;
};

// ArrayPattern uses ArrayExpression, ObjectPattern uses ObjectExpression,
// RestElement uses SpreadElement, each with its own kind.

// ---------------------------------------------------------------- JSX

struct JSXIdentifier : Node {
  static constexpr NodeKind kKind = NodeKind::JSXIdentifier;
  std::string_view name;
};

struct JSXNamespacedName : Node {
  static constexpr NodeKind kKind = NodeKind::JSXNamespacedName;
  JSXIdentifier* namespace_ = nullptr;
  JSXIdentifier* name = nullptr;
};

struct JSXMemberExpression : Node {
  static constexpr NodeKind kKind = NodeKind::JSXMemberExpression;
  Node* object = nullptr;  // JSXIdentifier or JSXMemberExpression
  JSXIdentifier* property = nullptr;
};

struct JSXAttribute : Node {
  static constexpr NodeKind kKind = NodeKind::JSXAttribute;
  Node* name = nullptr;   // JSXIdentifier or JSXNamespacedName
  Node* value = nullptr;  // string Literal, JSXExpressionContainer, JSXElement, JSXFragment, or null
};

struct JSXSpreadAttribute : Node {
  static constexpr NodeKind kKind = NodeKind::JSXSpreadAttribute;
  Node* argument = nullptr;
};

struct JSXOpeningElement : Node {
  static constexpr NodeKind kKind = NodeKind::JSXOpeningElement;
  Node* name = nullptr;  // JSXIdentifier, JSXMemberExpression or JSXNamespacedName
  NodeList attributes;   // JSXAttribute, JSXSpreadAttribute

  // In the node's own bytes (see Node).
  bool self_closing() const { return packed_bytes[0] != 0; }
  void set_self_closing(bool value) { packed_bytes[0] = value ? 1 : 0; }
};

struct JSXClosingElement : Node {
  static constexpr NodeKind kKind = NodeKind::JSXClosingElement;
  Node* name = nullptr;
};

struct JSXElement : Node {
  static constexpr NodeKind kKind = NodeKind::JSXElement;
  JSXElement() { opening.kind = NodeKind::JSXOpeningElement; }

  // Held in the element's own record: every element has one, and no other
  // node holds it.
  JSXOpeningElement opening;
  // JSXText, JSXExpressionContainer, JSXSpreadChild, JSXElement, JSXFragment,
  // or a string Literal: a text that trees built from Markdown hold as one
  // record, which stands for the container holding it ({"text"}; the JSON
  // writer writes that container). The parser never makes one.
  NodeList children;
  JSXClosingElement* closing = nullptr;  // null when self-closing
};

// JSXOpeningFragment and JSXClosingFragment carry only their span.
struct JSXOpeningFragment : Node {
  static constexpr NodeKind kKind = NodeKind::JSXOpeningFragment;
};
struct JSXClosingFragment : Node {
  static constexpr NodeKind kKind = NodeKind::JSXClosingFragment;
};

struct JSXFragment : Node {
  static constexpr NodeKind kKind = NodeKind::JSXFragment;
  JSXOpeningFragment* opening = nullptr;
  NodeList children;  // as JSXElement's
  JSXClosingFragment* closing = nullptr;
};

struct JSXExpressionContainer : Node {  // also JSXSpreadChild
  static constexpr NodeKind kKind = NodeKind::JSXExpressionContainer;
  Node* expression = nullptr;  // an expression or a JSXEmptyExpression
};

struct JSXEmptyExpression : Node {
  static constexpr NodeKind kKind = NodeKind::JSXEmptyExpression;
};

struct JSXText : Node {
  static constexpr NodeKind kKind = NodeKind::JSXText;
  std::string_view value;  // character references decoded
  std::string_view raw;
};

// ---------------------------------------------------------------- comments

struct Comment {
  enum class Kind : std::uint8_t { Block, Line };
  Kind kind = Kind::Block;
  std::string_view text;  // without the delimiters
  Span span;
};

// The size of every record on 64-bit targets, so that growing one is a decision
// seen in review and not an accident.
#if UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(Node) == 16);
static_assert(sizeof(Program) == 40);
static_assert(sizeof(Identifier) == 32);
static_assert(sizeof(PrivateIdentifier) == 32);
static_assert(sizeof(Literal) == 32);
static_assert(sizeof(LiteralWithRaw) == 40);
static_assert(sizeof(ExpressionStatement) == 48);
static_assert(sizeof(BlockStatement) == 32);
static_assert(sizeof(EmptyStatement) == 16);
static_assert(sizeof(DebuggerStatement) == 16);
static_assert(sizeof(WithStatement) == 32);
static_assert(sizeof(ReturnStatement) == 24);
static_assert(sizeof(LabeledStatement) == 32);
static_assert(sizeof(BreakStatement) == 24);
static_assert(sizeof(IfStatement) == 40);
static_assert(sizeof(SwitchStatement) == 40);
static_assert(sizeof(SwitchCase) == 40);
static_assert(sizeof(ThrowStatement) == 24);
static_assert(sizeof(TryStatement) == 40);
static_assert(sizeof(CatchClause) == 32);
static_assert(sizeof(WhileStatement) == 32);
static_assert(sizeof(ForStatement) == 48);
static_assert(sizeof(ForInStatement) == 48);
static_assert(sizeof(VariableDeclaration) == 40);
static_assert(sizeof(VariableDeclarator) == 32);
static_assert(sizeof(Function) == 56);
static_assert(sizeof(Class) == 40);
static_assert(sizeof(ClassBody) == 32);
static_assert(sizeof(MethodDefinition) == 40);
static_assert(sizeof(PropertyDefinition) == 40);
static_assert(sizeof(ImportDeclaration) == 40);
static_assert(sizeof(ImportSpecifier) == 32);
static_assert(sizeof(ImportDefaultSpecifier) == 24);
static_assert(sizeof(ExportNamedDeclaration) == 48);
static_assert(sizeof(ExportSpecifier) == 32);
static_assert(sizeof(ExportDefaultDeclaration) == 24);
static_assert(sizeof(ExportAllDeclaration) == 32);
static_assert(sizeof(ThisExpression) == 16);
static_assert(sizeof(Super) == 16);
static_assert(sizeof(ArrayExpression) == 32);
static_assert(sizeof(ObjectExpression) == 32);
static_assert(sizeof(Property) == 40);
static_assert(sizeof(TemplateElement) == 64);
static_assert(sizeof(TemplateLiteral) == 48);
static_assert(sizeof(TaggedTemplateExpression) == 32);
static_assert(sizeof(MemberExpression) == 40);
static_assert(sizeof(CallExpression) == 48);
static_assert(sizeof(ChainExpression) == 24);
static_assert(sizeof(ImportExpression) == 24);
static_assert(sizeof(MetaProperty) == 32);
static_assert(sizeof(UpdateExpression) == 32);
static_assert(sizeof(UnaryExpression) == 32);
static_assert(sizeof(BinaryExpression) == 40);
static_assert(sizeof(LogicalExpression) == 40);
static_assert(sizeof(AssignmentExpression) == 40);
static_assert(sizeof(ConditionalExpression) == 40);
static_assert(sizeof(SequenceExpression) == 32);
static_assert(sizeof(YieldExpression) == 32);
static_assert(sizeof(AwaitExpression) == 24);
static_assert(sizeof(SpreadElement) == 24);
static_assert(sizeof(ParenthesizedExpression) == 24);
static_assert(sizeof(AssignmentPattern) == 32);
static_assert(sizeof(JSXIdentifier) == 32);
static_assert(sizeof(JSXNamespacedName) == 32);
static_assert(sizeof(JSXMemberExpression) == 32);
static_assert(sizeof(JSXAttribute) == 32);
static_assert(sizeof(JSXSpreadAttribute) == 24);
static_assert(sizeof(JSXOpeningElement) == 40);
static_assert(sizeof(JSXClosingElement) == 24);
static_assert(sizeof(JSXElement) == 80);
static_assert(sizeof(JSXOpeningFragment) == 16);
static_assert(sizeof(JSXClosingFragment) == 16);
static_assert(sizeof(JSXFragment) == 48);
static_assert(sizeof(JSXExpressionContainer) == 24);
static_assert(sizeof(JSXEmptyExpression) == 16);
static_assert(sizeof(JSXText) == 48);
static_assert(sizeof(Comment) == 40);
#endif

// ---------------------------------------------------------------- construction

// Makes a node of T's own kind, or of `kind` for the records shared by several
// kinds (Function, Class, BlockStatement/StaticBlock, BreakStatement/
// ContinueStatement, WhileStatement/DoWhileStatement, ForInStatement/
// ForOfStatement, ImportDefaultSpecifier/ImportNamespaceSpecifier,
// ArrayExpression/ArrayPattern, ObjectExpression/ObjectPattern,
// SpreadElement/RestElement, CallExpression/NewExpression,
// JSXExpressionContainer/JSXSpreadChild).
template <class T>
T* make(Arena& arena, Span span = {}) {
  T* node = arena.make<T>();
  node->kind = T::kKind;
  node->span = span;
  return node;
}

template <class T>
T* make(Arena& arena, NodeKind kind, Span span = {}) {
  T* node = arena.make<T>();
  node->kind = kind;
  node->span = span;
  return node;
}

// Whether a node of `kind` lives in the record T: T's own kind, or one of the
// kinds that share T (listed above make).
template <class T>
constexpr bool record_holds(NodeKind kind) {
  return kind == T::kKind;
}
template <>
constexpr bool record_holds<Function>(NodeKind kind) {
  return kind == NodeKind::FunctionDeclaration || kind == NodeKind::FunctionExpression ||
         kind == NodeKind::ArrowFunctionExpression;
}
template <>
constexpr bool record_holds<Class>(NodeKind kind) {
  return kind == NodeKind::ClassDeclaration || kind == NodeKind::ClassExpression;
}
template <>
constexpr bool record_holds<BlockStatement>(NodeKind kind) {
  return kind == NodeKind::BlockStatement || kind == NodeKind::StaticBlock;
}
template <>
constexpr bool record_holds<BreakStatement>(NodeKind kind) {
  return kind == NodeKind::BreakStatement || kind == NodeKind::ContinueStatement;
}
template <>
constexpr bool record_holds<WhileStatement>(NodeKind kind) {
  return kind == NodeKind::WhileStatement || kind == NodeKind::DoWhileStatement;
}
template <>
constexpr bool record_holds<ForInStatement>(NodeKind kind) {
  return kind == NodeKind::ForInStatement || kind == NodeKind::ForOfStatement;
}
template <>
constexpr bool record_holds<ImportDefaultSpecifier>(NodeKind kind) {
  return kind == NodeKind::ImportDefaultSpecifier || kind == NodeKind::ImportNamespaceSpecifier;
}
template <>
constexpr bool record_holds<ArrayExpression>(NodeKind kind) {
  return kind == NodeKind::ArrayExpression || kind == NodeKind::ArrayPattern;
}
template <>
constexpr bool record_holds<ObjectExpression>(NodeKind kind) {
  return kind == NodeKind::ObjectExpression || kind == NodeKind::ObjectPattern;
}
template <>
constexpr bool record_holds<SpreadElement>(NodeKind kind) {
  return kind == NodeKind::SpreadElement || kind == NodeKind::RestElement;
}
template <>
constexpr bool record_holds<CallExpression>(NodeKind kind) {
  return kind == NodeKind::CallExpression || kind == NodeKind::NewExpression;
}
template <>
constexpr bool record_holds<JSXExpressionContainer>(NodeKind kind) {
  return kind == NodeKind::JSXExpressionContainer || kind == NodeKind::JSXSpreadChild;
}

// Downcast to the record of the node's kind. The caller has tested the kind;
// debug builds check it.
template <class T>
T* as(Node* node) {
  assert(node == nullptr || record_holds<T>(node->kind));
  return static_cast<T*>(node);
}
template <class T>
const T* as(const Node* node) {
  assert(node == nullptr || record_holds<T>(node->kind));
  return static_cast<const T*>(node);
}

}  // namespace vellum::ecmascript
