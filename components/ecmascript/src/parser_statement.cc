// Statements, declarations, functions, classes and modules.
#include <algorithm>

#include "parser_internal.h"

namespace vellum::ecmascript {

namespace {
// Where a statement stands, for the rules on declarations in statement positions.
constexpr int kCtxIf = 1;
// The values are bits, because parse_labeled adds this one to the context it inherits; 0 stands
// for an ordinary statement list. In `if (x) a: function f() {}` the function is reached with 1 |
// 2 = 3, which equals neither kCtxIf nor kCtxLabel, so it is refused.
constexpr int kCtxLabel = 2;
// The body of a loop or of `with`, where a function declaration is refused in sloppy mode too.
constexpr int kCtxOther = 4;

bool is_loop_start(const Token& t) {
  return t.type == Tok::Name && (t.keyword == Kw::For || t.keyword == Kw::While || t.keyword == Kw::Do);
}

// Tokens that, on a new line after a string, continue the expression rather
// than end a directive.
bool continues_expression(const Token& t) {
  switch (t.type) {
    case Tok::LBrace:
    case Tok::RBrace:
    case Tok::Semi:
    // A postfix `++` or `--` may not follow a line break, so on a new line these begin the next
    // statement.
    case Tok::PlusPlus:
    case Tok::MinusMinus:
    case Tok::Bang:
    case Tok::Tilde:
    case Tok::Eof:
    case Tok::Number:
    case Tok::BigInt:
    case Tok::String:
    case Tok::PrivateName:
      return false;
    case Tok::Name:
      // These two names are binary operators and can follow a string; another name on a new line
      // starts a new statement.
      return t.keyword == Kw::In || t.keyword == Kw::Instanceof;
    default:
      // Operators and other punctuators carry the expression on: a "use strict" string followed on
      // the next line by `+ x` is an addition, not a directive.
      return true;
  }
}

// Matches a key written as a plain name or as a string, so `constructor` and `"constructor"` are
// the same to the class rules. A computed key such as `["constructor"]` does not match, because
// its value is known only at run time, and neither does a private name.
bool key_is(const Node* key, bool computed, std::string_view name) {
  if (computed) return false;
  if (key->kind == NodeKind::Identifier) return as<Identifier>(key)->name == name;
  if (key->kind == NodeKind::Literal) {
    auto* lit = as<Literal>(key);
    return lit->literal_kind() == LiteralKind::String && lit->string_value() == name;
  }
  return false;
}

// Looks for a surrogate code point in three-byte form: 0xED followed by a byte from 0xA0 to 0xBF.
// U+D800 is ED A0 80, and 0xA0 & 0xE0 is 0xA0, so it is found; U+D7FF is ED 9F BF, and 0x9F & 0xE0
// is 0x80, so it is not. The bound i + 2 keeps the whole sequence inside the string and does not
// underflow for short ones.
bool has_lone_surrogate(std::string_view s) {
  for (std::size_t i = 0; i + 2 < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) == 0xED && (static_cast<unsigned char>(s[i + 1]) & 0xE0) == 0xA0) return true;
  return false;
}
}  // namespace

// Whether the directive prologue that starts at the current position holds "use strict".
bool Parser::strict_directive_ahead() {
  // The scan moves the lexer but works on copies of the tokens, so cur_ stays as it was. The loop
  // leaves by break or by its condition, so the restore below is reached on those paths, including
  // when a token fails to lex.
  auto state = lexer_.save();
  Token t = cur_;
  bool found = false;
  while (t.type == Tok::String) {
    Token after;
    if (!lexer_.next(after)) break;
    bool ends = after.type == Tok::Semi || after.type == Tok::RBrace || after.type == Tok::Eof ||
                (after.newline_before && !continues_expression(after));
    if (!ends) break;
    // The raw text between the quotes is compared, so a string that spells the words with an
    // escape does not count. A token from 5 to 17 gives substr(6, 10), the ten characters of use
    // strict.
    if (source_.substr(t.start + 1, t.end - t.start - 2) == "use strict") {
      found = true;
      break;
    }
    // After a `;` the first token of the next statement still has to be read. Without one, `after`
    // already is that token, and reading again would skip it.
    if (after.type == Tok::Semi) {
      if (!lexer_.next(t)) break;
    } else {
      t = after;
    }
  }
  lexer_.restore(state);
  return found;
}

void Parser::parse_top_level(Program* program) {
  // Strictness is settled before the first statement is parsed, so the strict rules cover the
  // whole program and not just what follows the directive.
  if (!strict_ && strict_directive_ahead()) strict_ = true;
  while (cur_.type != Tok::Eof) program->body.push_back(arena_, parse_statement(0, true));
  if (in_module_ && options_.report_undefined_exports) {
    // Report in source order so the first error is the earliest.
    std::vector<std::pair<std::uint32_t, std::string_view>> missing;
    // The map has no useful order. Pairs with the offset first sort by position in the source.
    for (auto& [name, place] : undefined_exports_) missing.emplace_back(place.first, name);
    std::sort(missing.begin(), missing.end());
    for (auto& [start, name] : missing)
      recoverable(start, start + static_cast<std::uint32_t>(name.size()), "Export `" + std::string(name) + "` is not defined");
  }
  // Marks the directive prologue once the statements are parsed: the leading run of statements
  // that are bare string literals. The first statement of another form ends it, so a string
  // further down stays an ordinary expression.
  for (Node* stmt : program->body) {
    if (stmt->kind != NodeKind::ExpressionStatement) break;
    auto* es = as<ExpressionStatement>(stmt);
    if (es->expression->kind != NodeKind::Literal || as<Literal>(es->expression)->literal_kind() != LiteralKind::String) break;
    // A parenthesised string yields the same literal node, but its statement starts with `(`, so
    // it is not a directive.
    char q = source_[start_of(stmt)];
    if (q != '"' && q != '\'') break;
    // Cutting one character from both ends drops the quotes and keeps the raw text, with escapes
    // left as written.
    es->directive = slice(start_of(es->expression) + 1, end_of(es->expression) - 1);
  }
  program->span = span(0, static_cast<std::uint32_t>(source_.size()));
}

// Stops with the `end` token still current; the caller consumes it, after reading its position if
// needed. Function bodies pass allow_directives, because a plain block has no directive prologue.
void Parser::parse_block_body(NodeList& body, bool allow_directives, Tok end) {
  while (cur_.type != end) {
    if (cur_.type == Tok::Eof) unexpected("`}`");
    body.push_back(arena_, parse_statement(0, false));
  }
  if (allow_directives) {
    for (Node* stmt : body) {
      if (stmt->kind != NodeKind::ExpressionStatement) break;
      auto* es = as<ExpressionStatement>(stmt);
      if (es->expression->kind != NodeKind::Literal || as<Literal>(es->expression)->literal_kind() != LiteralKind::String) break;
      char q = source_[start_of(stmt)];
      if (q != '"' && q != '\'') break;
      es->directive = slice(start_of(es->expression) + 1, end_of(es->expression) - 1);
    }
  }
}

// With create_scope false the caller has already opened the scope the statements belong to, as
// parse_try does so that a catch body shares the scope of its parameter.
BlockStatement* Parser::parse_block(bool create_scope, NodeKind kind) {
  DepthGuard guard(*this);
  std::uint32_t start = cur_.start;
  expect(Tok::LBrace, "`{`");
  auto* node = make<BlockStatement>(arena_, kind);
  if (create_scope) enter_scope(0);
  parse_block_body(node->body, false, Tok::RBrace);
  next();
  if (create_scope) exit_scope();
  node->span = span_from(start);
  return node;
}

