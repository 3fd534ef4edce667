/*
 * Drives a parse from the first token to the result and supplies what the grammar functions share:
 * the token window, error reporting, scopes, and the turning of expressions into patterns. The
 * free function parse checks the size and calls run, which opens the top scope, reads the first
 * token and then descends into the grammar. From there cur_ is the token not yet consumed. Fatal
 * problems are stored in fatal_ and thrown as ParseAbort for run to catch, while recoverable ones
 * are collected and parsing goes on. Names found in patterns pass through check_lval_pattern to
 * declare_name, which finds redeclarations by walking the scope stack.
 */
#include "ecmascript/parser.h"

#include <new>

#include "parser_internal.h"

namespace vellum::ecmascript {

// Reports at the current token, where the limit was crossed, and ends the parse through raise.
void DepthGuard::too_deep() {
  --parser.depth_;  // the destructor does not run for a guard whose constructor throws
  parser.raise(parser.cur_.start, parser.cur_.end,
               "Nesting too deep: the code nests more than " + std::to_string(kMaxNestingDepth) + " levels");
}

Parser::Parser(std::string_view source, const ParseOptions& options, Arena& arena)
    : source_(source),
      options_(options),
      arena_(arena),
      lexer_(source, arena, options.goal != Goal::Script),
      base_(options.start_position) {
  // Without a stack from the caller the parser makes its own. It has to exist before the next line
  // takes its address.
  if (options.stack == nullptr) own_stack_.emplace();
  stack_ = options.stack ? options.stack : &*own_stack_;
  lexer_.set_stack_guard(stack_);
  // Expression goals count as module code too, so they are strict and top-level `await` is
  // accepted in them.
  in_module_ = options.goal != Goal::Script;
  strict_ = in_module_;
  scopes_.reserve(8);
}

ParseResult run_parser(std::string_view source, const ParseOptions& options, Arena& arena);

ParseResult parse(std::string_view source, const ParseOptions& options, Arena& arena) {
  ParseResult result;
  // Token positions are 32-bit, and the shift by start_position must fit as well. With a start of
  // 100 the first refused size is 4294967180, which leaves a little room above the text for the
  // small sums done on positions in error ranges.
  if (source.size() >= 0xFFFFFFF0u - options.start_position) {
    result.error = Diagnostic{"The source is too large to parse", 0, 0};
    return result;
  }
  Parser parser(source, options, arena);
  return parser.run();
}

ParseResult Parser::run() {
  ParseResult result;
  try {
    // Scope queries fall back to scopes_[0], so the top scope has to be open before any grammar
    // function runs.
    enter_scope(kScopeTop);
    next();
    // Nothing here demands the end of input after the expression; what follows it is left for the
    // caller to judge.
    if (options_.goal == Goal::Expression) {
      Node* expr = parse_expression();
      result.node = expr;
    } else {
      Program* program = make<Program>(arena_, Span{});
      program->source_type = in_module_ ? SourceType::Module : SourceType::Script;
      parse_top_level(program);
      result.node = program;
    }
    result.ok = true;
  } catch (const ParseAbort&) {
    // The half-built tree is dropped, but the recoverable errors found before the abort are still
    // handed over below.
    result.ok = false;
    result.node = nullptr;
    result.error = fatal_;
  } catch (const std::bad_alloc&) {
    // Nothing may escape into the host; a text too large for memory is an error like any other.
    result = ParseResult{};
    // The result is reset first, so nothing partial survives, and the early return leaves the
    // collected recoverable errors out.
    result.error = diagnostic_at("Out of memory while parsing", cur_.start, cur_.end);
    return result;
  }
  result.recoverable_errors = std::move(recoverable_);
  return result;
}

// ---------------------------------------------------------------- tokens

void Parser::lex_failed() {
  // Under the expression goal the first lexer failure is kept back and shown to the grammar as an
  // empty end-of-input token at the failing position. If the expression is complete there, the
  // parse succeeds. If more is needed, unexpected or the following call to next raises the stored
  // error.
  if (options_.goal == Goal::Expression && !have_lex_error_) {
    // The expression may already be complete; the caller judges what follows.
    have_lex_error_ = true;
    pending_lex_error_ = lexer_.error();
    cur_.type = Tok::Eof;
    cur_.start = cur_.end = static_cast<std::uint32_t>(lexer_.error().offset);
    return;
  }
  // A second failure reports the stored first one, which is the one the text really ran into.
  raise(have_lex_error_ ? pending_lex_error_ : lexer_.error());
}

void Parser::next() {
  // A keyword written with escapes may only serve as a property name.
  if (cur_.escaped && cur_.type == Tok::Name && !liberal_next_ && is_reserved_word(cur_.keyword))
    recoverable(cur_.start, cur_.end, "Escape sequence in keyword `" + std::string(cur_.value) + "`");
  // Saved before the lexer overwrites cur_, because spans and messages are built after a token is
  // consumed and need to know where it ended.
  prev_end_ = cur_.end;
  prev_type_ = cur_.type;
  // The end-of-input token put in place by lex_failed cannot be stepped over: with the flag set,
  // lex_failed throws.
  if (have_lex_error_) lex_failed();
  if (!lexer_.next(cur_)) lex_failed();
}

// Does the same bookkeeping as next but lets the lexer read by the rules for JSX tags.
// next_jsx_child does so for the content between tags. Neither checks for escaped keywords.
void Parser::next_jsx_tag() {
  prev_end_ = cur_.end;
  prev_type_ = cur_.type;
  if (have_lex_error_) lex_failed();
  if (!lexer_.next_jsx_tag(cur_)) lex_failed();
}

void Parser::next_jsx_child() {
  prev_end_ = cur_.end;
  prev_type_ = cur_.type;
  if (have_lex_error_) lex_failed();
  if (!lexer_.next_jsx_child(cur_)) lex_failed();
}

// Looks one token past cur_ by running the lexer and then rewinding it, leaving cur_ untouched. A
// lexer failure is turned into an end-of-input token and not recorded; it comes up again when next
// reaches that place.
Token Parser::peek() {
  auto state = lexer_.save();
  Token t;
  if (!lexer_.next(t)) {
    t.type = Tok::Eof;
    t.start = t.end = lexer_.pos();
  }
  lexer_.restore(state);
  return t;
}

bool Parser::eat(Tok t) {
  if (cur_.type != t) return false;
  next();
  return true;
}

// On a mismatch unexpected throws, so a caller that gets control back has had the token consumed.
// The text in what is placed after "expected" in the message.
void Parser::expect(Tok t, const char* what) {
  if (cur_.type != t) unexpected(what);
  next();
}

bool Parser::eat_contextual(Kw k) {
  if (!is_contextual(k)) return false;
  next();
  return true;
}

void Parser::expect_contextual(Kw k, const char* what) {
  if (!eat_contextual(k)) unexpected(what);
}

// The rule for automatic semicolon insertion: input end, a closing brace or a line break. The
// expression code also calls it to refuse `=>`, a postfix operator or `function` after a line
// break, where the other two cases could not match anyway.
bool Parser::can_insert_semicolon() const {
  return cur_.type == Tok::Eof || cur_.type == Tok::RBrace || cur_.newline_before;
}

void Parser::semicolon() {
  if (!eat(Tok::Semi) && !can_insert_semicolon()) unexpected("`;`");
}

std::string Parser::token_text(const Token& t) const {
  if (t.type == Tok::Eof) return "end of input";
  // Token offsets index the source text directly, without base_ added.
  std::string_view text = source_.substr(t.start, t.end - t.start);
  // Keeps messages short: text over 40 bytes is cut to its first 37 plus three dots, which makes
  // 40 again.
  if (text.size() > 40) return "`" + std::string(text.substr(0, 37)) + "...`";
  return "`" + std::string(text) + "`";
}

void Parser::raise(std::uint32_t start, std::uint32_t end, std::string message) {
  raise(diagnostic_at(std::move(message), start, end));
}

// ParseAbort carries nothing itself; run reads the problem from fatal_, so it must be set before
// the throw.
void Parser::raise(const Diagnostic& problem) {
  fatal_ = problem;
  throw ParseAbort{};
}

void Parser::unexpected(const char* expected) {
  if (cur_.type == Tok::Eof && have_lex_error_) raise(pending_lex_error_);
  std::string message = cur_.type == Tok::Eof ? "Unexpected end of input" : "Unexpected token " + token_text(cur_);
  if (expected) {
    message += ", expected ";
    message += expected;
  }
  raise(cur_.start, cur_.end, std::move(message));
}

void Parser::recoverable(std::uint32_t start, std::uint32_t end, std::string message) {
  recoverable_.push_back(diagnostic_at(std::move(message), start, end));
}

// Decides whether `let` begins a declaration or is a plain name, by looking one token ahead. `let
// x` and `let {` are declarations, `let = 3` and `let in o` are not. With sub_statement set just
// `let [` counts. A line break after `let` makes no difference.
bool Parser::is_let(bool sub_statement) {
  if (!is_contextual(Kw::Let)) return false;
  auto state = lexer_.save();
  Token t;
  bool ok = lexer_.next(t);
  lexer_.restore(state);
  if (!ok) return false;
  if (t.type == Tok::LBracket) return true;
  if (sub_statement) return false;
  if (t.type == Tok::LBrace) return true;
  if (t.type == Tok::Name) return t.escaped || (t.keyword != Kw::In && t.keyword != Kw::Instanceof);
  return false;
}

// A line break between the two words makes `async` an expression of its own, and an escaped
// `function` is not the keyword.
bool Parser::is_async_function() {
  if (!is_contextual(Kw::Async)) return false;
  Token t = peek();
  return t.type == Tok::Name && t.keyword == Kw::Function && !t.escaped && !t.newline_before;
}

// ---------------------------------------------------------------- scopes

void Parser::enter_scope(std::uint32_t flags) {
  // Closed scopes stay in the vector and are reused, with scope_count_ marking the live part.
  // Growth can move the elements, so a Scope reference must not be kept across a call to this
  // method.
  if (scope_count_ == scopes_.size()) scopes_.emplace_back();
  Scope& s = scopes_[scope_count_++];
  s.flags = flags;
  s.var.clear();
  s.lexical.clear();
  s.functions.clear();
  s.var_declared_at.clear();
  // Sequence numbers start at 1 and keep rising, even when a slot is reused. That leaves 0 free to
  // mean "not declared" in var_declared_in.
  s.opened_at = ++scope_sequence_;
}

void Parser::exit_scope() { --scope_count_; }

// The scope whose generator, async and static-block rules apply here (a class
// field initializer counts as one; `var` declarations never stop there).
Scope& Parser::current_var_scope() {
  for (std::size_t i = scope_count_; i-- > 0;)
    if (scopes_[i].flags & (kScopeVar | kScopeClassFieldInit)) return scopes_[i];
  return scopes_[0];
}

// Arrow functions have no `this`, `super` or `arguments` of their own, so they are stepped over.
// An arrow inside a method gets the method's scope, and `super.x` is accepted there.
Scope& Parser::current_this_scope() {
  for (std::size_t i = scope_count_; i-- > 0;)
    if ((scopes_[i].flags & (kScopeVar | kScopeClassFieldInit)) && !(scopes_[i].flags & kScopeArrow)) return scopes_[i];
  return scopes_[0];
}

// Function declarations may repeat like `var` directly in a function body or at the top of a
// script. In blocks and at the top of a module they count as lexical.
bool Parser::treat_functions_as_var_in(const Scope& s) const {
  return (s.flags & kScopeFunction) || (!in_module_ && (s.flags & kScopeTop));
}

bool Parser::in_generator() {
  Scope& s = current_var_scope();
  return (s.flags & kScopeGenerator) != 0;
}

bool Parser::in_async() {
  Scope& s = current_var_scope();
  return (s.flags & kScopeAsync) != 0;
}

// Walks outward to the first scope that settles the question. Static blocks and field initializers
// forbid `await`, a function answers by its own async flag, and with neither around the module
// goal decides.
bool Parser::can_await() {
  for (std::size_t i = scope_count_; i-- > 0;) {
    Scope& s = scopes_[i];
    if (s.flags & (kScopeClassStaticBlock | kScopeClassFieldInit)) return false;
    if (s.flags & kScopeFunction) return (s.flags & kScopeAsync) != 0;
  }
  return in_module_;
}

bool Parser::allow_super() {
  Scope& s = current_this_scope();
  return (s.flags & kScopeSuper) != 0;
}

bool Parser::allow_direct_super() { return (current_this_scope().flags & kScopeDirectSuper) != 0; }

// Arrows are skipped because `new.target` in them means that of the function around them. Reaching
// the top scope means there is none.
bool Parser::allow_new_target() {
  for (std::size_t i = scope_count_; i-- > 0;) {
    Scope& s = scopes_[i];
    if (s.flags & kScopeClassFieldInit) return true;
    if ((s.flags & (kScopeClassStaticBlock | kScopeFunction)) && !(s.flags & kScopeArrow)) return true;
  }
  return false;
}

// A `var` inside a block is recorded in the enclosing var scope, so the block itself does not hold
// it. The recorded sequence number tells where it was written: in `{ var x; let x }` it is at
// least the block's opened_at and clashes, while in `var x; { let x }` it is lower and does not.
bool Parser::var_declared_in(const Scope& scope, std::string_view name) {
  const Scope* owner = &scope;
  for (std::size_t i = scope_count_; i-- > 0;) {
    if (&scopes_[i] == &scope) {
      for (std::size_t j = i + 1; j-- > 0;) {
        if (scopes_[j].flags & kScopeVar) {
          owner = &scopes_[j];
          break;
        }
      }
      break;
    }
  }
  std::uint64_t declared = owner->var_declared_at.find(name);
  return declared != 0 && declared >= scope.opened_at;
}

void Parser::declare_name(std::string_view name, Binding binding, std::uint32_t start, std::uint32_t end) {
  bool redeclared = false;
  Scope& scope = current_scope();
  switch (binding) {
    case Binding::Lexical:
      redeclared = scope.lexical.contains(name) || scope.functions.contains(name) || var_declared_in(scope, name);
      scope.lexical.add(name);
      // An export may come before its declaration; names still in this set have not been declared
      // so far.
      if (in_module_ && (scope.flags & kScopeTop)) undefined_exports_.erase(name);
      break;
    case Binding::SimpleCatch:
      scope.lexical.add(name);
      break;
    case Binding::Function:
      // Where functions act like `var`, a second function or an earlier `var` of the same name is
      // no clash, just a lexical name is.
      if (treat_functions_as_var())
        redeclared = scope.lexical.contains(name);
      else
        redeclared = scope.lexical.contains(name) || var_declared_in(scope, name);
      scope.functions.add(name);
      break;
    case Binding::Var:
      // Climbs from the innermost scope to the one that owns the `var`, since a lexical name in
      // any block on the way is a clash.
      for (std::size_t i = scope_count_; i-- > 0;) {
        Scope& s = scopes_[i];
        // `catch (e) { var e }` is permitted, so the single parameter of a simple catch, the first
        // lexical name of its scope, is left out of the test.
        if ((s.lexical.contains(name) && !((s.flags & kScopeSimpleCatch) && s.lexical.first() == name)) ||
            (!treat_functions_as_var_in(s) && s.functions.contains(name))) {
          redeclared = true;
          break;
        }
        if (s.flags & kScopeVar) {
          s.var.add(name);
          // Stores the latest scope number at the time of writing, which var_declared_in compares
          // with a scope's opening number.
          s.var_declared_at.set(name, scope_sequence_);
          if (in_module_ && (s.flags & kScopeTop)) undefined_exports_.erase(name);
          break;
        }
      }
      break;
    default:
      break;
  }
  if (redeclared) recoverable(start, end, "Identifier `" + std::string(name) + "` has already been declared");
}

// ---------------------------------------------------------------- patterns

Node* Parser::parse_binding_atom() {
  DepthGuard guard(*this);
  std::uint32_t start = cur_.start;
  if (cur_.type == Tok::LBracket) {
    next();
    // Arrays and array patterns share one struct and differ in kind alone. That lets to_assignable
    // convert a literal by changing its kind.
    auto* node = make<ArrayExpression>(arena_, NodeKind::ArrayPattern);
    parse_binding_list(node->elements, Tok::RBracket, true, true);
    node->span = span_from(start);
    return node;
  }
  if (cur_.type == Tok::LBrace) return parse_object(true, nullptr);
  return parse_ident(false);
}

Node* Parser::parse_rest_binding() {
  std::uint32_t start = cur_.start;
  next();  // ...
  auto* node = make<SpreadElement>(arena_, NodeKind::RestElement);
  // Reads a bare target without trying for a default, since a rest element may not have one.
  node->argument = parse_binding_atom();
  node->span = span_from(start);
  return node;
}

void Parser::parse_binding_list(NodeList& list, Tok close, bool allow_empty, bool allow_trailing_comma) {
  bool first = true;
  while (!eat(close)) {
    if (first) first = false;
    else expect(Tok::Comma, "`,`");
    // A hole becomes a null element and its comma is left for the next round: `[a,,b]` gives a,
    // null, b, and `[,]` gives one null. Code walking the elements must test for null.
    if (allow_empty && cur_.type == Tok::Comma) {
      list.push_back(arena_, nullptr);
      continue;
    }
    if (allow_trailing_comma && cur_.type == close) {
      next();
      break;
    }
    if (cur_.type == Tok::Ellipsis) {
      Node* rest = parse_rest_binding();
      list.push_back(arena_, rest);
      if (cur_.type == Tok::Comma) raise(cur_.start, cur_.end, "Comma is not permitted after the rest element");
      expect(close, close == Tok::RParen ? "`)`" : "`]`");
      break;
    }
    std::uint32_t start = cur_.start;
    Node* elem = parse_binding_atom();
    list.push_back(arena_, parse_maybe_default(start, elem));
  }
}

Node* Parser::parse_maybe_default(std::uint32_t start, Node* left) {
  if (cur_.type != Tok::Assign) return left;
  next();
  auto* node = make<AssignmentPattern>(arena_);
  node->left = left;
  node->right = parse_maybe_assign();
  node->span = span_from(start);
  return node;
}

bool Parser::is_simple_assign_target(Node* expr) const {
  if (expr->kind == NodeKind::ParenthesizedExpression) return is_simple_assign_target(as<ParenthesizedExpression>(expr)->expression);
  return expr->kind == NodeKind::Identifier || expr->kind == NodeKind::MemberExpression;
}

// Turns an expression that proved to be a target into a pattern, mostly by changing kinds in
// place. An assignment becomes a new node, so callers must store the returned pointer. With
// is_binding set, for parameters, member expressions are refused.
Node* Parser::to_assignable(Node* node, bool is_binding, DestructuringErrors* errors) {
  DepthGuard guard(*this);
  switch (node->kind) {
    case NodeKind::Identifier:
      if (in_async() && as<Identifier>(node)->name == "await")
        raise(start_of(node), end_of(node), "Cannot use `await` as an identifier inside an async function");
      break;
    case NodeKind::ObjectPattern:
    case NodeKind::ArrayPattern:
    case NodeKind::AssignmentPattern:
    case NodeKind::RestElement:
      break;
    case NodeKind::ObjectExpression: {
      node->kind = NodeKind::ObjectPattern;
      // Errors noted while reading the literal cover its nested parts too, so they are checked
      // once here and the nested calls get null.
      if (errors) check_pattern_errors(errors, true);
      for (Node* prop : as<ObjectExpression>(node)->properties) {
        // The result can be ignored: properties and spreads are converted in place and come back
        // as the same node.
        to_assignable(prop, is_binding, nullptr);
        if (prop->kind == NodeKind::RestElement) {
          Node* arg = as<SpreadElement>(prop)->argument;
          if (arg->kind == NodeKind::ArrayPattern || arg->kind == NodeKind::ObjectPattern)
            raise(start_of(arg), end_of(arg), "Unexpected token: an object rest element must be a name or a member");
        }
      }
      break;
    }
    case NodeKind::Property: {
      auto* p = as<Property>(node);
      if (p->property_kind != PropertyKind::Init) raise(start_of(p->key), end_of(p->key), "Object pattern can't contain getter or setter");
      if (p->method) raise(start_of(p->key), end_of(p->key), "Object pattern can't contain methods");
      p->value = to_assignable(p->value, is_binding, nullptr);
      break;
    }
    case NodeKind::ArrayExpression:
      node->kind = NodeKind::ArrayPattern;
      if (errors) check_pattern_errors(errors, true);
      to_assignable_list(as<ArrayExpression>(node)->elements, is_binding);
      break;
    case NodeKind::SpreadElement: {
      node->kind = NodeKind::RestElement;
      auto* s = as<SpreadElement>(node);
      s->argument = to_assignable(s->argument, is_binding, nullptr);
      if (s->argument->kind == NodeKind::AssignmentPattern)
        raise(start_of(s->argument), end_of(s->argument), "Rest elements cannot have a default value");
      break;
    }
    case NodeKind::AssignmentExpression: {
      auto* a = as<AssignmentExpression>(node);
      // `[a = 1] = x` gives a default value, `[a += 1] = x` has no meaning as a pattern.
      if (a->op != AssignmentOperator::Assign)
        raise(end_of(a->left), start_of(a->right), "Only `=` can be used for specifying a default value");
      auto* p = make<AssignmentPattern>(arena_, node->span);
      p->left = to_assignable(a->left, is_binding, nullptr);
      p->right = a->right;
      return p;
    }
    case NodeKind::ParenthesizedExpression: {
      auto* p = as<ParenthesizedExpression>(node);
      p->expression = to_assignable(p->expression, is_binding, errors);
      break;
    }
    case NodeKind::ChainExpression:
      raise(start_of(node), end_of(node), "Optional chaining cannot appear on the left-hand side of an assignment");
    case NodeKind::MemberExpression:
      // `[a.b] = c` may store into a member, but a parameter has to introduce a name, so binding
      // falls through to the error.
      if (!is_binding) break;
      [[fallthrough]];
    default:
      raise(start_of(node), end_of(node), "Assigning to rvalue: this expression cannot be assigned to");
  }
  return node;
}

void Parser::to_assignable_list(NodeList& list, bool is_binding) {
  for (auto& elem : list)
    if (elem) elem = to_assignable(elem, is_binding, nullptr);
}

// Checks one target once its shape is settled, and declares it when it binds. Binding::None means
// plain assignment. Rule breaches such as `eval` in strict mode are recoverable, while something
// that is no target at all ends the parse.
void Parser::check_lval_simple(Node* expr, Binding binding) {
  bool is_bind = binding != Binding::None;
  switch (expr->kind) {
    case NodeKind::Identifier: {
      auto name = as<Identifier>(expr)->name;
      if (strict_ && (name == "eval" || name == "arguments" || is_strict_reserved(keyword_of(name))))
        recoverable(start_of(expr), end_of(expr),
                    std::string(is_bind ? "Binding " : "Assigning to ") + std::string(name) + " in strict mode");
      if (is_bind) {
        if (binding == Binding::Lexical && name == "let")
          recoverable(start_of(expr), end_of(expr), "let is disallowed as a lexically bound name");
        // clashes_ is set when repeated names are forbidden; it gathers the names seen so far, so
        // the second `a` in `(a, a)` is reported.
        if (clashes_) {
          if (clashes_->contains(name)) recoverable(start_of(expr), end_of(expr), "Argument name clash: `" + std::string(name) + "` is already a parameter");
          clashes_->add(name);
        }
        // Binding::Outside gets the name checks above without a declaration in the current scope.
        if (binding != Binding::Outside) declare_name(name, binding, start_of(expr), end_of(expr));
      }
      break;
    }
    case NodeKind::ChainExpression:
      recoverable(start_of(expr), end_of(expr), "Optional chaining cannot appear on the left-hand side of an assignment");
      break;
    case NodeKind::MemberExpression:
      if (is_bind) recoverable(start_of(expr), end_of(expr), "Binding member expression");
      break;
    case NodeKind::ParenthesizedExpression:
      if (is_bind) recoverable(start_of(expr), end_of(expr), "Binding parenthesized expression");
      check_lval_simple(as<ParenthesizedExpression>(expr)->expression, binding);
      break;
    default:
      raise(start_of(expr), end_of(expr), std::string(is_bind ? "Binding" : "Assigning to") + " rvalue: this expression cannot be assigned to");
  }
}

void Parser::check_lval_pattern(Node* expr, Binding binding) {
  DepthGuard guard(*this);
  switch (expr->kind) {
    case NodeKind::ObjectPattern:
      for (Node* prop : as<ObjectExpression>(expr)->properties) check_lval_inner_pattern(prop, binding);
      break;
    case NodeKind::ArrayPattern:
      for (Node* elem : as<ArrayExpression>(expr)->elements)
        if (elem) check_lval_inner_pattern(elem, binding);
      break;
    default:
      check_lval_simple(expr, binding);
  }
}

// Peels off what may surround a target inside a pattern. For `{a: [b] = c}` it goes from the
// property to its value, then from the default to its left side, and check_lval_pattern continues
// with `[b]`.
void Parser::check_lval_inner_pattern(Node* expr, Binding binding) {
  switch (expr->kind) {
    case NodeKind::Property:
      check_lval_inner_pattern(as<Property>(expr)->value, binding);
      break;
    case NodeKind::AssignmentPattern:
      check_lval_pattern(as<AssignmentPattern>(expr)->left, binding);
      break;
    case NodeKind::RestElement:
      check_lval_pattern(as<SpreadElement>(expr)->argument, binding);
      break;
    default:
      check_lval_pattern(expr, binding);
  }
}

// ---------------------------------------------------------------- private names

void Parser::enter_class_body() { private_names_.emplace_back(); }

// Use may come before declaration, so names are settled when the class body ends. One not declared
// here is passed to the enclosing class, which may declare it later; with no class left it is an
// error.
void Parser::exit_class_body() {
  PrivateNameFrame frame = std::move(private_names_.back());
  private_names_.pop_back();
  PrivateNameFrame* parent = private_names_.empty() ? nullptr : &private_names_.back();
  for (auto& [name, pos] : frame.used) {
    if (frame.declared.count(name)) continue;
    if (parent) {
      parent->used.emplace_back(name, pos);
    } else {
      // The stored name lacks the `#`, hence the extra 1: `#ab` at 10 ends at 13.
      recoverable(pos, pos + static_cast<std::uint32_t>(name.size()) + 1,
                  "Private field `#" + std::string(name) + "` must be declared in an enclosing class");
    }
  }
}

}  // namespace vellum::ecmascript
