// The recursive-descent parser's private state. A fatal syntax error unwinds
// with ParseAbort to parse(), which turns it into a ParseResult; nothing
// escapes the component.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "ecmascript/parser.h"
#include "lexer.h"
#include "operators.h"

namespace vellum::ecmascript {

struct ParseAbort {};

// A set of names that stays a plain vector while small; the hash index is
// built only for large scopes, so a scope costs nothing to open and close.
class NameSet {
 public:
  bool contains(std::string_view name) const {
    if (hashed_) return hashed_->count(name) != 0;
    for (auto n : names_)
      if (n == name) return true;
    return false;
  }
  void add(std::string_view name) {
    names_.push_back(name);
    if (hashed_) {
      hashed_->insert(name);
    } else if (names_.size() > kSmall) {
      hashed_ = std::make_unique<std::unordered_set<std::string_view>>(names_.begin(), names_.end());
    }
  }
  std::string_view first() const { return names_.empty() ? std::string_view() : names_.front(); }
  void clear() {
    names_.clear();
    hashed_.reset();
  }

 private:
  static constexpr std::size_t kSmall = 24;
  std::vector<std::string_view> names_;
  std::unique_ptr<std::unordered_set<std::string_view>> hashed_;
};

// Names with the sequence number of their latest declaration, small-first like NameSet.
class NameSequence {
 public:
  // 0 when the name was never declared.
  std::uint64_t find(std::string_view name) const {
    if (hashed_) {
      auto it = hashed_->find(name);
      return it == hashed_->end() ? 0 : it->second;
    }
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
      if (it->first == name) return it->second;
    return 0;
  }
  void set(std::string_view name, std::uint64_t sequence) {
    if (hashed_) {
      (*hashed_)[name] = sequence;
      return;
    }
    entries_.emplace_back(name, sequence);  // later entries win in find()
    if (entries_.size() > kSmall) {
      hashed_ = std::make_unique<std::unordered_map<std::string_view, std::uint64_t>>();
      for (auto& [n, seq] : entries_) (*hashed_)[n] = seq;
      entries_.clear();
    }
  }
  void clear() {
    entries_.clear();
    hashed_.reset();
  }

 private:
  static constexpr std::size_t kSmall = 24;
  std::vector<std::pair<std::string_view, std::uint64_t>> entries_;
  std::unique_ptr<std::unordered_map<std::string_view, std::uint64_t>> hashed_;
};

enum ScopeFlags : std::uint32_t {
  kScopeTop = 1,
  kScopeFunction = 2,
  kScopeAsync = 4,
  kScopeGenerator = 8,
  kScopeArrow = 16,
  kScopeSimpleCatch = 32,
  kScopeSuper = 64,
  kScopeDirectSuper = 128,
  kScopeClassStaticBlock = 256,
  // The initializer of a class field: a function-like scope of its own, so
  // `await`, `yield` and `arguments` rules stop there (also inside arrows).
  kScopeClassFieldInit = 512,
  kScopeVar = kScopeTop | kScopeFunction | kScopeClassStaticBlock,
};

enum class Binding : std::uint8_t { None, Var, Lexical, Function, SimpleCatch, Outside };

struct Scope {
  std::uint32_t flags = 0;
  // `var` names live only in the function-level scope that owns them, with the
  // sequence number of their latest declaration: a block sees a var as its own
  // when it was declared after the block opened (the block is still open, so
  // the declaration lies inside it). This keeps memory linear where recording
  // each var in every enclosing block would multiply it by the nesting depth.
  NameSet var, lexical, functions;
  NameSequence var_declared_at;
  std::uint64_t opened_at = 0;
};

struct Label {
  std::string_view name;
  enum Kind : std::uint8_t { None, Loop, Switch } kind = None;
  std::uint32_t statement_start = 0;
};

// Positions (offsets, or -1) of constructs that are only errors once we know
// whether a parenthesised or braced text is an expression or a pattern.
struct DestructuringErrors {
  std::int64_t shorthand_assign = -1;
  std::int64_t trailing_comma = -1;
  std::int64_t parenthesized_assign = -1;
  std::int64_t parenthesized_bind = -1;
  std::int64_t double_proto = -1;
};

struct PrivateNameFrame {
  std::unordered_map<std::string_view, int> declared;  // 1 get, 2 set, 3 both/other
  std::vector<std::pair<std::string_view, std::uint32_t>> used;
};

enum class ForInit : std::uint8_t { No, Yes, Await };

// Where a function is parsed: as an expression, as a declaration, as a
// declaration in a statement position (the body of an if or a label, which
// declares nothing), or as `export default function` (whose name may be absent).
enum class FunctionPlace : std::uint8_t { Expression, Declaration, StatementPosition, DefaultExport };

class Parser {
 public:
  Parser(std::string_view source, const ParseOptions& options, Arena& arena);
  ParseResult run();