// Dispatches on the first token. `context` is 0 in a statement list and otherwise holds the kCtx
// bits for a single-statement position, where lexical, class and async function declarations are
// refused. Keyword cases return their node; what breaks out of the switch goes on to the async
// function test and then to the expression and label code at the end.
Node* Parser::parse_statement(int context, bool top_level) {
  DepthGuard guard(*this);
  std::uint32_t start = cur_.start;
  if (is_let(context != 0)) {
    if (context) unexpected("a statement (a lexical declaration cannot stand here)");
    return parse_var_statement(start, VariableKind::Let, false);
  }
  if (cur_.type == Tok::Name) {
    switch (cur_.keyword) {
      case Kw::Break:
      case Kw::Continue:
        return parse_break_continue(start, cur_.keyword == Kw::Break);
      case Kw::Debugger: {
        next();
        semicolon();
        return make<DebuggerStatement>(arena_, span_from(start));
      }
      case Kw::Do: {
        next();
        // A nameless Loop entry lets parse_break_continue find this loop for an unlabelled `break`
        // or `continue`. It is popped before the test is parsed, because it covers the body alone.
        // The empty name cannot equal a label from the source.
        labels_.push_back(Label{{}, Label::Loop, 0});
        auto* node = make<WhileStatement>(arena_, NodeKind::DoWhileStatement);
        node->body = parse_statement(kCtxOther, false);
        labels_.pop_back();
        if (!is_kw(Kw::While)) unexpected("`while`");
        next();
        expect(Tok::LParen, "`(`");
        node->test = parse_expression();
        expect(Tok::RParen, "`)`");
        // The semicolon after `do ... while (...)` is optional even on the same line, so `do x();
        // while (y) z();` is accepted. That is why this uses eat() and not semicolon().
        eat(Tok::Semi);
        node->span = span_from(start);
        return node;
      }
      case Kw::For:
        return parse_for(start);
      case Kw::Function: {
        // In strict mode a function declaration may not be the body of another statement. Sloppy
        // mode allows it directly under an `if` or a label, and parse_function then gets
        // StatementPosition so that the name is not declared.
        if (context && (strict_ || (context != kCtxIf && context != kCtxLabel)))
          unexpected("a statement (a function declaration cannot stand here)");
        next();
        return parse_function(start, context ? FunctionPlace::StatementPosition : FunctionPlace::Declaration, false, ForInit::No);
      }
      case Kw::Class:
        if (context) unexpected("a statement (a class declaration cannot stand here)");
        return parse_class(start, true, false);
      case Kw::If:
        return parse_if(start);
      case Kw::Return:
        return parse_return(start);
      case Kw::Switch:
        return parse_switch(start);
      case Kw::Throw: {
        next();
        // A line break may not stand between `throw` and its value. Unlike `return`, `throw` has
        // no form without a value, so this is an error and not the end of the statement.
        if (cur_.newline_before) raise(prev_end_, cur_.start, "Illegal newline after throw");
        auto* node = make<ThrowStatement>(arena_);
        node->argument = parse_expression();
        semicolon();
        node->span = span_from(start);
        return node;
      }
      case Kw::Try:
        return parse_try(start);
      case Kw::Const:
      case Kw::Var: {
        VariableKind kind = cur_.keyword == Kw::Var ? VariableKind::Var : VariableKind::Const;
        if (context && kind != VariableKind::Var) unexpected("a statement (a lexical declaration cannot stand here)");
        return parse_var_statement(start, kind, false);
      }
      case Kw::While: {
        next();
        auto* node = make<WhileStatement>(arena_);
        expect(Tok::LParen, "`(`");
        node->test = parse_expression();
        expect(Tok::RParen, "`)`");
        // The label entry is pushed after the test and removed after the body, so it is present
        // exactly while the statements that may break out of this loop are parsed.
        labels_.push_back(Label{{}, Label::Loop, 0});
        node->body = parse_statement(kCtxOther, false);
        labels_.pop_back();
        node->span = span_from(start);
        return node;
      }
      case Kw::With: {
        if (strict_) raise(cur_.start, cur_.end, "`with` is not allowed in strict mode");
        next();
        auto* node = make<WithStatement>(arena_);
        expect(Tok::LParen, "`(`");
        node->object = parse_expression();
        expect(Tok::RParen, "`)`");
        node->body = parse_statement(kCtxOther, false);
        node->span = span_from(start);
        return node;
      }
      case Kw::Import:
      case Kw::Export: {
        bool is_import = cur_.keyword == Kw::Import;
        if (is_import) {
          // `import(...)` and `import.meta` are expressions and may stand at a deeper level or in
          // a script, so they have to be told apart before the top-level and module checks below.
          Token after = peek();
          if (after.type == Tok::LParen || after.type == Tok::Dot) break;  // import() or import.meta
        }
        if (!top_level) raise(cur_.start, cur_.end, "`import` and `export` may only appear at the top level");
        if (!in_module_) raise(cur_.start, cur_.end, "`import` and `export` may only appear in a module");
        return is_import ? parse_import(start) : parse_export(start);
      }
      default:
        break;
    }
    if (is_async_function()) {
      if (context) unexpected("a statement (an async function declaration cannot stand here)");
      // Skips `async` and then `function`; parse_function expects the token after both.
      next();
      next();
      return parse_function(start, FunctionPlace::Declaration, true, ForInit::No);
    }
  } else if (cur_.type == Tok::LBrace) {
    return parse_block(true);
  } else if (cur_.type == Tok::Semi) {
    next();
    return make<EmptyStatement>(arena_, span_from(start));
  }
  // Taken from the first token, before the expression is parsed, so that `(a): x` is not read as a
  // label: it yields an Identifier too, but starts with `(`.
  bool maybe_label = cur_.type == Tok::Name && !is_reserved_word(cur_.keyword);
  Node* expr = parse_expression();
  if (maybe_label && expr->kind == Identifier::kKind && cur_.type == Tok::Colon) {
    next();
    return parse_labeled(start, as<Identifier>(expr), context);
  }
  auto* node = make<ExpressionStatement>(arena_);
  node->expression = expr;
  semicolon();
  node->span = span_from(start);
  return node;
}

// Called after the colon, with the first token of the labelled statement current. The label stays
// in labels_ while its body is parsed, so reusing the name inside is an error, while `a: x(); a:
// y();` is fine.
Node* Parser::parse_labeled(std::uint32_t start, Identifier* label, int context) {
  for (auto& l : labels_)
    if (l.name == label->name)
      raise(start_of(label), end_of(label), "Label `" + std::string(label->name) + "` is already declared");
  // A label takes the kind of the statement it stands on, since `continue` may name a loop label
  // but not one on a switch or a block.
  Label::Kind kind = is_loop_start(cur_) ? Label::Loop : is_kw(Kw::Switch) ? Label::Switch : Label::None;
  // Passes the kind on through stacked labels. In `a: b: while (x) continue a;` the label a is
  // first stored with kind None and the offset of b as statement_start. When b is handled, start
  // equals that offset, so a becomes a Loop label pointing at `while`, and `continue a` is
  // accepted. The walk stops at the first entry that belongs to another statement.
  for (std::size_t i = labels_.size(); i-- > 0;) {
    if (labels_[i].statement_start == start) {
      labels_[i].statement_start = cur_.start;
      labels_[i].kind = kind;
    } else {
      break;
    }
  }
  labels_.push_back(Label{label->name, kind, cur_.start});
  auto* node = make<LabeledStatement>(arena_);
  node->body = parse_statement(context | kCtxLabel, false);
  labels_.pop_back();
  node->label = label;
  node->span = span_from(start);
  return node;
}

