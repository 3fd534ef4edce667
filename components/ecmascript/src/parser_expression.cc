// Expressions, with arrow functions and patterns recognised through the cover
// grammar: a parenthesised list or a literal is parsed as an expression and
// converted once "=>" or "=" shows what it was.
#include "parser_internal.h"

namespace vellum::ecmascript {

namespace {

// The logical flag says which operator field holds: lop when it is set, op otherwise. The other
// keeps its default and must not be read as a result.
struct BinaryInfo {
  Level level = Level::Lowest;  // Lowest: not a binary operator
  bool logical = false;
  BinaryOperator op = BinaryOperator::Add;
  LogicalOperator lop = LogicalOperator::Or;
};

// `**` is not here: it is right-associative and read with the unary operators.
BinaryInfo binary_info(const Token& t) {
  BinaryInfo b;
  auto bin = [&](BinaryOperator op) {
    b.level = level_of(op);
    b.op = op;
    return b;
  };
  auto log = [&](LogicalOperator op) {
    b.level = level_of(op);
    b.logical = true;
    b.lop = op;
    return b;
  };
  switch (t.type) {
    case Tok::Nullish: return log(LogicalOperator::Nullish);
    case Tok::OrOr: return log(LogicalOperator::Or);
    case Tok::AndAnd: return log(LogicalOperator::And);
    case Tok::BitOr: return bin(BinaryOperator::BitOr);
    case Tok::BitXor: return bin(BinaryOperator::BitXor);
    case Tok::BitAnd: return bin(BinaryOperator::BitAnd);
    case Tok::Eq: return bin(BinaryOperator::Equal);
    case Tok::NotEq: return bin(BinaryOperator::NotEqual);
    case Tok::StrictEq: return bin(BinaryOperator::StrictEqual);
    case Tok::StrictNotEq: return bin(BinaryOperator::StrictNotEqual);
    case Tok::Lt: return bin(BinaryOperator::Less);
    case Tok::Gt: return bin(BinaryOperator::Greater);
    case Tok::LtEq: return bin(BinaryOperator::LessEqual);
    case Tok::GtEq: return bin(BinaryOperator::GreaterEqual);
    case Tok::Shl: return bin(BinaryOperator::ShiftLeft);
    case Tok::Shr: return bin(BinaryOperator::ShiftRight);
    case Tok::UShr: return bin(BinaryOperator::ShiftRightUnsigned);
    case Tok::Plus: return bin(BinaryOperator::Add);
    case Tok::Minus: return bin(BinaryOperator::Subtract);
    case Tok::Star: return bin(BinaryOperator::Multiply);
    case Tok::Slash: return bin(BinaryOperator::Divide);
    case Tok::Percent: return bin(BinaryOperator::Remainder);
    case Tok::Name:
      // Word operators reach the parser as name tokens. Spelled with an escape they are no
      // operators, and the level stays Lowest.
      if (t.keyword == Kw::In && !t.escaped) return bin(BinaryOperator::In);
      if (t.keyword == Kw::Instanceof && !t.escaped) return bin(BinaryOperator::Instanceof);
      return b;
    default:
      return b;
  }
}

// Writes op just when it returns true; after false the caller's variable is still unset.
bool assignment_operator(Tok t, AssignmentOperator& op) {
  switch (t) {
    case Tok::Assign: op = AssignmentOperator::Assign; return true;
    case Tok::PlusAssign: op = AssignmentOperator::AddAssign; return true;
    case Tok::MinusAssign: op = AssignmentOperator::SubtractAssign; return true;
    case Tok::StarAssign: op = AssignmentOperator::MultiplyAssign; return true;
    case Tok::SlashAssign: op = AssignmentOperator::DivideAssign; return true;
    case Tok::PercentAssign: op = AssignmentOperator::RemainderAssign; return true;
    case Tok::StarStarAssign: op = AssignmentOperator::ExponentAssign; return true;
    case Tok::ShlAssign: op = AssignmentOperator::ShiftLeftAssign; return true;
    case Tok::ShrAssign: op = AssignmentOperator::ShiftRightAssign; return true;
    case Tok::UShrAssign: op = AssignmentOperator::ShiftRightUnsignedAssign; return true;
    case Tok::BitAndAssign: op = AssignmentOperator::BitAndAssign; return true;
    case Tok::BitOrAssign: op = AssignmentOperator::BitOrAssign; return true;
    case Tok::BitXorAssign: op = AssignmentOperator::BitXorAssign; return true;
    case Tok::AndAndAssign: op = AssignmentOperator::AndAssign; return true;
    case Tok::OrOrAssign: op = AssignmentOperator::OrAssign; return true;
    case Tok::NullishAssign: op = AssignmentOperator::NullishAssign; return true;
    default: return false;
  }
}

// Tells parse_yield whether an operand follows. Words default to true, so `typeof` and `function`
// count, and the listed ones cannot begin an expression. A slash may open a regular expression and
// `<` a JSX element.
bool starts_expression(const Token& t) {
  switch (t.type) {
    case Tok::Name:
      switch (t.keyword) {
        case Kw::Break: case Kw::Case: case Kw::Catch: case Kw::Const: case Kw::Continue: case Kw::Debugger:
        case Kw::Default: case Kw::Do: case Kw::Else: case Kw::Export: case Kw::Extends: case Kw::Finally:
        case Kw::For: case Kw::If: case Kw::In: case Kw::Instanceof: case Kw::Return: case Kw::Switch:
        case Kw::Throw: case Kw::Try: case Kw::Var: case Kw::While: case Kw::With: case Kw::Enum:
          return false;
        default:
          return true;
      }
    case Tok::PrivateName: case Tok::Number: case Tok::BigInt: case Tok::String: case Tok::Template:
    case Tok::LBrace: case Tok::LParen: case Tok::LBracket: case Tok::Plus: case Tok::Minus: case Tok::Bang:
    case Tok::Tilde: case Tok::PlusPlus: case Tok::MinusMinus: case Tok::Slash: case Tok::SlashAssign:
    case Tok::Lt: case Tok::Regex:
      return true;
    default:
      return false;
  }
}

// Looks through optional chains and parentheses, so `delete (a?.#b)` is recognised as well as
// `delete a.#b`.
bool is_private_field_access(const Node* n) {
  if (n->kind == NodeKind::MemberExpression) return as<MemberExpression>(n)->property->kind == NodeKind::PrivateIdentifier;
  if (n->kind == NodeKind::ChainExpression) return is_private_field_access(as<ChainExpression>(n)->expression);
  if (n->kind == NodeKind::ParenthesizedExpression) return is_private_field_access(as<ParenthesizedExpression>(n)->expression);
  return false;
}

bool is_local_variable_access(const Node* n) {
  if (n->kind == NodeKind::Identifier) return true;
  if (n->kind == NodeKind::ParenthesizedExpression) return is_local_variable_access(as<ParenthesizedExpression>(n)->expression);
  return false;
}

}  // namespace

// Called once the text is known to be an expression, when leniency meant for patterns no longer
// applies. A negative field means that nothing was seen. `{a = 1}` has no meaning as an expression
// and is fatal, a second `__proto__` is recoverable.
void Parser::check_expression_errors(DestructuringErrors* errors) {
  if (!errors) return;
  if (errors->shorthand_assign >= 0) {
    auto p = static_cast<std::uint32_t>(errors->shorthand_assign);
    raise(p, p + 1, "Shorthand property assignments are valid only in destructuring patterns");
  }
  if (errors->double_proto >= 0) {
    auto p = static_cast<std::uint32_t>(errors->double_proto);
    // `__proto__` is nine characters long.
    recoverable(p, p + 9, "Redefinition of __proto__ property");
  }
}

// The counterpart for text that turned out to be a pattern. Assignment and binding keep separate
// parenthesis marks, since `[(a)] = x` is fine while `([(a)]) => x` is not.
void Parser::check_pattern_errors(DestructuringErrors* errors, bool is_assign) {
  if (!errors) return;
  if (errors->trailing_comma >= 0) {
    auto p = static_cast<std::uint32_t>(errors->trailing_comma);
    recoverable(p, p + 1, "Comma is not permitted after the rest element");
  }
  std::int64_t parens = is_assign ? errors->parenthesized_assign : errors->parenthesized_bind;
  if (parens >= 0) {
    auto p = static_cast<std::uint32_t>(parens);
    recoverable(p, p + 1, is_assign ? "Assigning to rvalue: a parenthesized pattern cannot be assigned to"
                                    : "Parenthesized pattern");
  }
}

Node* Parser::parse_expression(ForInit for_init, DestructuringErrors* errors) {
  std::uint32_t start = cur_.start;
  Node* expr = parse_maybe_assign(for_init, errors);
  if (cur_.type == Tok::Comma) {
    auto* seq = make<SequenceExpression>(arena_);
    // The first operand is already parsed when the comma shows that this is a sequence, so it is
    // put in by hand.
    seq->expressions.push_back(arena_, expr);
    while (eat(Tok::Comma)) seq->expressions.push_back(arena_, parse_maybe_assign(for_init, errors));
    seq->span = span_from(start);
    return seq;
  }
  return expr;
}

// Reads one assignment expression, or text that may later prove to be a pattern. A caller passing
// ref takes over the duty to check the noted errors, because it alone will see whether `=` or `=>`
// follows. Without ref they are collected locally and checked before returning.
Node* Parser::parse_maybe_assign(ForInit for_init, DestructuringErrors* ref) {
  DepthGuard guard(*this);
  if (is_contextual(Kw::Yield) && in_generator()) return parse_yield(for_init);
  bool own_errors = false;
  std::int64_t old_paren_assign = -1, old_trailing_comma = -1, old_double_proto = -1;
  DestructuringErrors local;
  // Marks left by earlier siblings are put aside, so that those present after the operand belong
  // to it alone. They are restored further down unless the operand became an assignment.
  if (ref) {
    old_paren_assign = ref->parenthesized_assign;
    old_trailing_comma = ref->trailing_comma;
    old_double_proto = ref->double_proto;
    ref->parenthesized_assign = ref->trailing_comma = -1;
  } else {
    ref = &local;
    own_errors = true;
  }
  std::uint32_t start = cur_.start;
  if (cur_.type == Tok::LParen || cur_.type == Tok::Name) {
    // An arrow function can start just where an assignment expression starts. parse_expr_atom
    // compares its position with this one, so in `a + b => c` the name `b` is not taken as a
    // parameter.
    potential_arrow_at_ = cur_.start;
    potential_arrow_in_for_await_ = for_init == ForInit::Await;
  }
  Node* left = parse_maybe_conditional(for_init, ref);
  AssignmentOperator op;
  if (assignment_operator(cur_.type, op)) {
    // Plain `=` accepts destructuring and converts the left side. Compound forms such as `+=` need
    // a simple target and skip this.
    if (op == AssignmentOperator::Assign) left = to_assignable(left, false, ref);
    // These marks described the left side, which has just been accepted as a pattern, so the outer
    // caller must not report them.
    if (!own_errors) ref->parenthesized_assign = ref->trailing_comma = ref->double_proto = -1;
    // A shorthand default inside the left side is now legal, one before it is not. In `({a = 1},
    // {b = 2} = c)` the mark stays at 4, before the pattern starting at 10, and is reported later.
    if (ref->shorthand_assign >= static_cast<std::int64_t>(start_of(left))) ref->shorthand_assign = -1;
    if (op == AssignmentOperator::Assign) check_lval_pattern(left);
    else check_lval_simple(left);
    next();
    auto* node = make<AssignmentExpression>(arena_);
    node->op = op;
    node->left = left;
    // Recursing here makes assignment group to the right: `a = b = c` is `a = (b = c)`. The right
    // side gets no ref, so it checks its own errors.
    node->right = parse_maybe_assign(for_init);
    if (old_double_proto > -1) ref->double_proto = old_double_proto;
    node->span = span_from(start);
    return node;
  }
  if (own_errors) check_expression_errors(ref);
  // The earlier sibling's mark wins over the operand's, so the first offending place is the one
  // reported.
  if (old_paren_assign > -1) ref->parenthesized_assign = old_paren_assign;
  if (old_trailing_comma > -1) ref->trailing_comma = old_trailing_comma;
  return left;
}

Node* Parser::parse_maybe_conditional(ForInit for_init, DestructuringErrors* errors) {
  std::uint32_t start = cur_.start;
  Node* expr = parse_expr_ops(for_init, errors);
  // A pending mark means the operand may be a pattern. Stopping at once lets parse_maybe_assign
  // look for `=`; if there is none, the mark is reported as an error.
  if (errors && (errors->shorthand_assign >= 0 || errors->double_proto >= 0)) return expr;
  // An arrow function is a whole assignment expression: it cannot be the test
  // of a conditional (`x => {} ? a : b`).
  if (expr->kind == NodeKind::ArrowFunctionExpression && start_of(expr) == start) return expr;
  if (eat(Tok::Question)) {
    auto* node = make<ConditionalExpression>(arena_);
    node->test = expr;
    // The middle part stands between `?` and `:`, so `in` is allowed there even in a for header.
    // The last part is open-ended and keeps for_init.
    node->consequent = parse_maybe_assign();
    expect(Tok::Colon, "`:`");
    node->alternate = parse_maybe_assign(for_init);
    node->span = span_from(start);
    return node;
  }
  return expr;
}

Node* Parser::parse_expr_ops(ForInit for_init, DestructuringErrors* errors) {
  std::uint32_t start = cur_.start;
  Node* expr = parse_maybe_unary(errors, false, false, for_init);
  if (errors && (errors->shorthand_assign >= 0 || errors->double_proto >= 0)) return expr;
  // The comparison of starts tells a bare arrow from a parenthesised one. In `(x => x) + 1` the
  // arrow node begins after the parenthesis, so the positions differ and the operators are read.
  if (start_of(expr) == start && expr->kind == NodeKind::ArrowFunctionExpression) return expr;
  return parse_expr_op(expr, start, Level::Lowest, for_init);
}

// Precedence climbing: takes operators that bind tighter than min_level and leaves the rest to the
// caller. In `a - b * c - d` the right side of the first minus takes `* c`, stops at the second
// minus, and the loop here then builds `(a - b * c) - d`.
Node* Parser::parse_expr_op(Node* left, std::uint32_t left_start, Level min_level, ForInit for_init) {
  std::uint32_t saved_depth = depth_;
  while (true) {
    BinaryInfo info = binary_info(cur_);
    // In a for header `in` separates the target from the object, so it must not be swallowed as an
    // operator.
    if (info.level == Level::Lowest || (for_init != ForInit::No && info.op == BinaryOperator::In && !info.logical)) break;
    Level level = info.level;
    // Stopping at an equal level too is what makes operators group to the left; with a strict
    // comparison `a - b - c` would become `a - (b - c)`.
    if (level <= min_level) break;
    bool coalesce = info.logical && info.lop == LogicalOperator::Nullish;
    bool logical = info.logical && !coalesce;
    // The right operand of ?? takes no || or && unparenthesised (mixing them
    // is an error below), so it is read at the level of &&.
    if (coalesce) level = Level::LogicalAnd;
    next();
    std::uint32_t right_start = cur_.start;
    // The new operator's level is the minimum for its right operand, so just tighter operators
    // join that operand.
    Node* right = parse_expr_op(parse_maybe_unary(nullptr, false, false, for_init), right_start, level, for_init);
    // In `1 + #x in o` the plus binds tighter than `in` and would take the bare private name as
    // its operand.
    if (right->kind == NodeKind::PrivateIdentifier)
      raise(start_of(right), end_of(right), "A private identifier can only be the left side of a binary expression");
    if (info.logical) {
      auto* node = make<LogicalExpression>(arena_, span_from(left_start));
      node->op = info.lop;
      node->left = left;
      node->right = right;
      left = node;
    } else {
      auto* node = make<BinaryExpression>(arena_, span_from(left_start));
      node->op = info.op;
      node->left = left;
      node->right = right;
      left = node;
    }
    if ((logical && cur_.type == Tok::Nullish) || (coalesce && (cur_.type == Tok::OrOr || cur_.type == Tok::AndAnd)))
      raise(cur_.start, cur_.end, "Logical expressions and coalesce expressions cannot be mixed; wrap either in parentheses");
    // A long chain builds a deep left-nested tree; count it like nesting.
    if (++depth_ > kMaxNestingDepth) {
      // No guard object covers this count, so it is put back by hand before the throw, as it is
      // after the loop.
      depth_ = saved_depth;
      raise(cur_.start, cur_.end, "Nesting too deep: the expression chains more than " + std::to_string(kMaxNestingDepth) + " operators");
    }
  }
  depth_ = saved_depth;
  return left;
}

// Reads an operand with its prefix and postfix operators and a following `**`. saw_unary says a
// prefix operator stands to the left, which makes `**` an error. inc_dec says this is the operand
// of `++` or `--`, which leaves `**` to the caller.
Node* Parser::parse_maybe_unary(DestructuringErrors* errors, bool saw_unary, bool inc_dec, ForInit for_init) {
  // Guards sit on the branches that recurse (prefix operators, await, "**"),
  // so plain operands cost no nesting level.
  std::uint32_t start = cur_.start;
  Node* expr;
  UnaryOperator uop{};
  bool is_prefix = false, is_update = false;
  UpdateOperator upd{};
  switch (cur_.type) {
    case Tok::Bang: uop = UnaryOperator::Not; is_prefix = true; break;
    case Tok::Tilde: uop = UnaryOperator::BitNot; is_prefix = true; break;
    case Tok::Plus: uop = UnaryOperator::Plus; is_prefix = true; break;
    case Tok::Minus: uop = UnaryOperator::Minus; is_prefix = true; break;
    case Tok::PlusPlus: upd = UpdateOperator::Increment; is_prefix = is_update = true; break;
    case Tok::MinusMinus: upd = UpdateOperator::Decrement; is_prefix = is_update = true; break;
    case Tok::Name:
      if (cur_.keyword == Kw::Typeof) { uop = UnaryOperator::Typeof; is_prefix = true; }
      else if (cur_.keyword == Kw::Void) { uop = UnaryOperator::Void; is_prefix = true; }
      else if (cur_.keyword == Kw::Delete) { uop = UnaryOperator::Delete; is_prefix = true; }
      break;
    default:
      break;
  }
  // `await` is an operator just where can_await agrees; elsewhere it goes on as a name and
  // parse_ident applies the rules for it.
  if (is_contextual(Kw::Await) && can_await()) {
    expr = parse_await(for_init);
    saw_unary = true;
  } else if (is_prefix) {
    DepthGuard guard(*this);
    next();
    // The flags decide both power cases. For `-a ** 2` the operand call sees `**` with saw_unary
    // set and raises. For `++a ** 2` it stops before `**`, and this call then builds `(++a) ** 2`.
    Node* arg = parse_maybe_unary(nullptr, true, is_update, for_init);
    // With a prefix operator in front the text cannot be a pattern any more, so marks from the
    // caller are settled here.
    check_expression_errors(errors);
    if (is_update) {
      check_lval_simple(arg);
      auto* node = make<UpdateExpression>(arena_, span_from(start));
      node->op = upd;
      node->prefix = true;
      node->argument = arg;
      expr = node;
    } else {
      // The starting position is that of `delete`, and prev_end_ is the end of the operand just
      // read, so the range covers the whole expression.
      if (strict_ && uop == UnaryOperator::Delete && is_local_variable_access(arg))
        recoverable(start, prev_end_, "Deleting a local variable in strict mode");
      else if (uop == UnaryOperator::Delete && is_private_field_access(arg))
        recoverable(start, prev_end_, "Private fields can not be deleted");
      else
        saw_unary = true;
      auto* node = make<UnaryExpression>(arena_, span_from(start));
      node->op = uop;
      node->argument = arg;
      expr = node;
    }
  } else if (!saw_unary && cur_.type == Tok::PrivateName) {
    // A private name on its own is valid solely as the left side of `#x in obj`, which needs an
    // enclosing class and an `in` that does not belong to a for header.
    if (for_init != ForInit::No || private_names_.empty()) unexpected();
    expr = parse_private_ident();
    if (!is_kw(Kw::In)) unexpected("`in` (a private name can only be tested with `#name in object`)");
  } else {
    expr = parse_expr_subscripts(errors, for_init);
    if (errors && (errors->shorthand_assign >= 0 || errors->double_proto >= 0)) return expr;
    // Nor can an unparenthesised arrow take a postfix operator or `**`.
    if (expr->kind == NodeKind::ArrowFunctionExpression && start_of(expr) == start) return expr;
    // A line break ends the operand: in `a`, new line, `++b` the operator belongs to `b`. After
    // one postfix operator the loop may find a second, and then check_lval_simple refuses the
    // update expression as a target.
    while ((cur_.type == Tok::PlusPlus || cur_.type == Tok::MinusMinus) && !can_insert_semicolon()) {
      check_lval_simple(expr);
      auto* node = make<UpdateExpression>(arena_);
      node->op = cur_.type == Tok::PlusPlus ? UpdateOperator::Increment : UpdateOperator::Decrement;
      node->prefix = false;
      node->argument = expr;
      // The operator is read from cur_ above, so it must not be consumed earlier, and the span
      // needs it consumed.
      next();
      node->span = span_from(start);
      expr = node;
    }
  }
  if (!inc_dec && cur_.type == Tok::StarStar) {
    if (saw_unary) raise(cur_.start, cur_.end, "Unary operator used immediately before exponentiation expression; wrap it in parentheses");
    DepthGuard guard(*this);
    next();
    // Recursing into this method rather than returning to the loop groups to the right: `2 ** 3 **
    // 2` is `2 ** (3 ** 2)`, 512. A prefix operator is allowed on this side, as in `2 ** -1`.
    Node* right = parse_maybe_unary(nullptr, false, false, for_init);
    auto* node = make<BinaryExpression>(arena_, span_from(start));
    node->op = BinaryOperator::Exponent;
    node->left = expr;
    node->right = right;
    return node;
  }
  return expr;
}

Node* Parser::parse_expr_subscripts(DestructuringErrors* errors, ForInit for_init) {
  std::uint32_t start = cur_.start;
  Node* expr = parse_expr_atom(errors, for_init);
  // A bare arrow ends here, since it can be neither called nor indexed. When the last token was
  // `)` it may have been parenthesised, as in `(x => x)(1)`, and subscripts are tried.
  if (expr->kind == NodeKind::ArrowFunctionExpression && prev_type_ != Tok::RParen) return expr;
  Node* result = parse_subscripts(expr, start, false, for_init);
  // A member access is a valid target whatever its object is, so marks made inside it no longer
  // matter: `(a, b).c = 1` is allowed although `(a, b) = 1` is not.
  if (errors && result->kind == NodeKind::MemberExpression) {
    std::int64_t rs = start_of(result);
    if (errors->parenthesized_assign >= rs) errors->parenthesized_assign = -1;
    if (errors->parenthesized_bind >= rs) errors->parenthesized_bind = -1;
    if (errors->trailing_comma >= rs) errors->trailing_comma = -1;
  }
  return result;
}

// Extends base by member accesses, calls and tagged templates for as long as they follow. The
// object or callee of each new node is the one before, so `a.b(c)` is a call whose callee is
// `a.b`. no_calls keeps `(` for the caller, as parse_new needs.
Node* Parser::parse_subscripts(Node* base, std::uint32_t start, bool no_calls, ForInit for_init) {
  bool maybe_async_arrow = base->kind == NodeKind::Identifier && as<Identifier>(base)->name == "async" &&
                           prev_end_ == end_of(base) && !can_insert_semicolon() && end_of(base) - start_of(base) == 5 &&
                           potential_arrow_at_ == static_cast<std::int64_t>(start_of(base));
  // One ChainExpression wraps the whole chain at the end, not each link: `a?.b.c` is a chain
  // around the access of `c`, so a missing `a` skips all of it.
  bool optional_chained = false;
  std::uint32_t saved_depth = depth_;
  while (true) {
    bool optional = false;
    if (cur_.type == Tok::QuestionDot) {
      // With `new` the callee must exist, so `new a?.b()` is refused at the operator.
      if (no_calls) raise(cur_.start, cur_.end, "Optional chaining cannot appear in the callee of new expressions");
      optional = true;
      next();
    }
    Node* element = base;
    if (cur_.type == Tok::LBracket || (optional && cur_.type != Tok::LParen && cur_.type != Tok::Template) ||
        cur_.type == Tok::Dot) {
      bool computed = cur_.type == Tok::LBracket;
      // After "?." the name follows directly; a "." there is an error below.
      if (computed || (cur_.type == Tok::Dot && !optional)) next();
      auto* node = make<MemberExpression>(arena_);
      node->object = base;
      if (computed) {
        node->property = parse_expression();
        expect(Tok::RBracket, "`]`");
      } else if (cur_.type == Tok::PrivateName && base->kind != NodeKind::Super) {
        // A private name after `super` goes to the other branch, which accepts plain names and so
        // raises for it.
        node->property = parse_private_ident();
      } else {
        if (cur_.type != Tok::Name) unexpected("a property name");
        // Any word may follow a dot, including reserved ones, as in `a.class`.
        node->property = parse_ident(true);
      }
      node->computed = computed;
      node->optional = optional;
      node->span = span_from(start);
      element = node;
    } else if (!no_calls && cur_.type == Tok::LParen) {
      next();
      DestructuringErrors errors;
      std::uint32_t old_yield = yield_pos_, old_await = await_pos_, old_await_ident = await_ident_pos_;
      // Cleared so that after the list they tell whether `yield` or `await` occurred inside it.
      // The values are positions plus one, which leaves 0 to mean "none" even at the very start of
      // the text.
      yield_pos_ = await_pos_ = await_ident_pos_ = 0;
      NodeList args;
      parse_expr_list(args, Tok::RParen, true, false, &errors);
      // What looked like a call to `async` was the parameter list of an async arrow. The arrow
      // must follow on the same line.
      if (maybe_async_arrow && !optional && !can_insert_semicolon() && cur_.type == Tok::Arrow) {
        next();
        check_pattern_errors(&errors, false);
        // When both words occur the one that comes first is reported. A `yield` at 10 is stored as
        // 11, which gives the range 10 to 15, its five letters.
        if (yield_pos_ && (!await_pos_ || yield_pos_ < await_pos_))
          raise(yield_pos_ - 1, yield_pos_ + 4, "Yield expression cannot be a default value");
        if (await_pos_) raise(await_pos_ - 1, await_pos_ + 4, "Await expression cannot be a default value");
        if (await_ident_pos_) raise(await_ident_pos_ - 1, await_ident_pos_ + 4, "Cannot use `await` as an identifier inside an async function");
        yield_pos_ = old_yield;
        await_pos_ = old_await;
        await_ident_pos_ = old_await_ident;
        // The links counted so far do not surround the arrow body, so they are not charged to it.
        depth_ = saved_depth;
        return parse_arrow(start, args, true, for_init);
      }
      check_expression_errors(&errors);
      // An earlier occurrence outside the call takes precedence; otherwise the one in the
      // arguments is passed on, as an enclosing parameter list may still have to reject it.
      yield_pos_ = old_yield ? old_yield : yield_pos_;
      await_pos_ = old_await ? old_await : await_pos_;
      await_ident_pos_ = old_await_ident ? old_await_ident : await_ident_pos_;
      auto* node = make<CallExpression>(arena_, NodeKind::CallExpression);
      node->callee = base;
      node->arguments = args;
      node->optional = optional;
      node->span = span_from(start);
      element = node;
    } else if (cur_.type == Tok::Template) {
      // Holds for the rest of the chain too: both a?.`x` and a?.b`x` are refused.
      if (optional || optional_chained)
        raise(cur_.start, cur_.end, "Optional chaining cannot appear in the tag of tagged template expressions");
      auto* node = make<TaggedTemplateExpression>(arena_);
      node->tag = base;
      node->quasi = as<TemplateLiteral>(parse_template(true));
      node->span = span_from(start);
      element = node;
    }
    if (optional) optional_chained = true;
    // Nothing was added in this round, so the chain is complete.
    if (element == base) {
      depth_ = saved_depth;
      if (optional_chained) {
        auto* chain = make<ChainExpression>(arena_, span_from(start));
        chain->expression = element;
        return chain;
      }
      return element;
    }
    base = element;
    // Each link nests the tree one level deeper on the left, though this loop does not recurse.
    // Counting them like nesting bounds the depth for code that later walks the tree.
    if (++depth_ > kMaxNestingDepth) {
      depth_ = saved_depth;
      raise(cur_.start, cur_.end, "Nesting too deep: the expression chains more than " + std::to_string(kMaxNestingDepth) + " accesses or calls");
    }
  }
}

Node* Parser::parse_expr_atom(DestructuringErrors* errors, ForInit for_init) {
  std::uint32_t start = cur_.start;
  // Read before anything is consumed, because nested assignment expressions overwrite the stored
  // position.
  bool can_be_arrow = potential_arrow_at_ == static_cast<std::int64_t>(cur_.start);
  switch (cur_.type) {
    case Tok::Name:
      switch (cur_.keyword) {
        case Kw::Super: {
          if (!allow_super()) raise(cur_.start, cur_.end, "`super` keyword outside a method");
          next();
          // `super.x` needs a method, `super()` needs the constructor of a subclass, so the call
          // has a second test of its own.
          if (cur_.type == Tok::LParen && !allow_direct_super())
            raise(start, prev_end_, "`super()` call outside the constructor of a subclass");
          if (cur_.type != Tok::Dot && cur_.type != Tok::LBracket && cur_.type != Tok::LParen)
            unexpected("`.`, `[` or `(` after `super`");
          return make<Super>(arena_, span_from(start));
        }
        case Kw::This:
          next();
          return make<ThisExpression>(arena_, span_from(start));
        case Kw::Null:
        case Kw::True:
        case Kw::False: {
          auto* lit = make<LiteralWithRaw>(arena_);
          lit->set_literal_kind(cur_.keyword == Kw::Null ? LiteralKind::Null : LiteralKind::Boolean);
          // Kind, value and raw text come from cur_ and must be taken before next replaces it.
          lit->set_boolean_value(cur_.keyword == Kw::True);
          lit->set_raw(cur_.keyword == Kw::Null ? "null" : cur_.keyword == Kw::True ? "true" : "false");
          next();
          lit->span = span_from(start);
          return lit;
        }
        case Kw::Function:
          next();
          return parse_function(start, FunctionPlace::Expression, false, ForInit::No);
        case Kw::Class:
          return parse_class(start, false, false);
        case Kw::New:
          return parse_new();
        case Kw::Import:
          return parse_import_expression(start);
        default:
          break;
      }
      {
        // parse_ident moves on to the following token, so the escape flag has to be kept first. An
        // escaped `async` is just a name.
        bool contains_escape = cur_.escaped;
        Identifier* id = parse_ident(false);
        // With a line break between them, `async` is a name and the function starts a new
        // statement.
        if (!contains_escape && id->name == "async" && !can_insert_semicolon() && is_kw(Kw::Function)) {
          next();
          return parse_function(start, FunctionPlace::Expression, true, for_init);
        }
        if (can_be_arrow && !can_insert_semicolon()) {
          if (cur_.type == Tok::Arrow) {
            next();
            NodeList params;
            // A single bare name is a complete parameter list, so it is wrapped in a list of one
            // for parse_arrow.
            params.push_back(arena_, id);
            return parse_arrow(start, params, false, for_init);
          }
          // Covers `async x => x`. In a `for await` header `async of` is left alone, since `of`
          // there belongs to the loop and not to the parameters.
          if (id->name == "async" && cur_.type == Tok::Name && !is_reserved_word(cur_.keyword) && !contains_escape &&
              (!potential_arrow_in_for_await_ || !is_contextual(Kw::Of))) {
            Identifier* param = parse_ident(false);
            if (can_insert_semicolon() || cur_.type != Tok::Arrow) unexpected("`=>`");
            next();
            NodeList params;
            params.push_back(arena_, param);
            return parse_arrow(start, params, true, for_init);
          }
        }
        return id;
      }
    case Tok::Slash:
    case Tok::SlashAssign: {
      // The lexer reads a slash as division. An operand is due here, so the same characters are
      // read again as a regular expression. If that failure is kept back by lex_failed,
      // parse_literal meets end of input and raises it.
      if (!lexer_.rescan_regex(cur_)) lex_failed();
      [[fallthrough]];
    }
    case Tok::Regex:
    case Tok::Number:
    case Tok::String:
    case Tok::BigInt:
      return parse_literal();
    case Tok::LParen: {
      Node* expr = parse_paren_and_distinguish(can_be_arrow, for_init);
      if (errors) {
        // Noted, not reported, because the parentheses matter just when a pattern follows from it.
        // `(a)` may still be assigned to but not bound, while `({a})` may be neither, so it sets
        // both marks.
        if (errors->parenthesized_assign < 0 && !is_simple_assign_target(expr)) errors->parenthesized_assign = start;
        if (errors->parenthesized_bind < 0) errors->parenthesized_bind = start;
      }
      return expr;
    }
    case Tok::LBracket: {
      DepthGuard guard(*this);
      next();
      auto* node = make<ArrayExpression>(arena_);
      // The caller's record goes down to the elements, which lets `[{a = 1}] = x` pass once the
      // `=` is seen.
      parse_expr_list(node->elements, Tok::RBracket, true, true, errors);
      node->span = span_from(start);
      return node;
    }
    case Tok::LBrace:
      return parse_object(false, errors);
    case Tok::Template:
      return parse_template(false);
    case Tok::Lt:
      if (options_.jsx) {
        // The token after `<` is read by the tag rules from here on, so the plain next would be
        // wrong.
        next_jsx_tag();
        return parse_jsx_element(start, After::Normal);
      }
      break;
    default:
      break;
  }
  unexpected("an expression");
}

Node* Parser::parse_literal() {
  std::uint32_t start = cur_.start;
  auto* lit = make<LiteralWithRaw>(arena_);
  switch (cur_.type) {
    case Tok::String:
      lit->set_literal_kind(LiteralKind::String);
      lit->set_string_value(cur_.value);
      if (cur_.legacy_octal && strict_)
        recoverable(cur_.start, cur_.end, "Octal escape sequences are not allowed in strict mode");
      break;
    case Tok::Number:
      lit->set_literal_kind(LiteralKind::Number);
      lit->set_number_value(cur_.number);
      if (cur_.legacy_octal && strict_)
        recoverable(cur_.start, cur_.end, "Octal literals and decimals with leading zeros are not allowed in strict mode");
      break;
    case Tok::BigInt:
      lit->set_literal_kind(LiteralKind::BigInt);
      // The digits are kept as text, since a double could not hold every such number exactly.
      lit->set_string_value(cur_.value);
      break;
    case Tok::Regex:
      lit->set_literal_kind(LiteralKind::RegExp);
      lit->set_regex(arena_.make<RegexParts>(RegexParts{cur_.value, cur_.flags}));
      break;
    default:
      unexpected("a literal");
  }
  // Taken from the source while cur_ still points at the literal; after next the positions are
  // those of the following token.
  lit->set_raw(slice(cur_.start, cur_.end));
  next();
  lit->span = span_from(start);
  return lit;
}

// Reads a parenthesised list without knowing whether it holds an expression or arrow parameters,
// and decides at the token after `)`. Empty lists, trailing commas and rest elements are accepted
// on the way and rejected afterwards if no `=>` follows.
Node* Parser::parse_paren_and_distinguish(bool can_be_arrow, ForInit for_init) {
  DepthGuard guard(*this);
  std::uint32_t start = cur_.start;
  next();
  std::uint32_t inner_start = cur_.start;
  NodeList list;
  bool first = true, last_is_comma = false;
  DestructuringErrors errors;
  std::uint32_t old_yield = yield_pos_, old_await = await_pos_;
  yield_pos_ = await_pos_ = 0;
  std::int64_t spread_start = -1;
  std::uint32_t last_comma = 0;
  while (cur_.type != Tok::RParen) {
    if (first) {
      first = false;
    } else {
      last_comma = cur_.start;
      expect(Tok::Comma, "`,` or `)`");
    }
    if (cur_.type == Tok::RParen && !first) {
      // `(a, b,)` is fine as parameters but not as an expression, so the comma's place is kept for
      // the later error.
      last_is_comma = true;
      break;
    }
    if (cur_.type == Tok::Ellipsis) {
      spread_start = cur_.start;
      // `...` can occur here solely in parameters, so the element is read as a binding at once. It
      // must be the last, hence the break.
      list.push_back(arena_, parse_rest_binding());
      if (cur_.type == Tok::Comma) recoverable(cur_.start, cur_.end, "Comma is not permitted after the rest element");
      break;
    }
    list.push_back(arena_, parse_maybe_assign(ForInit::No, &errors));
  }
  // Taken before `)` is consumed, so that a sequence node covers its operands without the
  // parentheses.
  std::uint32_t inner_end = prev_end_;
  expect(Tok::RParen, "`)`");
  if (can_be_arrow && !can_insert_semicolon() && cur_.type == Tok::Arrow) {
    next();
    check_pattern_errors(&errors, false);
    if (yield_pos_ && (!await_pos_ || yield_pos_ < await_pos_))
      raise(yield_pos_ - 1, yield_pos_ + 4, "Yield expression cannot be a default value");
    if (await_pos_) raise(await_pos_ - 1, await_pos_ + 4, "Await expression cannot be a default value");
    // The parameters held neither word, so the state from outside is put back before the body is
    // read.
    yield_pos_ = old_yield;
    await_pos_ = old_await;
    return parse_arrow(start, list, false, for_init);
  }
  // From here on this is an expression, and the three forms that were allowed for parameters are
  // refused in turn.
  if (list.empty()) raise(prev_end_ - 1, prev_end_, "Unexpected token `)`, expected an expression");
  if (last_is_comma) raise(last_comma, last_comma + 1, "Unexpected trailing comma, expected an expression");
  if (spread_start >= 0) raise(static_cast<std::uint32_t>(spread_start), static_cast<std::uint32_t>(spread_start) + 3, "Unexpected token `...`, expected an expression");
  // Shorthand defaults could have been legal until now: `({a = 1}) => a` has already returned
  // above.
  check_expression_errors(&errors);
  yield_pos_ = old_yield ? old_yield : yield_pos_;
  await_pos_ = old_await ? old_await : await_pos_;
  Node* val;
  if (list.size() > 1) {
    auto* seq = make<SequenceExpression>(arena_, span(inner_start, inner_end));
    seq->expressions = list;
    val = seq;
  } else {
    val = list[0];
  }
  if (options_.preserve_parens) {
    // The extra node keeps the parentheses visible, starting at `(`. Without the option they leave
    // no trace, and the inner node keeps its own start.
    auto* par = make<ParenthesizedExpression>(arena_, span_from(start));
    par->expression = val;
    return par;
  }
  return val;
}

// Handles both `new.target` and constructor calls. For the latter the callee is read without
// calls, so the first `(` belongs to `new`.
Node* Parser::parse_new() {
  DepthGuard guard(*this);
  std::uint32_t start = cur_.start;
  if (cur_.escaped) recoverable(cur_.start, cur_.end, "Escape sequence in keyword `new`");
  next();
  if (cur_.type == Tok::Dot) {
    auto* meta = make<Identifier>(arena_, span_from(start));
    meta->name = "new";
    next();
    // Saved now, because reading the property name replaces the token.
    bool escaped = cur_.escaped;
    if (cur_.type != Tok::Name) unexpected("`target`");
    Identifier* prop = parse_ident(true);
    if (prop->name != "target") recoverable(start_of(prop), end_of(prop), "The only valid meta property for new is `new.target`");
    if (escaped) recoverable(start, prev_end_, "`new.target` must not contain escaped characters");
    if (!allow_new_target()) recoverable(start, prev_end_, "`new.target` can only be used in functions and class static blocks");
    auto* node = make<MetaProperty>(arena_, span_from(start));
    node->meta = meta;
    node->property = prop;
    return node;
  }
  std::uint32_t callee_start = cur_.start;
  // import(...) is a call, not a constructor (import.meta is fine).
  if (is_kw(Kw::Import) && peek().type == Tok::LParen) raise(cur_.start, cur_.end, "Cannot use `new` with `import()`");
  // `new a.b(c)` gives callee `a.b` and argument `c`. In `new a()()` the second pair is picked up
  // later, by the subscripts read after this method returns.
  Node* callee = parse_subscripts(parse_expr_atom(nullptr, ForInit::No), callee_start, true, ForInit::No);
  if (callee->kind == NodeKind::Super) raise(start_of(callee), end_of(callee), "Invalid use of `super`: `new super()` is not allowed");
  auto* node = make<CallExpression>(arena_, NodeKind::NewExpression);
  node->callee = callee;
  // Arguments may be left out: `new A` gives an empty list. Passing null makes each argument check
  // its own errors.
  if (eat(Tok::LParen)) parse_expr_list(node->arguments, Tok::RParen, true, false, nullptr);
  node->span = span_from(start);
  return node;
}

Node* Parser::parse_import_expression(std::uint32_t start) {
  if (cur_.escaped) recoverable(cur_.start, cur_.end, "Escape sequence in keyword `import`");
  next();
  if (cur_.type == Tok::LParen) {
    next();
    auto* node = make<ImportExpression>(arena_);
    node->source = parse_maybe_assign();
    if (!eat(Tok::RParen)) {
      std::uint32_t err = cur_.start;
      // `import(a,)` is reported and accepted. In `import(a, b)` the comma is consumed as well,
      // and the error then points at `b`.
      if (eat(Tok::Comma) && eat(Tok::RParen)) recoverable(err, err + 1, "Trailing comma is not allowed in import()");
      else unexpected("`)`");
    }
    node->span = span_from(start);
    return node;
  }
  if (cur_.type == Tok::Dot) {
    auto* meta = make<Identifier>(arena_, span_from(start));
    meta->name = "import";
    next();
    bool escaped = cur_.escaped;
    if (cur_.type != Tok::Name) unexpected("`meta`");
    Identifier* prop = parse_ident(true);
    if (prop->name != "meta") recoverable(start_of(prop), end_of(prop), "The only valid meta property for import is `import.meta`");
    if (escaped) recoverable(start, prev_end_, "`import.meta` must not contain escaped characters");
    if (!in_module_ || options_.goal == Goal::Expression) {
      if (!in_module_) recoverable(start, prev_end_, "Cannot use `import.meta` outside a module");
    }
    auto* node = make<MetaProperty>(arena_, span_from(start));
    node->meta = meta;
    node->property = prop;
    return node;
  }
  unexpected("`(` or `.` after `import`");
}

// Alternates text chunks and substitutions until the chunk marked tail, so there is one quasi more
// than there are expressions. The tagged flag relaxes the rule on escapes.
Node* Parser::parse_template(bool tagged) {
  DepthGuard guard(*this);
  std::uint32_t start = cur_.start;
  auto* node = make<TemplateLiteral>(arena_);
  while (true) {
    // Also reached when rescan_template failed and the error was kept back: cur_ is then end of
    // input, and unexpected raises the stored error.
    if (cur_.type != Tok::Template) unexpected("a template continuation");
    if (cur_.invalid_escape && !tagged) {
      // The lexer kept the first bad escape's place and message.
      raise(lexer_.error());
    }
    // The token includes its delimiters: one character in front, and behind it either a backtick
    // or the two characters that open a substitution. A first chunk `a` before a substitution is
    // the token 0 to 4 and the text 1 to 2.
    auto* elem = make<TemplateElement>(arena_, span(cur_.start + 1, cur_.end - (cur_.tail ? 1 : 2)));
    elem->raw = cur_.raw;
    // A tagged template may contain an invalid escape. Its cooked value is then left unset while
    // raw still holds the text.
    if (!cur_.invalid_escape) elem->cooked = cur_.value;
    elem->tail = cur_.tail;
    node->quasis.push_back(arena_, elem);
    if (cur_.tail) break;
    next();
    node->expressions.push_back(arena_, parse_expression());
    if (cur_.type != Tok::RBrace) unexpected("`}` to close the template substitution");
    // The closing brace is not consumed with next. The lexer starts again from it in template
    // mode, otherwise the following text would be split into ordinary tokens.
    if (!lexer_.rescan_template(cur_)) lex_failed();
  }
  next();
  node->span = span_from(start);
  return node;
}

// Reads arguments or array elements up to and including the closing token. With errors given,
// problems that matter only for patterns are noted there for the caller.
void Parser::parse_expr_list(NodeList& list, Tok close, bool allow_trailing_comma, bool allow_empty,
                             DestructuringErrors* errors) {
  bool first = true;
  while (!eat(close)) {
    if (!first) {
      expect(Tok::Comma, close == Tok::RParen ? "`,` or `)`" : "`,` or `]`");
      if (allow_trailing_comma && eat(close)) break;
    }
    first = false;
    if (allow_empty && cur_.type == Tok::Comma) {
      // A hole, as in `[a,,b]`. The comma stays for the next round, so two commas in a row add one
      // null.
      list.push_back(arena_, nullptr);
      continue;
    }
    if (cur_.type == Tok::Ellipsis) {
      list.push_back(arena_, parse_spread(errors));
      // `[...a, b]` is a valid array but not a valid pattern, so the comma is noted and reported
      // just if the list is converted. The first such place is kept.
      if (errors && cur_.type == Tok::Comma && errors->trailing_comma < 0) errors->trailing_comma = cur_.start;
      continue;
    }
    list.push_back(arena_, parse_maybe_assign(ForInit::No, errors));
  }
}

Node* Parser::parse_spread(DestructuringErrors* errors) {
  std::uint32_t start = cur_.start;
  next();
  auto* node = make<SpreadElement>(arena_);
  node->argument = parse_maybe_assign(ForInit::No, errors);
  node->span = span_from(start);
  return node;
}

// Reads literals and binding patterns, which share a struct and differ in kind. For a pattern
// errors goes unused, since nothing is left to be decided later.
Node* Parser::parse_object(bool is_pattern, DestructuringErrors* errors) {
  DepthGuard guard(*this);
  std::uint32_t start = cur_.start;
  next();
  auto* node = make<ObjectExpression>(arena_, is_pattern ? NodeKind::ObjectPattern : NodeKind::ObjectExpression);
  bool first = true, saw_proto = false;
  while (!eat(Tok::RBrace)) {
    if (!first) {
      expect(Tok::Comma, "`,` or `}`");
      if (eat(Tok::RBrace)) break;
    }
    first = false;
    Node* prop = parse_property(is_pattern, errors);
    if (!is_pattern && prop->kind == NodeKind::Property) {
      auto* p = as<Property>(prop);
      // Just the `key: value` form sets the prototype. Computed keys, methods, accessors and
      // shorthand do not, so they may repeat the name.
      if (!p->computed && !p->method && !p->shorthand && p->property_kind == PropertyKind::Init) {
        bool is_proto = (p->key->kind == NodeKind::Identifier && as<Identifier>(p->key)->name == "__proto__") ||
                        (p->key->kind == NodeKind::Literal && as<Literal>(p->key)->literal_kind() == LiteralKind::String &&
                         as<Literal>(p->key)->string_value() == "__proto__");
        if (is_proto) {
          if (saw_proto) {
            if (errors) {
              // Two such keys are allowed in `({__proto__: a, __proto__: b} = c)`, so the verdict
              // waits until it is clear which form this is.
              if (errors->double_proto < 0) errors->double_proto = start_of(p->key);
            } else {
              recoverable(start_of(p->key), end_of(p->key), "Redefinition of __proto__ property");
            }
          }
          saw_proto = true;
        }
      }
    }
    node->properties.push_back(arena_, prop);
  }
  node->span = span_from(start);
  return node;
}

// Stores the key in prop and returns it. It may be called twice on one property, when a first word
// proves to be a modifier; the second call replaces both the key and the computed flag.
Node* Parser::parse_property_name(Property* prop) {
  if (cur_.type == Tok::LBracket) {
    next();
    prop->computed = true;
    prop->key = parse_maybe_assign();
    expect(Tok::RBracket, "`]`");
    return prop->key;
  }
  prop->computed = false;
  if (cur_.type == Tok::Number || cur_.type == Tok::String || cur_.type == Tok::BigInt) {
    prop->key = parse_literal();
  } else if (cur_.type == Tok::Name) {
    prop->key = parse_ident(true);
  } else {
    unexpected("a property name");
  }
  return prop->key;
}

Node* Parser::parse_property(bool is_pattern, DestructuringErrors* errors) {
  std::uint32_t start = cur_.start;
  if (cur_.type == Tok::Ellipsis) {
    next();
    if (is_pattern) {
      auto* rest = make<SpreadElement>(arena_, NodeKind::RestElement);
      // In a binding pattern the rest of an object can go into a plain name alone, so nested
      // patterns are not tried.
      rest->argument = parse_ident(false);
      if (cur_.type == Tok::Comma) recoverable(cur_.start, cur_.end, "Comma is not permitted after the rest element");
      rest->span = span_from(start);
      return rest;
    }
    auto* spread = make<SpreadElement>(arena_);
    spread->argument = parse_maybe_assign(ForInit::No, errors);
    if (cur_.type == Tok::Comma && errors && errors->trailing_comma < 0) errors->trailing_comma = cur_.start;
    spread->span = span_from(start);
    return spread;
  }
  auto* prop = make<Property>(arena_);
  bool is_generator = false, is_async = false;
  if (!is_pattern) is_generator = eat(Tok::Star);
  bool contains_escape = cur_.escaped;
  parse_property_name(prop);
  auto key_is_name = [&](std::string_view n) {
    return !prop->computed && prop->key->kind == NodeKind::Identifier && as<Identifier>(prop->key)->name == n;
  };
  // `async` was read as a key first and becomes a modifier when another key or `*` follows on the
  // same line. `{async: 1}`, `{async}` and `{async() {}}` keep it as the key.
  if (!is_pattern && !contains_escape && !is_generator && key_is_name("async") && !cur_.newline_before &&
      (cur_.type == Tok::Name || cur_.type == Tok::Number || cur_.type == Tok::String || cur_.type == Tok::BigInt ||
       cur_.type == Tok::LBracket || cur_.type == Tok::Star)) {
    is_async = true;
    is_generator = eat(Tok::Star);
    contains_escape = cur_.escaped;
    parse_property_name(prop);
  }
  // After `*` or `async` a method has to follow, so `{*a: 1}` stops here.
  if ((is_generator || is_async) && cur_.type == Tok::Colon) unexpected("`(`");
  if (eat(Tok::Colon)) {
    if (is_pattern) {
      std::uint32_t vstart = cur_.start;
      prop->value = parse_maybe_default(vstart, parse_binding_atom());
    } else {
      prop->value = parse_maybe_assign(ForInit::No, errors);
    }
    prop->property_kind = PropertyKind::Init;
  } else if (cur_.type == Tok::LParen) {
    if (is_pattern) unexpected("`:` or `,`");
    prop->property_kind = PropertyKind::Init;
    prop->method = true;
    prop->value = parse_method(cur_.start, is_generator, is_async, false);
  } else if (!is_pattern && !contains_escape && (key_is_name("get") || key_is_name("set")) &&
             cur_.type != Tok::Comma && cur_.type != Tok::RBrace && cur_.type != Tok::Assign) {
    // Reached when `get` or `set` is followed by another key. `{get: 1}` and `{get() {}}` were
    // handled above, and `{get}`, `{get, a}` and `{get = 1}` go on to the shorthand branch.
    if (is_generator || is_async) unexpected("`(`");
    bool is_get = key_is_name("get");
    prop->property_kind = is_get ? PropertyKind::Get : PropertyKind::Set;
    // Replaces the word `get` or `set`, held as the key until now, by the real name. That is why
    // is_get is worked out first.
    parse_property_name(prop);
    if (cur_.type != Tok::LParen) unexpected("`(`");
    auto* fn = parse_method(cur_.start, false, false, false);
    prop->value = fn;
    std::size_t want = is_get ? 0 : 1;
    if (fn->params.size() != want) {
      recoverable(start_of(fn), end_of(fn), is_get ? "A getter should have no parameters" : "A setter should have exactly one parameter");
    } else if (!is_get && fn->params[0]->kind == NodeKind::RestElement) {
      recoverable(start_of(fn->params[0]), end_of(fn->params[0]), "A setter cannot use a rest parameter");
    }
  } else if (!prop->computed && prop->key->kind == NodeKind::Identifier) {
    if (is_generator || is_async) unexpected("`(`");
    auto* key = as<Identifier>(prop->key);
    Kw kw = keyword_of(key->name);
    // The key was read liberally, so a word like `if` got through. As a shorthand it is also a
    // variable reference, and there it is refused. `enum` is left to check_unreserved, which
    // reports it as recoverable.
    if (is_reserved_word(kw) && !(kw == Kw::Enum))
      raise(start_of(key), end_of(key), "Unexpected keyword `" + std::string(key->name) + "`");
    check_unreserved(key->name, kw, start_of(key), end_of(key));
    if (key->name == "await" && !await_ident_pos_) await_ident_pos_ = start + 1;
    prop->property_kind = PropertyKind::Init;
    // Key and value are separate nodes, so wrapping the value in a default or checking it as a
    // target does not touch the key.
    auto* copy = make<Identifier>(arena_, key->span);
    copy->name = key->name;
    if (is_pattern) {
      prop->value = parse_maybe_default(start, copy);
    } else if (cur_.type == Tok::Assign && errors) {
      // `{a = 1}` is valid just as a pattern. The place of `=` is noted, and parse_maybe_assign
      // clears it when the object proves to be a target. Without a record the `=` is left unread
      // and the object's own comma check rejects it.
      if (errors->shorthand_assign < 0) errors->shorthand_assign = cur_.start;
      prop->value = parse_maybe_default(start, copy);
    } else {
      prop->value = copy;
    }
    prop->shorthand = true;
  } else {
    unexpected("`:`");
  }
  prop->span = span_from(start);
  return prop;
}

// Builds the function from parameters that were read as expressions, after the caller has consumed
// `=>`. The parameter list is turned into patterns here, then the body is parsed.
Node* Parser::parse_arrow(std::uint32_t start, NodeList& params, bool is_async, ForInit for_init) {
  DepthGuard guard(*this);
  std::uint32_t old_yield = yield_pos_, old_await = await_pos_, old_await_ident = await_ident_pos_;
  // Opened before the conversion, because to_assignable asks in_async, and the answer must be that
  // of this arrow. Otherwise `async (await) => 1` would be judged by the scope around it.
  enter_scope(function_flags(is_async, false) | kScopeArrow);
  auto* node = make<Function>(arena_, NodeKind::ArrowFunctionExpression);
  node->async = is_async;
  yield_pos_ = await_pos_ = await_ident_pos_ = 0;
  to_assignable_list(params, true);
  // Set after the conversion, which can put new nodes in the list, such as the one made for a
  // default value.
  node->params = params;
  parse_function_body(node, true, false, for_init);
  // Words inside the arrow's body say nothing about the text around it, so the outer marks come
  // back unchanged.
  yield_pos_ = old_yield;
  await_pos_ = old_await;
  await_ident_pos_ = old_await_ident;
  node->span = span_from(start);
  return node;
}

Node* Parser::parse_yield(ForInit for_init) {
  // Keeps the first occurrence, plus one so that 0 stays free for "none". The code for arrow
  // parameters uses it to refuse `yield` in a default.
  if (!yield_pos_) yield_pos_ = cur_.start + 1;
  std::uint32_t start = cur_.start;
  next();
  auto* node = make<YieldExpression>(arena_);
  // The operand is optional and must begin on the same line. A line break before `*` ends the
  // expression too, while `yield )` and `yield ]` stop because those tokens start nothing.
  if (cur_.type == Tok::Semi || can_insert_semicolon() || (cur_.type != Tok::Star && !starts_expression(cur_))) {
    node->delegate = false;
  } else {
    node->delegate = eat(Tok::Star);
    node->argument = parse_maybe_assign(for_init);
  }
  node->span = span_from(start);
  return node;
}

Node* Parser::parse_await(ForInit for_init) {
  DepthGuard guard(*this);
  if (!await_pos_) await_pos_ = cur_.start + 1;
  std::uint32_t start = cur_.start;
  next();
  auto* node = make<AwaitExpression>(arena_);
  // Passing saw_unary makes `await a ** b` an error, just as with the other prefix operators.
  node->argument = parse_maybe_unary(nullptr, true, false, for_init);
  node->span = span_from(start);
  return node;
}

void Parser::check_unreserved(std::string_view name, Kw kw, std::uint32_t start, std::uint32_t end) {
  // Most names are none of the words with rules; skip the scope walks for them.
  if (kw == Kw::None) return;
  if (in_generator() && name == "yield") recoverable(start, end, "Cannot use `yield` as an identifier inside a generator");
  if (in_async() && name == "await") recoverable(start, end, "Cannot use `await` as an identifier inside an async function");
  // Uses the `this` scope, so an arrow inside the initializer falls under the same rule, while an
  // ordinary function there has its own `arguments`.
  if ((current_this_scope().flags & kScopeClassFieldInit) && name == "arguments")
    recoverable(start, end, "Cannot use `arguments` in a class field initializer");
  if (in_class_static_block() && (name == "arguments" || name == "await"))
    raise(start, end, "Cannot use `" + std::string(name) + "` in a class static initialization block");
  if (is_reserved_word(kw) && kw != Kw::Enum) raise(start, end, "Unexpected keyword `" + std::string(name) + "`");
  // These words are reserved by context: `enum` everywhere, `await` in modules and a further set
  // in strict code. They are recoverable, unlike the reserved words raised above.
  bool reserved = kw == Kw::Enum || (in_module_ && kw == Kw::Await) || (strict_ && is_strict_reserved(kw));
  if (reserved) {
    // In a module outside async code `await` as a name yields two messages, this hint and the
    // general one after it.
    if (!in_async() && kw == Kw::Await) recoverable(start, end, "Cannot use keyword `await` outside an async function");
    recoverable(start, end, "The keyword `" + std::string(name) + "` is reserved");
  }
}

// Reads a name. liberal is for places such as after a dot or in a key, where every word is
// allowed; otherwise reserved words are refused and a use of `await` is noted for the arrow
// checks.
Identifier* Parser::parse_ident(bool liberal) {
  if (cur_.type != Tok::Name) unexpected("a name");
  std::uint32_t start = cur_.start;
  auto* id = make<Identifier>(arena_);
  id->name = cur_.value;
  Kw kw = cur_.keyword;
  if (!liberal && cur_.escaped && is_reserved_word(kw))
    raise(cur_.start, cur_.end, "Escape sequence in keyword `" + std::string(cur_.value) + "`");
  // next checks the token it leaves behind for escaped keywords. The flag turns that off for this
  // one step, since an escaped keyword is a legal property name.
  liberal_next_ = liberal;
  next();
  liberal_next_ = false;
  id->span = span_from(start);
  if (!liberal) {
    // Done after next, so prev_end_ is the end of the name; the keyword was saved earlier because
    // cur_ has moved on.
    check_unreserved(id->name, kw, start, prev_end_);
    if (id->name == "await" && !await_ident_pos_) await_ident_pos_ = start + 1;
  }
  return id;
}

Node* Parser::parse_private_ident() {
  if (cur_.type != Tok::PrivateName) unexpected("a private name");
  std::uint32_t start = cur_.start;
  auto* id = make<PrivateIdentifier>(arena_);
  id->name = cur_.value;
  next();
  id->span = span_from(start);
  // Outside a class nothing can declare the name later, so it is reported at once. Inside one the
  // use is queued, and exit_class_body settles it.
  if (private_names_.empty())
    recoverable(start, prev_end_, "Private field `#" + std::string(id->name) + "` must be declared in an enclosing class");
  else
    private_names_.back().used.emplace_back(id->name, start);
  return id;
}

}  // namespace vellum::ecmascript