 private:
  friend struct DepthGuard;
  // ---- tokens
  void next();
  void next_jsx_tag();
  void next_jsx_child();
  void lex_failed();
  Token peek();
  bool eat(Tok t);
  void expect(Tok t, const char* what);
  bool is_contextual(Kw k) const { return cur_.type == Tok::Name && cur_.keyword == k && !cur_.escaped; }
  bool eat_contextual(Kw k);
  void expect_contextual(Kw k, const char* what);
  bool is_kw(Kw k) const { return cur_.type == Tok::Name && cur_.keyword == k; }
  bool can_insert_semicolon() const;
  bool inside_no_newline_after(std::uint32_t) const;
  void semicolon();
  bool is_let(bool sub_statement);
  bool strict_directive_ahead();
  bool is_async_function();
  [[noreturn]] void raise(std::uint32_t start, std::uint32_t end, std::string message);
  [[noreturn]] void raise(const Diagnostic& problem);
  [[noreturn]] void unexpected(const char* expected = nullptr);
  void recoverable(std::uint32_t start, std::uint32_t end, std::string message);
  std::string token_text(const Token& t) const;
  Span span(std::uint32_t start, std::uint32_t end) const { return Span{start + base_, end + base_, 0}; }
  Span span_from(std::uint32_t start) const { return span(start, prev_end_); }
  std::uint32_t start_of(const Node* n) const { return n->span.start - base_; }
  std::uint32_t end_of(const Node* n) const { return n->span.end - base_; }
  std::string_view slice(std::uint32_t a, std::uint32_t b) const { return source_.substr(a, b - a); }

  // ---- scopes
  void enter_scope(std::uint32_t flags);
  void exit_scope();
  Scope& current_scope() { return scopes_[scope_count_ - 1]; }
  Scope& current_var_scope();
  Scope& current_this_scope();
  bool treat_functions_as_var_in(const Scope& s) const;
  bool treat_functions_as_var() { return treat_functions_as_var_in(current_scope()); }
  void declare_name(std::string_view name, Binding binding, std::uint32_t start, std::uint32_t end);
  // Whether a var of this name was declared inside `scope` (in its function).
  bool var_declared_in(const Scope& scope, std::string_view name);
  bool in_function() { return current_var_scope().flags & kScopeFunction; }
  bool in_generator();
  bool in_async();
  bool can_await();
  bool allow_super();
  bool allow_direct_super();
  bool allow_new_target();
  bool in_class_static_block() { return current_var_scope().flags & kScopeClassStaticBlock; }
  static std::uint32_t function_flags(bool async, bool generator) {
    return kScopeFunction | (async ? std::uint32_t{kScopeAsync} : 0u) | (generator ? std::uint32_t{kScopeGenerator} : 0u);
  }

  // ---- statements (parser_statement.cc)
  void parse_top_level(Program* program);
  Node* parse_statement(int context, bool top_level);
  void parse_block_body(NodeList& body, bool allow_directives, Tok end);
  BlockStatement* parse_block(bool create_scope, NodeKind kind = NodeKind::BlockStatement);
  Node* parse_var_statement(std::uint32_t start, VariableKind kind, bool allow_missing_init);
  VariableDeclaration* parse_var(std::uint32_t start, VariableKind kind, ForInit for_init, bool allow_missing_init);
  Node* parse_for(std::uint32_t start);
  Node* parse_for_in(std::uint32_t start, Node* init, bool await);
  void check_var_shadows_catch(Node* declarator);
  Node* parse_for_rest(std::uint32_t start, Node* init);
  Node* parse_if(std::uint32_t start);
  Node* parse_return(std::uint32_t start);
  Node* parse_switch(std::uint32_t start);
  Node* parse_try(std::uint32_t start);
  Node* parse_labeled(std::uint32_t start, Identifier* label, int context);
  Node* parse_break_continue(std::uint32_t start, bool is_break);
  Node* parse_import(std::uint32_t start);
  Node* parse_export(std::uint32_t start);
  Node* parse_module_export_name();
  void check_export(std::string_view name, std::uint32_t start, std::uint32_t end);
  void check_pattern_export(Node* pattern);
  void check_variable_export(VariableDeclaration* decl);
  Literal* parse_module_source();

  // ---- functions and classes
  Function* parse_function(std::uint32_t start, FunctionPlace place, bool is_async, ForInit for_init);
  void parse_function_params(Function* fn);
  void parse_function_body(Function* fn, bool is_arrow, bool is_method, ForInit for_init);
  bool is_simple_param_list(const NodeList& params) const;
  void check_params(Function* fn, bool allow_duplicates);
  Function* parse_method(std::uint32_t start, bool generator, bool async, bool allow_direct_super);
  Node* parse_class(std::uint32_t start, bool is_statement, bool optional_id);
  Node* parse_class_element(bool has_super);
  Node* parse_class_key(std::uint32_t start, bool& computed);