Node* Parser::parse_break_continue(std::uint32_t start, bool is_break) {
  next();
  auto* node = make<BreakStatement>(arena_, is_break ? NodeKind::BreakStatement : NodeKind::ContinueStatement);
  // A line break ends the statement here, so in `break` followed by `foo` on the next line, foo is
  // a separate statement and not a label.
  if (eat(Tok::Semi) || can_insert_semicolon()) {
    node->label = nullptr;
  } else if (cur_.type != Tok::Name) {
    unexpected("a label or `;`");
  } else {
    node->label = parse_ident(false);
    semicolon();
  }
  // Looks for an entry this jump may target. Without a label, `break` accepts a loop or a switch
  // and `continue` needs a loop. With one the name must match too, and `break` may also leave a
  // labelled statement of kind None, such as a block. Reaching the end of the list means there is
  // no valid target.
  std::size_t i = 0;
  for (; i < labels_.size(); ++i) {
    const Label& l = labels_[i];
    if (!node->label || l.name == node->label->name) {
      if (l.kind != Label::None && (is_break || l.kind == Label::Loop)) break;
      if (node->label && is_break) break;
    }
  }
  if (i == labels_.size())
    raise(start, prev_end_, is_break ? (node->label ? "Undefined label in `break`" : "`break` outside of a loop or switch")
                                     : (node->label ? "Undefined or non-loop label in `continue`" : "`continue` outside of a loop"));
  node->span = span_from(start);
  return node;
}

Node* Parser::parse_if(std::uint32_t start) {
  next();
  auto* node = make<IfStatement>(arena_);
  expect(Tok::LParen, "`(`");
  node->test = parse_expression();
  expect(Tok::RParen, "`)`");
  // A nested `if` looks for its own `else` before this call returns, so in `if (a) if (b) x();
  // else y();` the `else` goes to the inner one.
  node->consequent = parse_statement(kCtxIf, false);
  if (is_kw(Kw::Else)) {
    next();
    node->alternate = parse_statement(kCtxIf, false);
  }
  node->span = span_from(start);
  return node;
}

Node* Parser::parse_return(std::uint32_t start) {
  // in_function() looks at the nearest scope that owns vars, so `return` directly in a class
  // static block is refused even when the class stands inside a function.
  if (!in_function()) raise(cur_.start, cur_.end, "`return` outside of a function");
  next();
  auto* node = make<ReturnStatement>(arena_);
  // A line break after `return` ends the statement, so a value on the next line is parsed as a
  // statement of its own.
  if (!eat(Tok::Semi) && !can_insert_semicolon()) {
    node->argument = parse_expression();
    semicolon();
  }
  node->span = span_from(start);
  return node;
}

Node* Parser::parse_switch(std::uint32_t start) {
  next();
  auto* node = make<SwitchStatement>(arena_);
  expect(Tok::LParen, "`(`");
  node->discriminant = parse_expression();
  expect(Tok::RParen, "`)`");
  expect(Tok::LBrace, "`{`");
  labels_.push_back(Label{{}, Label::Switch, 0});
  // One scope serves the whole switch, not one per clause, so `let x` in two clauses declares the
  // same name twice. The discriminant is parsed before it opens and lies outside it.
  enter_scope(0);
  SwitchCase* current = nullptr;
  bool saw_default = false;
  while (cur_.type != Tok::RBrace) {
    if (is_kw(Kw::Case) || is_kw(Kw::Default)) {
      bool is_case = is_kw(Kw::Case);
      // A clause has no closing token, so its end is set once the next clause or the final `}` is
      // reached. prev_end_ is then the end of its last statement, or of its colon if it has none.
      // base_ is added because node spans include it, while prev_end_ does not.
      if (current) current->span.end = prev_end_ + base_;
      current = make<SwitchCase>(arena_, span(cur_.start, cur_.end));
      node->cases.push_back(arena_, current);
      std::uint32_t kw_start = cur_.start, kw_end = cur_.end;
      next();
      if (is_case) {
        current->test = parse_expression();
      } else {
        if (saw_default) recoverable(kw_start, kw_end, "Multiple default clauses in one switch");
        saw_default = true;
      }
      expect(Tok::Colon, "`:`");
    } else {
      // Statements need a clause to belong to, so one before the first `case` or `default` is an
      // error.
      if (!current) unexpected("`case`, `default` or `}`");
      current->consequent.push_back(arena_, parse_statement(0, false));
    }
  }
  exit_scope();
  if (current) current->span.end = prev_end_ + base_;
  next();
  labels_.pop_back();
  node->span = span_from(start);
  return node;
}

Node* Parser::parse_try(std::uint32_t start) {
  next();
  auto* node = make<TryStatement>(arena_);
  node->block = parse_block(true);
  if (is_kw(Kw::Catch)) {
    std::uint32_t cstart = cur_.start;
    next();
    auto* clause = make<CatchClause>(arena_);
    if (eat(Tok::LParen)) {
      Node* param = parse_binding_atom();
      // The parameter is parsed before the scope opens, because its form decides the scope's
      // flags. A plain name gets a SimpleCatch scope and binding, for which the language tolerates
      // a `var` of the same name in the body; names from a pattern are ordinary lexical bindings.
      // They are declared just below, once the scope exists.
      bool simple = param->kind == NodeKind::Identifier;
      enter_scope(simple ? std::uint32_t{kScopeSimpleCatch} : 0u);
      check_lval_pattern(param, simple ? Binding::SimpleCatch : Binding::Lexical);
      expect(Tok::RParen, "`)`");
      clause->param = param;
    } else {
      enter_scope(0);
    }
    // No scope of its own: the body shares the one holding the parameter, so `catch (e) { let e;
    // }` is seen as a redeclaration.
    clause->body = parse_block(false);
    exit_scope();
    clause->span = span_from(cstart);
    node->handler = clause;
  }
  if (is_kw(Kw::Finally)) {
    next();
    node->finalizer = parse_block(true);
  }
  if (!node->handler && !node->finalizer) raise(start, prev_end_, "Missing catch or finally clause after try");
  node->span = span_from(start);
  return node;
}

Node* Parser::parse_var_statement(std::uint32_t start, VariableKind kind, bool allow_missing_init) {
  next();
  VariableDeclaration* node = parse_var(start, kind, ForInit::No, allow_missing_init);
  semicolon();
  // parse_var ends its span at the last declarator, which suits a `for` header. Here the span is
  // taken again to include the semicolon.
  node->span = span_from(start);
  return node;
}

// Parses the comma-separated declarators after the keyword, which the caller has consumed, and
// leaves the token after them current. The names of a declarator are declared before its
// initializer is parsed.
VariableDeclaration* Parser::parse_var(std::uint32_t start, VariableKind kind, ForInit for_init, bool allow_missing_init) {
  auto* node = make<VariableDeclaration>(arena_);
  node->declaration_kind = kind;
  bool is_for = for_init != ForInit::No;
  while (true) {
    std::uint32_t dstart = cur_.start;
    auto* decl = make<VariableDeclarator>(arena_);
    decl->id = parse_binding_atom();
    check_lval_pattern(decl->id, kind == VariableKind::Var ? Binding::Var : Binding::Lexical);
    // Without an initializer, a const or a destructuring pattern is an error unless the caller
    // allows it or a loop head follows, as in `for (const x of xs)`. With one, for_init is handed
    // down so that an `in` that belongs to a for header is not taken as an operator of the value.
    if (eat(Tok::Assign)) {
      decl->init = parse_maybe_assign(for_init);
    } else if (!allow_missing_init && kind == VariableKind::Const && !(is_kw(Kw::In) || is_contextual(Kw::Of))) {
      unexpected("`=` (a const declaration needs a value)");
    } else if (!allow_missing_init && decl->id->kind != NodeKind::Identifier &&
               !(is_for && (is_kw(Kw::In) || is_contextual(Kw::Of)))) {
      raise(prev_end_, prev_end_, "Complex binding patterns require an initialization value");
    }
    decl->span = span_from(dstart);
    node->declarations.push_back(arena_, decl);
    if (!eat(Tok::Comma)) break;
  }
  node->span = span_from(start);
  return node;
}

// Pushes the loop label and opens the scope that holds the header's declarations. Neither is
// closed here: the paths that succeed end in parse_for_in or parse_for_rest, which parse the body
// and then undo both. A new return path would have to do the same.
Node* Parser::parse_for(std::uint32_t start) {
  next();
  std::int64_t await_at = -1;
  if (can_await() && is_contextual(Kw::Await)) {
    await_at = cur_.start;
    next();
  }
  labels_.push_back(Label{{}, Label::Loop, 0});
  enter_scope(0);
  expect(Tok::LParen, "`(`");
  if (cur_.type == Tok::Semi) {
    if (await_at >= 0) raise(static_cast<std::uint32_t>(await_at), static_cast<std::uint32_t>(await_at) + 5, "`for await` needs an `of` loop");
    return parse_for_rest(start, nullptr);
  }
  bool let = is_let(false);
  if (is_kw(Kw::Var) || is_kw(Kw::Const) || let) {
    std::uint32_t init_start = cur_.start;
    VariableKind kind = let ? VariableKind::Let : is_kw(Kw::Var) ? VariableKind::Var : VariableKind::Const;
    next();
    VariableDeclaration* init = parse_var(init_start, kind, ForInit::Yes, false);
    // Iteration takes exactly one declarator. With two, as in `for (var a, b of c)`, control goes
    // on to parse_for_rest, which fails because it expects `;`.
    if ((is_kw(Kw::In) || is_contextual(Kw::Of)) && init->declarations.size() == 1) {
      bool is_in = is_kw(Kw::In);
      if (!is_in && kind == VariableKind::Var) check_var_shadows_catch(init->declarations[0]);
      if (is_in && await_at >= 0) unexpected("`of` after `for await`");
      return parse_for_in(start, init, await_at >= 0);
    }
    if (await_at >= 0) unexpected("`of` after `for await`");
    return parse_for_rest(start, init);
  }
  // These facts about the first token are recorded now, because parsing the expression moves past
  // it and the checks on the left-hand side still need them.
  bool starts_with_let = is_contextual(Kw::Let);
  bool contains_escape = cur_.escaped;
  std::uint32_t init_pos = cur_.start;
  DestructuringErrors errors;
  // After `for await` a plain three-part header is not possible, so just a left-hand side is
  // parsed. Otherwise the text may be either a loop target or an initial expression, so problems
  // that matter to one reading alone are collected in `errors` until the next token decides.
  Node* init = await_at >= 0 ? parse_expr_subscripts(&errors, ForInit::Await) : parse_expression(ForInit::Yes, &errors);
  bool is_of = false;
  if (is_kw(Kw::In) || (is_of = is_contextual(Kw::Of))) {
    if (await_at >= 0) {
      if (is_kw(Kw::In)) unexpected("`of` after `for await`");
    } else if (is_of) {
      // `for (async of` is refused when `async` is bare. Parentheses move the identifier's start
      // away from init_pos, and an escaped spelling sets contains_escape, so both of those forms
      // pass.
      if (start_of(init) == init_pos && !contains_escape && init->kind == NodeKind::Identifier &&
          as<Identifier>(init)->name == "async")
        unexpected("a for-of left-hand side (`async` cannot start one)");
    }
    if (starts_with_let && is_of) raise(start_of(init), end_of(init), "The left-hand side of a for-of loop may not start with let");
    // The target was parsed as an expression, so `[a, b]` is still an array literal here; it has
    // to become a pattern before its names can be checked as assignment targets.
    init = to_assignable(init, false, &errors);
    check_lval_pattern(init);
    return parse_for_in(start, init, await_at >= 0);
  }
  // With no `in` or `of`, the text was an expression after all, so forms that are valid in
  // patterns alone, such as `{a = 1}`, are errors now.
  check_expression_errors(&errors);
  if (await_at >= 0) unexpected("`of` after `for await`");
  return parse_for_rest(start, init);
}

// `for (var e of ...)` may not redeclare the parameter of an enclosing catch
// clause (the exception the web-compatibility rules make for var stops at for-of).
void Parser::check_var_shadows_catch(Node* declarator) {
  Node* id = as<VariableDeclarator>(declarator)->id;
  if (id->kind != NodeKind::Identifier) return;
  std::string_view name = as<Identifier>(id)->name;
  // Walks outwards from the innermost scope and stops after the first one that owns vars, since a
  // `var` does not reach beyond it. In a simple catch scope the parameter is the first lexical
  // name, because parse_try declares it right after opening the scope.
  for (std::size_t i = scope_count_; i-- > 0;) {
    const Scope& s = scopes_[i];
    if ((s.flags & kScopeSimpleCatch) && s.lexical.first() == name) {
      recoverable(start_of(id), end_of(id), "Identifier `" + std::string(name) + "` has already been declared");
      return;
    }
    if (s.flags & kScopeVar) return;
  }
}

Node* Parser::parse_for_in(std::uint32_t start, Node* init, bool await) {
  bool is_in = is_kw(Kw::In);
  next();
  if (init->kind == NodeKind::VariableDeclaration) {
    auto* decl = as<VariableDeclaration>(init);
    auto* first = as<VariableDeclarator>(decl->declarations[0]);
    // An initializer is tolerated in one form, `for (var x = 1 in obj)` with a plain name in
    // sloppy mode. For-of, strict mode, let, const and patterns are refused.
    if (first->init && (!is_in || strict_ || decl->declaration_kind != VariableKind::Var ||
                        first->id->kind != NodeKind::Identifier))
      raise(start_of(init), end_of(init),
            std::string(is_in ? "for-in" : "for-of") + " loop variable declaration may not have an initializer");
  }
  auto* node = make<ForInStatement>(arena_, is_in ? NodeKind::ForInStatement : NodeKind::ForOfStatement);
  node->left = init;
  node->await = await;
  // For-in takes a full expression, commas included, while for-of takes a single assignment
  // expression: `for (x in a, b)` parses, and `for (x of a, b)` fails at the comma.
  node->right = is_in ? parse_expression() : parse_maybe_assign();
  expect(Tok::RParen, "`)`");
  node->body = parse_statement(kCtxOther, false);
  // Closes the scope and the label that parse_for opened, after the body so that the loop
  // variables are visible in it.
  exit_scope();
  labels_.pop_back();
  node->span = span_from(start);
  return node;
}

// Parses a three-part loop from its first `;`, which is still current. An absent test or update is
// not assigned, so `for (;;)` is accepted. Like parse_for_in, it closes the scope and the label
// that parse_for opened.
Node* Parser::parse_for_rest(std::uint32_t start, Node* init) {
  auto* node = make<ForStatement>(arena_);
  node->init = init;
  expect(Tok::Semi, "`;`");
  if (cur_.type != Tok::Semi) node->test = parse_expression();
  expect(Tok::Semi, "`;`");
  if (cur_.type != Tok::RParen) node->update = parse_expression();
  expect(Tok::RParen, "`)`");
  node->body = parse_statement(kCtxOther, false);
  exit_scope();
  labels_.pop_back();
  node->span = span_from(start);
  return node;
}

// ---------------------------------------------------------------- functions