  // ---- expressions (parser_expression.cc)
  Node* parse_expression(ForInit for_init = ForInit::No, DestructuringErrors* errors = nullptr);
  Node* parse_maybe_assign(ForInit for_init = ForInit::No, DestructuringErrors* errors = nullptr);
  Node* parse_maybe_conditional(ForInit for_init, DestructuringErrors* errors);
  Node* parse_expr_ops(ForInit for_init, DestructuringErrors* errors);
  Node* parse_expr_op(Node* left, std::uint32_t left_start, Level min_level, ForInit for_init);
  Node* parse_maybe_unary(DestructuringErrors* errors, bool saw_unary, bool inc_dec, ForInit for_init);
  Node* parse_expr_subscripts(DestructuringErrors* errors, ForInit for_init);
  Node* parse_subscripts(Node* base, std::uint32_t start, bool no_calls, ForInit for_init);
  Node* parse_expr_atom(DestructuringErrors* errors, ForInit for_init);
  Node* parse_paren_and_distinguish(bool can_be_arrow, ForInit for_init);
  Node* parse_new();
  Node* parse_import_expression(std::uint32_t start);
  Node* parse_literal();
  Node* parse_template(bool tagged);
  Node* parse_object(bool is_pattern, DestructuringErrors* errors);
  Node* parse_property(bool is_pattern, DestructuringErrors* errors);
  Node* parse_property_name(Property* prop);
  void parse_expr_list(NodeList& list, Tok close, bool allow_trailing_comma, bool allow_empty,
                       DestructuringErrors* errors);
  Node* parse_spread(DestructuringErrors* errors);
  Node* parse_arrow(std::uint32_t start, NodeList& params, bool is_async, ForInit for_init);
  Node* parse_yield(ForInit for_init);
  Node* parse_await(ForInit for_init);
  Identifier* parse_ident(bool liberal);
  Identifier* parse_ident_name() { return parse_ident(true); }
  Node* parse_private_ident();
  void check_unreserved(std::string_view name, Kw keyword, std::uint32_t start, std::uint32_t end);
  bool should_parse_exponent();
  void check_expression_errors(DestructuringErrors* errors);
  void check_pattern_errors(DestructuringErrors* errors, bool is_assign);
  bool is_simple_assign_target(Node* expr) const;

  // ---- patterns (parser.cc)
  Node* parse_binding_atom();
  void parse_binding_list(NodeList& list, Tok close, bool allow_empty, bool allow_trailing_comma);
  Node* parse_maybe_default(std::uint32_t start, Node* left);
  Node* parse_rest_binding();
  Node* to_assignable(Node* node, bool is_binding, DestructuringErrors* errors);
  void to_assignable_list(NodeList& list, bool is_binding);
  void check_lval_simple(Node* expr, Binding binding = Binding::None);
  NameSet* clashes_ = nullptr;  // parameter names seen, when duplicates are errors
  NameSet param_names_;
  void check_lval_pattern(Node* expr, Binding binding = Binding::None);
  void check_lval_inner_pattern(Node* expr, Binding binding = Binding::None);

  // ---- JSX (parser_jsx.cc)
  enum class After : std::uint8_t { Normal, Child, Tag };
  Node* parse_jsx_element(std::uint32_t start, After after);
  Node* parse_jsx_text_or_container();
  Node* parse_jsx_name(bool allow_member);
  Node* parse_jsx_attribute_value();
  void finish_jsx_token(After after);
  std::string jsx_qualified_name(const Node* name) const;

  // ---- private names
  void enter_class_body();
  void exit_class_body();

  std::string_view source_;
  ParseOptions options_;
  std::optional<StackGuard> own_stack_;  // when the options bring none
  const StackGuard* stack_;
  Arena& arena_;
  Lexer lexer_;
  std::uint32_t base_;
  Token cur_;
  std::uint32_t prev_end_ = 0;
  Tok prev_type_ = Tok::Eof;
  bool strict_ = false;
  bool in_module_ = false;
  std::uint32_t depth_ = 0;

  std::vector<Scope> scopes_;
  std::size_t scope_count_ = 0;
  std::uint64_t scope_sequence_ = 0;
  std::vector<Label> labels_;
  std::vector<PrivateNameFrame> private_names_;
  std::unordered_set<std::string_view> exports_;
  std::unordered_map<std::string_view, std::pair<std::uint32_t, std::uint32_t>> undefined_exports_;

  // Positions of yield/await inside what may turn out to be arrow parameters.
  std::uint32_t yield_pos_ = 0, await_pos_ = 0, await_ident_pos_ = 0;
  std::int64_t potential_arrow_at_ = -1;
  bool potential_arrow_in_for_await_ = false;

  bool liberal_next_ = false;  // the current name is consumed as a property name
  bool have_lex_error_ = false;  // Expression goal: the token after the expression did not lex
  Diagnostic pending_lex_error_;

  Diagnostic fatal_;
  std::vector<Diagnostic> recoverable_;
};

// Counts one level of input-controlled recursion; past the limit, or with the
// stack nearly used up, the parse stops with an error instead of overflowing.
struct DepthGuard {
  Parser& parser;
  explicit DepthGuard(Parser& p) : parser(p) {
    if (++parser.depth_ > kMaxNestingDepth || !parser.stack_->has_room()) too_deep();
  }
  ~DepthGuard() { --parser.depth_; }
  [[noreturn]] void too_deep();
};

}  // namespace vellum::ecmascript