bool Parser::is_simple_param_list(const NodeList& params) const {
  // A default value, a pattern or a rest element makes the list non-simple, which forbids a "use
  // strict" directive in the body and duplicate names in the list. An empty list counts as simple.
  for (Node* p : params)
    if (p->kind != NodeKind::Identifier) return false;
  return true;
}

void Parser::check_params(Function* fn, bool allow_duplicates) {
  // Nothing is parsed while the parameters are checked, so one set serves every function.
  param_names_.clear();
  NameSet* saved = clashes_;
  // clashes_ points to the set of names seen so far when duplicates are errors; null switches that
  // check off. The binding kind is Var, and the names go into the function scope that is open at
  // this point.
  clashes_ = allow_duplicates ? nullptr : &param_names_;
  for (Node* p : fn->params) check_lval_inner_pattern(p, Binding::Var);
  clashes_ = saved;
}

// Starts after `async` and `function`, with `*`, a name or `(` current. It declares the name if
// there is one to declare, opens the function's scope and hands over to parse_function_params and
// parse_function_body; the latter closes the scope again.
Function* Parser::parse_function(std::uint32_t start, FunctionPlace place, bool is_async, ForInit for_init) {
  DepthGuard guard(*this);
  bool is_declaration = place != FunctionPlace::Expression;
  auto* node = make<Function>(arena_, is_declaration ? NodeKind::FunctionDeclaration : NodeKind::FunctionExpression);
  if (cur_.type == Tok::Star && place == FunctionPlace::StatementPosition)
    unexpected("a function name (generators cannot stand here)");
  // The flags must be set before the name is declared and the scope opened, because both steps
  // below read them.
  node->generator = eat(Tok::Star);
  node->async = is_async;
  // `export default function () {}` may leave the name out; other declarations need one, and
  // parse_ident reports its absence.
  if (is_declaration && !(place == FunctionPlace::DefaultExport && cur_.type != Tok::Name)) {
    // A declaration's name belongs to the enclosing scope.
    node->id = parse_ident(false);
    if (place != FunctionPlace::StatementPosition) {
      // A plain sloppy function gets its own binding kind, since the language is more lenient
      // about redeclaring it. Strict, generator and async functions follow the ordinary rules:
      // like a var where the current scope treats functions so, and lexical in a block.
      Binding b = (strict_ || node->generator || node->async) ? (treat_functions_as_var() ? Binding::Var : Binding::Lexical)
                                                               : Binding::Function;
      check_lval_simple(node->id, b);
    }
  }
  // These positions belong to the surrounding text, which may still turn out to be arrow
  // parameters. They are cleared so that a `yield` or `await` in this function's own parameters
  // can be recognised, and put back afterwards so that the outer check sees just its own.
  std::uint32_t old_yield = yield_pos_, old_await = await_pos_, old_await_ident = await_ident_pos_;
  yield_pos_ = await_pos_ = await_ident_pos_ = 0;
  enter_scope(function_flags(node->async, node->generator));
  // An expression's name is bound inside it, so it follows the function's own
  // generator and async rules.
  if (!is_declaration && cur_.type == Tok::Name && is_reserved_word(cur_.keyword)) unexpected("a function name or `(`");
  if (!is_declaration && cur_.type == Tok::Name) node->id = parse_ident(false);
  parse_function_params(node);
  parse_function_body(node, false, false, for_init);
  yield_pos_ = old_yield;
  await_pos_ = old_await;
  await_ident_pos_ = old_await_ident;
  node->span = span_from(start);
  return node;
}

void Parser::parse_function_params(Function* fn) {
  expect(Tok::LParen, "`(`");
  // The empty flag refers to holes between commas, which a parameter list may not have; a trailing
  // comma is accepted.
  parse_binding_list(fn->params, Tok::RParen, false, true);
  // The positions are read as offset plus one, so that 0 can mean none. A `yield` at offset 10 is
  // held as 11 and reported from 10 to 15, its five letters. When both were seen, the earlier one
  // is reported.
  if (yield_pos_ && (!await_pos_ || yield_pos_ < await_pos_))
    raise(yield_pos_ - 1, yield_pos_ + 4, "Yield expression cannot be a default value");
  if (await_pos_) raise(await_pos_ - 1, await_pos_ + 4, "Await expression cannot be a default value");
}

// Parses the body, checks the parameters and closes the scope that the caller opened. The
// parameter check has to wait until the body's "use strict" directive is known, since that decides
// whether duplicates are allowed.
void Parser::parse_function_body(Function* fn, bool is_arrow, bool is_method, ForInit for_init) {
  // An arrow body without `{` is a single expression. It can hold no directive, and no statement
  // outside a nested function, so it needs neither the directive scan nor fresh labels.
  bool is_expression = is_arrow && cur_.type != Tok::LBrace;
  bool old_strict = strict_;
  if (is_expression) {
    fn->body = parse_maybe_assign(for_init);
    fn->expression = true;
    check_params(fn, false);
  } else {
    bool non_simple = !is_simple_param_list(fn->params);
    bool use_strict = false;
    // In code that is already strict and with a simple list, a directive would change nothing, so
    // the scan is skipped. A non-simple list is scanned even in strict code, because the directive
    // itself is then an error.
    if (!old_strict || non_simple) {
      // Look past the "{" for the directive prologue.
      if (cur_.type == Tok::LBrace) {
        // strict_directive_ahead starts from cur_, so the token after `{` is put there for the
        // call. Both cur_ and the lexer go back afterwards, and the body is then parsed normally
        // from the `{`. If that first token does not lex, use_strict stays false and the real
        // parse meets the problem.
        Token saved = cur_;
        auto state = lexer_.save();
        Token t;
        if (lexer_.next(t)) {
          cur_ = t;
          use_strict = strict_directive_ahead();
        }
        cur_ = saved;
        lexer_.restore(state);
      }
      if (use_strict && non_simple)
        recoverable(cur_.start, cur_.end,
                    "Illegal \"use strict\" directive in a function with a non-simple parameter list");
    }
    // Labels do not cross a function boundary. With an empty list, a `break` in the body cannot
    // reach a loop around the function, and the body may reuse outer label names.
    std::vector<Label> old_labels;
    old_labels.swap(labels_);
    // This has to come before check_params: the parameter names were parsed under the outer mode
    // and must now be judged under the function's own.
    if (use_strict) strict_ = true;
    // `function f(a, a) {}` is legal in sloppy code alone, and there just for a simple list on
    // something that is neither an arrow nor a method.
    check_params(fn, !old_strict && !use_strict && !is_arrow && !is_method && is_simple_param_list(fn->params));
    // The name was also read before the body's directive was known, so it is checked again under
    // strict rules.
    if (strict_ && fn->id) check_lval_simple(fn->id, Binding::Outside);
    DepthGuard guard(*this);
    std::uint32_t bstart = cur_.start;
    expect(Tok::LBrace, "`{`");
    auto* body = make<BlockStatement>(arena_);
    // The body gets no scope of its own; its declarations share the function scope with the
    // parameters.
    parse_block_body(body->body, true, Tok::RBrace);
    next();
    body->span = span_from(bstart);
    fn->body = body;
    fn->expression = false;
    strict_ = old_strict;
    labels_.swap(old_labels);
  }
  exit_scope();
}

// Parses a method from its `(`, key and modifiers having been read by the caller. The scope allows
// `super.x`, and `super()` as well when allow_direct_super is set; parse_class_element sets that
// for the constructor of a class that has a superclass. As in parse_function, parse_function_body
// closes the scope.
Function* Parser::parse_method(std::uint32_t start, bool generator, bool async, bool allow_direct_super) {
  DepthGuard guard(*this);
  auto* node = make<Function>(arena_, NodeKind::FunctionExpression);
  node->generator = generator;
  node->async = async;
  std::uint32_t old_yield = yield_pos_, old_await = await_pos_, old_await_ident = await_ident_pos_;
  yield_pos_ = await_pos_ = await_ident_pos_ = 0;
  enter_scope(function_flags(async, generator) | kScopeSuper | (allow_direct_super ? std::uint32_t{kScopeDirectSuper} : 0u));
  parse_function_params(node);
  parse_function_body(node, false, true, ForInit::No);
  yield_pos_ = old_yield;
  await_pos_ = old_await;
  await_ident_pos_ = old_await_ident;
  node->span = span_from(start);
  return node;
}

// ---------------------------------------------------------------- classes

Node* Parser::parse_class(std::uint32_t start, bool is_statement, bool optional_id) {
  DepthGuard guard(*this);
  next();  // class
  bool old_strict = strict_;
  // All parts of a class are strict code, the name and the `extends` expression included, so this
  // is set before either is parsed.
  strict_ = true;
  auto* node = make<Class>(arena_, is_statement ? NodeKind::ClassDeclaration : NodeKind::ClassExpression);
  // In `class extends A {}` the word is the keyword and the class has no name. Written with an
  // escape it is not the keyword, so it goes to parse_ident as a would-be name.
  if (cur_.type == Tok::Name && !(is_kw(Kw::Extends) && !cur_.escaped)) {
    node->id = parse_ident(false);
    check_lval_simple(node->id, is_statement ? Binding::Lexical : Binding::Outside);
  } else if (is_statement && !optional_id) {
    unexpected("a class name");
  }
  if (is_kw(Kw::Extends)) {
    next();
    // Parsed before enter_class_body, so private names used in this expression belong to an
    // enclosing class and not to this one.
    node->super_class = parse_expr_subscripts(nullptr, ForInit::No);
  }
  enter_class_body();
  std::unordered_map<std::string_view, int> private_kinds;  // 1 other, 2 get, 3 set, 4 static get, 5 static set
  std::uint32_t bstart = cur_.start;
  auto* body = make<ClassBody>(arena_);
  expect(Tok::LBrace, "`{`");
  bool had_constructor = false;
  while (cur_.type != Tok::RBrace) {
    if (cur_.type == Tok::Eof) unexpected("`}`");
    Node* element = parse_class_element(node->super_class != nullptr);
    // A stray `;` between members is legal and yields no element.
    if (!element) continue;
    body->body.push_back(arena_, element);
    if (element->kind == NodeKind::MethodDefinition && as<MethodDefinition>(element)->method_kind == MethodKind::Constructor) {
      if (had_constructor) recoverable(start_of(element), end_of(element), "Duplicate constructor in the same class");
      had_constructor = true;
      // A constructor's key cannot be a private name, so the duplicate check below does not
      // concern it.
      continue;
    }
    Node* key = element->kind == NodeKind::MethodDefinition ? as<MethodDefinition>(element)->key
                : element->kind == NodeKind::PropertyDefinition ? as<PropertyDefinition>(element)->key
                                                                : nullptr;
    if (key && key->kind == NodeKind::PrivateIdentifier) {
      std::string_view name = as<PrivateIdentifier>(key)->name;
      int next_kind = 1;
      if (element->kind == NodeKind::MethodDefinition) {
        auto* m = as<MethodDefinition>(element);
        if (m->method_kind == MethodKind::Get) next_kind = m->is_static ? 4 : 2;
        if (m->method_kind == MethodKind::Set) next_kind = m->is_static ? 5 : 3;
      }
      // operator[] creates a missing entry as 0, meaning not seen. A getter and a setter may share
      // a private name if both are static or both are not: `get #a` stores 2, `set #a` then gives
      // 3, and the pair becomes 1, so a third `#a` is a duplicate. `static get #a` with `set #a`
      // is 4 and 3, which do not pair.
      int& curr = private_kinds[name];
      if (curr == 0) {
        curr = next_kind;
        private_names_.back().declared[name] = 1;
      } else if ((curr == 2 && next_kind == 3) || (curr == 3 && next_kind == 2) || (curr == 4 && next_kind == 5) ||
                 (curr == 5 && next_kind == 4)) {
        curr = 1;
      } else {
        recoverable(start_of(key), end_of(key), "Identifier `#" + std::string(name) + "` has already been declared");
      }
    }
  }
  strict_ = old_strict;
  next();
  body->span = span_from(bstart);
  node->body = body;
  exit_class_body();
  node->span = span_from(start);
  return node;
}

// Parses a member name after its modifiers. `computed` is set for the bracketed form alone, which
// is how key_is later tells `["constructor"]` from `constructor`. Plain names may be reserved
// words, as in `delete() {}`.
Node* Parser::parse_class_key(std::uint32_t start, bool& computed) {
  computed = false;
  if (cur_.type == Tok::PrivateName) {
    if (cur_.value == "constructor") raise(cur_.start, cur_.end, "Classes can't have an element named `#constructor`");
    return parse_private_ident();
  }
  if (cur_.type == Tok::LBracket) {
    next();
    computed = true;
    Node* key = parse_maybe_assign();
    expect(Tok::RBracket, "`]`");
    return key;
  }
  if (cur_.type == Tok::Number || cur_.type == Tok::String || cur_.type == Tok::BigInt) return parse_literal();
  if (cur_.type == Tok::Name) return parse_ident(true);
  unexpected("a class member name");
}

// Reads the modifiers `static`, `async`, `*`, `get` and `set` in that order, then the key, and
// decides between method and field by what follows. A modifier word may itself be the member's
// name; key_name is then set, and a non-empty key_name makes the later modifier steps skip.
// Returns null for a lone `;`.
Node* Parser::parse_class_element(bool has_super) {
  if (eat(Tok::Semi)) return nullptr;
  std::uint32_t start = cur_.start;
  auto is_name_start = [&]() {
    return cur_.type == Tok::Name || cur_.type == Tok::PrivateName || cur_.type == Tok::Number ||
           cur_.type == Tok::String || cur_.type == Tok::BigInt || cur_.type == Tok::LBracket;
  };
  std::string_view key_name;
  std::uint32_t key_start = 0, key_end = 0;
  bool is_generator = false, is_async = false, is_static = false;
  MethodKind kind = MethodKind::Method;
  if (is_contextual(Kw::Static)) {
    key_start = cur_.start;
    key_end = cur_.end;
    next();
    if (cur_.type == Tok::LBrace) {
      // static initialisation block
      next();
      auto* block = make<BlockStatement>(arena_, NodeKind::StaticBlock);
      // A static block is closed off like a function body: outer labels are set aside, and the
      // scope owns its own vars, so `break` and `var` do not reach outside. The labels are put
      // back after the block.
      std::vector<Label> old_labels;
      old_labels.swap(labels_);
      enter_scope(kScopeClassStaticBlock | kScopeSuper);
      DepthGuard guard(*this);
      while (cur_.type != Tok::RBrace) {
        if (cur_.type == Tok::Eof) unexpected("`}`");
        block->body.push_back(arena_, parse_statement(0, false));
      }
      next();
      exit_scope();
      labels_.swap(old_labels);
      block->span = span_from(start);
      return block;
    }
    // The token after the word decides: in `static x` it is a modifier, while in `static() {}` or
    // `static = 1` it is the name.
    if (is_name_start() || cur_.type == Tok::Star) is_static = true;
    else key_name = "static";
  }
  if (key_name.empty() && is_contextual(Kw::Async)) {
    key_start = cur_.start;
    key_end = cur_.end;
    next();
    // `async` must share a line with what follows. With a line break after it, it is the name of a
    // field, and the next line starts another member.
    if ((is_name_start() || cur_.type == Tok::Star) && !can_insert_semicolon()) is_async = true;
    else key_name = "async";
  }
  if (key_name.empty() && cur_.type == Tok::Star) {
    next();
    is_generator = true;
  }
  // Unlike `async`, `get` and `set` may be separated from the name by a line break, so no newline
  // test is made. After `async` or `*` they are ordinary names, as in `async get() {}`.
  if (key_name.empty() && !is_async && !is_generator && (is_contextual(Kw::Get) || is_contextual(Kw::Set))) {
    bool is_get = is_contextual(Kw::Get);
    key_start = cur_.start;
    key_end = cur_.end;
    next();
    if (is_name_start()) kind = is_get ? MethodKind::Get : MethodKind::Set;
    else key_name = is_get ? "get" : "set";
  }
  Node* key;
  bool computed = false;
  if (!key_name.empty()) {
    // The word has already been consumed as a possible modifier, so its node is built from the
    // offsets saved before that.
    auto* id = make<Identifier>(arena_, span(key_start, key_end));
    id->name = key_name;
    key = id;
  } else {
    key = parse_class_key(start, computed);
  }
  // A `(` marks a method. With `get`, `set`, `*` or `async` in front the member can be nothing
  // else, so a missing `(` is reported below and the member is not taken for a field.
  if (cur_.type == Tok::LParen || kind != MethodKind::Method || is_generator || is_async) {
    // A static method named `constructor` is an ordinary method, and so is one with a computed
    // key.
    bool is_constructor = !is_static && key_is(key, computed, "constructor");
    if (is_constructor && kind != MethodKind::Method) raise(start_of(key), end_of(key), "Constructor can't have get/set modifier");
    auto* method = make<MethodDefinition>(arena_);
    method->key = key;
    method->computed = computed;
    method->is_static = is_static;
    method->method_kind = is_constructor ? MethodKind::Constructor : kind;
    if (is_constructor) {
      if (is_generator) raise(start_of(key), end_of(key), "Constructor can't be a generator");
      if (is_async) raise(start_of(key), end_of(key), "Constructor can't be an async method");
    } else if (is_static && key_is(key, computed, "prototype")) {
      raise(start_of(key), end_of(key), "Classes may not have a static property named prototype");
    }
    if (cur_.type != Tok::LParen) unexpected("`(`");
    // `super()` is let through just for the constructor of a class with an `extends` clause.
    method->value = parse_method(cur_.start, is_generator, is_async, is_constructor && has_super);
    Function* value = method->value;
    // These parameter counts are recorded as recoverable problems, since the method itself is
    // complete and parsing can go on after it.
    if (method->method_kind == MethodKind::Get && !value->params.empty())
      recoverable(start_of(value), end_of(value), "A getter should have no parameters");
    if (method->method_kind == MethodKind::Set && value->params.size() != 1)
      recoverable(start_of(value), end_of(value), "A setter should have exactly one parameter");
    if (method->method_kind == MethodKind::Set && value->params.size() == 1 && value->params[0]->kind == NodeKind::RestElement)
      recoverable(start_of(value->params[0]), end_of(value->params[0]), "A setter cannot use a rest parameter");
    method->span = span_from(start);
    return method;
  }
  auto* field = make<PropertyDefinition>(arena_);
  field->key = key;
  field->computed = computed;
  field->is_static = is_static;
  // For fields the name is refused with `static` as well, unlike for methods.
  if (key_is(key, computed, "constructor")) raise(start_of(key), end_of(key), "Classes can't have a field named `constructor`");
  if (is_static && key_is(key, computed, "prototype")) raise(start_of(key), end_of(key), "Classes can't have a static field named `prototype`");
  if (eat(Tok::Assign)) {
    // The initializer runs like a small method of its own, so it gets a scope that allows
    // `super.x` but keeps out the surrounding function's `await`, `yield` and `arguments`. It
    // closes before the semicolon.
    enter_scope(kScopeClassFieldInit | kScopeSuper);
    field->value = parse_maybe_assign();
    exit_scope();
  }
  semicolon();
  field->span = span_from(start);
  return field;
}

// ---------------------------------------------------------------- modules

Literal* Parser::parse_module_source() {
  if (cur_.type != Tok::String) unexpected("a module specifier string");
  return as<Literal>(parse_literal());
}

// Names in import and export lists may be reserved words, as in `x as default`, or strings. A
// string must be well-formed Unicode, hence the surrogate check.
Node* Parser::parse_module_export_name() {
  if (cur_.type == Tok::String) {
    Node* lit = parse_literal();
    if (has_lone_surrogate(as<Literal>(lit)->string_value()))
      raise(start_of(lit), end_of(lit), "An export name cannot include a lone surrogate");
    return lit;
  }
  if (cur_.type != Tok::Name) unexpected("a name");
  return parse_ident(true);
}

// Handles `import "m"`, a default name, `* as ns` and a braced list. The local names are declared
// as lexical bindings of the module, so importing a name twice, or declaring it again, is a
// redeclaration.
Node* Parser::parse_import(std::uint32_t start) {
  next();
  auto* node = make<ImportDeclaration>(arena_);
  if (cur_.type == Tok::String) {
    node->source = parse_module_source();
  } else {
    bool need_braces = true;
    if (cur_.type == Tok::Name) {
      std::uint32_t s = cur_.start;
      auto* spec = make<ImportDefaultSpecifier>(arena_, NodeKind::ImportDefaultSpecifier);
      spec->local = parse_ident(false);
      check_lval_simple(spec->local, Binding::Lexical);
      spec->span = span_from(s);
      node->specifiers.push_back(arena_, spec);
      // A default import may stand alone; the comma after it announces a `*` or a braced list,
      // which then has to follow.
      need_braces = eat(Tok::Comma);
    }
    if (need_braces) {
      if (cur_.type == Tok::Star) {
        std::uint32_t s = cur_.start;
        next();
        expect_contextual(Kw::As, "`as`");
        auto* spec = make<ImportDefaultSpecifier>(arena_, NodeKind::ImportNamespaceSpecifier);
        spec->local = parse_ident(false);
        check_lval_simple(spec->local, Binding::Lexical);
        spec->span = span_from(s);
        node->specifiers.push_back(arena_, spec);
      } else {
        expect(Tok::LBrace, "`{`, `*` or a name");
        bool first = true;
        while (!eat(Tok::RBrace)) {
          // From the second entry on a comma is required first, and a `}` may follow it. This
          // accepts `{a, b,}` but not `{,}`.
          if (!first) {
            expect(Tok::Comma, "`,` or `}`");
            if (eat(Tok::RBrace)) break;
          }
          first = false;
          std::uint32_t s = cur_.start;
          auto* spec = make<ImportSpecifier>(arena_);
          // Noted before the name is consumed. `{ default as d }` is fine, but without `as` the
          // name would also become a local binding, which a reserved word cannot be.
          bool keyword_name = cur_.type == Tok::Name && is_reserved_word(cur_.keyword);
          spec->imported = parse_module_export_name();
          if (eat_contextual(Kw::As)) {
            spec->local = parse_ident(false);
          } else {
            if (spec->imported->kind != NodeKind::Identifier) unexpected("`as` (a string import name needs a local name)");
            auto* imported = as<Identifier>(spec->imported);
            if (keyword_name) raise(start_of(imported), end_of(imported), "Unexpected keyword `" + std::string(imported->name) + "`");
            // parse_module_export_name accepts reserved words, so the checks for an ordinary
            // binding name are made here. The keyword is looked up again from the text because the
            // token has gone by.
            check_unreserved(imported->name, keyword_of(imported->name), start_of(imported), end_of(imported));
            // The local name gets a node of its own with the same span, so that `imported` and
            // `local` do not share one.
            auto* local = make<Identifier>(arena_, imported->span);
            local->name = imported->name;
            spec->local = local;
          }
          check_lval_simple(spec->local, Binding::Lexical);
          spec->span = span_from(s);
          node->specifiers.push_back(arena_, spec);
        }
      }
    }
    expect_contextual(Kw::From, "`from`");
    node->source = parse_module_source();
  }
  semicolon();
  node->span = span_from(start);
  return node;
}

// Records an exported name and reports a second use of it, whichever form of export it comes from.
void Parser::check_export(std::string_view name, std::uint32_t start, std::uint32_t end) {
  if (!exports_.insert(name).second) recoverable(start, end, "Duplicate export `" + std::string(name) + "`");
}

// Collects the names a destructuring declaration exports by walking down to its identifiers.
// `export const {a, b: [c = 1, ...d]} = x` exports a, c and d: a property leads to its value, a
// default to its left side and a rest element to its argument. Null array elements are the holes
// in `[, a]`.
void Parser::check_pattern_export(Node* pat) {
  switch (pat->kind) {
    case NodeKind::Identifier:
      check_export(as<Identifier>(pat)->name, start_of(pat), end_of(pat));
      break;
    case NodeKind::ObjectPattern:
      for (Node* p : as<ObjectExpression>(pat)->properties) check_pattern_export(p);
      break;
    case NodeKind::ArrayPattern:
      for (Node* e : as<ArrayExpression>(pat)->elements)
        if (e) check_pattern_export(e);
      break;
    case NodeKind::Property:
      check_pattern_export(as<Property>(pat)->value);
      break;
    case NodeKind::AssignmentPattern:
      check_pattern_export(as<AssignmentPattern>(pat)->left);
      break;
    case NodeKind::RestElement:
      check_pattern_export(as<SpreadElement>(pat)->argument);
      break;
    default:
      break;
  }
}

void Parser::check_variable_export(VariableDeclaration* decl) {
  for (Node* d : decl->declarations) check_pattern_export(as<VariableDeclarator>(d)->id);
}

Node* Parser::parse_export(std::uint32_t start) {
  next();
  if (cur_.type == Tok::Star) {
    next();
    auto* node = make<ExportAllDeclaration>(arena_);
    // `export * as ns` adds one name to the exports. The plain `export *` adds none here, because
    // the names depend on the other module.
    if (eat_contextual(Kw::As)) {
      node->exported = parse_module_export_name();
      Node* e = node->exported;
      check_export(e->kind == NodeKind::Identifier ? as<Identifier>(e)->name : as<Literal>(e)->string_value(), start_of(e), end_of(e));
    }
    expect_contextual(Kw::From, "`from`");
    node->source = parse_module_source();
    semicolon();
    node->span = span_from(start);
    return node;
  }
  if (is_kw(Kw::Default)) {
    // The default export shares the set with the named ones, so `export default 1` together with
    // `export { x as default }` is reported as a duplicate.
    check_export("default", cur_.start, cur_.end);
    next();
    auto* node = make<ExportDefaultDeclaration>(arena_);
    std::uint32_t dstart = cur_.start;
    if (is_kw(Kw::Function) || is_async_function()) {
      bool is_async = is_contextual(Kw::Async);
      next();
      // is_async was read before the first next(), which then skipped `async`; this one skips
      // `function`.
      if (is_async) next();
      node->declaration = parse_function(dstart, FunctionPlace::DefaultExport, is_async, ForInit::No);
    } else if (is_kw(Kw::Class)) {
      node->declaration = parse_class(dstart, true, true);
    } else {
      node->declaration = parse_maybe_assign();
      // An expression needs its semicolon or a line break; the function and class forms above end
      // with their `}`.
      semicolon();
    }
    node->span = span_from(start);
    return node;
  }
  auto* node = make<ExportNamedDeclaration>(arena_);
  if (is_kw(Kw::Var) || is_kw(Kw::Const) || is_kw(Kw::Class) || is_kw(Kw::Function) || is_let(false) || is_async_function()) {
    // The tests above leave three kinds of result: a variable declaration, a class or a function.
    // The else branch below relies on that when it casts what is not a class to Function.
    node->declaration = parse_statement(0, false);
    if (node->declaration->kind == NodeKind::VariableDeclaration) {
      check_variable_export(as<VariableDeclaration>(node->declaration));
    } else {
      Identifier* id = node->declaration->kind == NodeKind::ClassDeclaration ? as<Class>(node->declaration)->id
                                                                             : as<Function>(node->declaration)->id;
      if (id) check_export(id->name, start_of(id), end_of(id));
    }
  } else {
    expect(Tok::LBrace, "`{`, `*`, `default` or a declaration");
    bool first = true;
    // The local names cannot be judged until it is known whether `from` follows. In `export {
    // default } from "m"` they are names in the other module, where keywords and strings are fine;
    // without `from` they must be bindings of this one.
    std::vector<std::pair<Node*, bool>> locals;  // local name and whether it was a keyword
    while (!eat(Tok::RBrace)) {
      if (!first) {
        expect(Tok::Comma, "`,` or `}`");
        if (eat(Tok::RBrace)) break;
      }
      first = false;
      std::uint32_t s = cur_.start;
      auto* spec = make<ExportSpecifier>(arena_);
      bool keyword_name = cur_.type == Tok::Name && is_reserved_word(cur_.keyword);
      spec->local = parse_module_export_name();
      if (eat_contextual(Kw::As)) {
        spec->exported = parse_module_export_name();
      } else if (spec->local->kind == NodeKind::Identifier) {
        // Without `as` the name serves on both sides, and `exported` gets its own copy so that the
        // two fields do not share a node.
        auto* copy = make<Identifier>(arena_, spec->local->span);
        copy->name = as<Identifier>(spec->local)->name;
        spec->exported = copy;
      } else {
        Literal* copy = make<LiteralWithRaw>(arena_, spec->local->span);
        *copy = *as<Literal>(spec->local);
        spec->exported = copy;
      }
      Node* e = spec->exported;
      check_export(e->kind == NodeKind::Identifier ? as<Identifier>(e)->name : as<Literal>(e)->string_value(), start_of(e), end_of(e));
      spec->span = span_from(s);
      node->specifiers.push_back(arena_, spec);
      locals.emplace_back(spec->local, keyword_name);
    }
    if (eat_contextual(Kw::From)) {
      node->source = parse_module_source();
    } else {
      for (auto& [local, keyword_name] : locals) {
        if (local->kind == NodeKind::Literal)
          raise(start_of(local), end_of(local), "A string literal cannot be used as an exported binding without `from`");
        auto* id = as<Identifier>(local);
        if (keyword_name) raise(start_of(id), end_of(id), "Unexpected keyword `" + std::string(id->name) + "`");
        check_unreserved(id->name, keyword_of(id->name), start_of(id), end_of(id));
        // An export may come before its declaration, so a name not found at the top level is noted
        // here without an error; parse_top_level reports the entries still in the map at the end.
        // emplace keeps the first position when the same name is noted twice.
        const Scope& top = scopes_[0];
        if (!top.lexical.contains(id->name) && !top.var.contains(id->name) && !top.functions.contains(id->name))
          undefined_exports_.emplace(id->name, std::make_pair(start_of(id), end_of(id)));
      }
    }
    semicolon();
  }
  node->span = span_from(start);
  return node;
}

}  // namespace vellum::ecmascript
