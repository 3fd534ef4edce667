// Expressions and patterns.
#include <cmath>

#include "printer_impl.h"
#include "printer_literals.h"

namespace vellum::ecmascript::printer_detail {
namespace {

bool is_binary_like(const Node* node) {
  return node->kind == NodeKind::BinaryExpression || node->kind == NodeKind::LogicalExpression;
}

// ChainExpression is left out on purpose of the loop: as the object of a member access it becomes
// the leftmost operand, where needs_parens wraps it and so ends the optional chain.
bool is_postfix_link(const Node* node) {
  return node->kind == NodeKind::MemberExpression || node->kind == NodeKind::CallExpression ||
         node->kind == NodeKind::TaggedTemplateExpression;
}

bool is_logical(const Node* node, LogicalOperator op) {
  return node->kind == NodeKind::LogicalExpression && as<LogicalExpression>(node)->op == op;
}

bool is_or_and(const Node* node) { return is_logical(node, LogicalOperator::Or) || is_logical(node, LogicalOperator::And); }

// The left operand of ** may not be a unary expression: `-a ** b` is an error.
bool is_unary_like(const Node* node) {
  // A prefix update is not listed because the grammar accepts `++a ** b`.
  if (node->kind == NodeKind::UnaryExpression || node->kind == NodeKind::AwaitExpression) return true;
  if (node->kind == NodeKind::Literal) {
    const auto* literal = as<Literal>(node);
    // A negative value without raw text prints with a leading minus, so it needs the same care as
    // a negation: `(-2) ** 2`.
    return literal->literal_kind() == LiteralKind::Number && !literal->raw() && std::signbit(literal->number_value());
  }
  return false;
}

// The node must be binary or logical, since whatever is not binary is read as logical.
std::string_view operator_of(const Node* node) {
  if (node->kind == NodeKind::BinaryExpression) return operator_text(as<BinaryExpression>(node)->op);
  return operator_text(as<LogicalExpression>(node)->op);
}

}  // namespace

// Every nested expression comes through here, so this is where depth is counted and places are
// marked. When the depth limit is hit the node prints nothing and the callers carry on, which
// leaves a gap in the text; only the printer's depth flag tells of it.
void Printer::expression(const Node* node, Level level, unsigned flags) {
  DepthScope depth(*this);
  if (!depth.ok) return;
  mark(node);
  // Both chains do their own parenthesis checks for each link, so they branch off before
  // needs_parens is asked here.
  if (is_binary_like(node)) {
    binary_chain(node, level, flags);
    return;
  }
  if (is_postfix_link(node)) {
    postfix_chain(node, level, flags);
    return;
  }
  bool wrap = needs_parens(node, level, flags);
  if (wrap) {
    out_.push_back('(');
    // Inside the new parentheses the outer context no longer applies: a sequence needs no second
    // pair and `in` is allowed again.
    level = Level::Lowest;
    flags = kNoFlags;
  }
  // kDotObject concerns only the node directly before the dot, and needs_parens has already used
  // it, so it must not reach the children.
  expression_body(node, level, flags & ~unsigned(kDotObject));
  if (wrap) out_.push_back(')');
}

// Prints a left-nested run of binary and logical operators in a loop: all
// opening parentheses first, then the leftmost operand, then each operator
// with its right operand from the innermost outwards.
void Printer::binary_chain(const Node* node, Level level, unsigned flags) {
  // chain_ is one stack shared by all nested chains. Each call works above its own base and cuts
  // the stack back to it at the end, so a chain inside an operand leaves the outer frames
  // untouched. Walking the left side in a loop also keeps a long `a + b + c + ...` from using up
  // depth with every operator.
  const std::size_t base = chain_.size();
  const Node* current = node;
  const Node* leftmost = nullptr;
  Level leftmost_level = Level::Lowest;
  for (;;) {
    // The links are checked from the outside in, before any text of this chain is written, so all
    // of them see the same output offset.
    bool wrap = needs_parens(current, level, flags);
    // Parentheses lift the ban on `in` for everything inside them; otherwise it passes on to both
    // operands.
    flags = wrap ? kNoFlags : (flags & kForbidIn);
    const Node* left;
    const Node* right;
    Level own;
    if (current->kind == NodeKind::BinaryExpression) {
      const auto* e = as<BinaryExpression>(current);
      left = e->left;
      right = e->right;
      own = level_of(e->op);
    } else {
      const auto* e = as<LogicalExpression>(current);
      left = e->left;
      right = e->right;
      own = level_of(e->op);
    }
    // An equal operator on the left stays bare, so `a - b - c` keeps its form, while a right
    // operand of the same level is wrapped: `a - (b - c)`.
    Level left_level = below(own);
    Level right_level = own;  // left-associative: an equal right operand needs parentheses
    if (current->kind == NodeKind::BinaryExpression && as<BinaryExpression>(current)->op == BinaryOperator::Exponent) {
      // Exponentiation groups to the right, so the levels are swapped: `a ** b ** c` stays bare
      // and a power on the left becomes `(a ** b) ** c`. A unary base gets a level high enough to
      // force its parentheses.
      left_level = is_unary_like(left) ? Level::Call : own;
      right_level = below(own);
    } else if (is_logical(current, LogicalOperator::Nullish)) {
      // ?? does not mix with || or && without parentheses.
      if (is_or_and(left)) left_level = Level::Prefix;
      if (is_or_and(right)) right_level = Level::Prefix;
    } else if (current->kind == NodeKind::LogicalExpression) {
      if (is_logical(left, LogicalOperator::Nullish)) left_level = Level::Prefix;
      if (is_logical(right, LogicalOperator::Nullish)) right_level = Level::Prefix;
    }
    chain_.push_back({current, right_level, flags, wrap});
    if (is_binary_like(left)) {
      current = left;
      level = left_level;
      continue;
    }
    leftmost = left;
    leftmost_level = left_level;
    break;
  }
  const std::size_t top = chain_.size();
  // For `(a + b) * c` the frames are `*` without and `+` with a wrap. One parenthesis is written,
  // then `a`, then ` + b` and its closing parenthesis, and last ` * c`.
  for (std::size_t i = base; i < top; ++i) {
    if (chain_[i].wrap) out_.push_back('(');
  }
  // The leftmost operand belongs to the innermost frame, so it takes that frame's flags.
  expression(leftmost, leftmost_level, chain_[top - 1].right_flags);
  for (std::size_t i = top; i-- > base;) {
    // The frame is copied because printing the right operand can push onto chain_ and move its
    // storage, which would leave a reference dangling.
    ChainFrame frame = chain_[i];
    const Node* right = frame.node->kind == NodeKind::BinaryExpression ? as<BinaryExpression>(frame.node)->right
                                                                       : as<LogicalExpression>(frame.node)->right;
    out_.push_back(' ');
    out_.append(operator_of(frame.node));
    out_.push_back(' ');
    expression(right, frame.right_level, frame.right_flags);
    if (frame.wrap) out_.push_back(')');
  }
  chain_.resize(base);
}

// Prints a left-nested run of member accesses, calls and tagged templates in
// a loop, like binary_chain.
void Printer::postfix_chain(const Node* node, Level level, unsigned flags) {
  const std::size_t base = chain_.size();
  const Node* current = node;
  const Node* leftmost = nullptr;
  unsigned leftmost_flags = kNoFlags;
  for (;;) {
    bool wrap = needs_parens(current, level, flags);
    // The ban on calls has to travel down to the leftmost operand. In `new (f()).x()` the member
    // access itself needs no parentheses, but the call under it does, or `new` would take the
    // arguments of `f` as its own.
    unsigned inner = wrap ? kNoFlags : (flags & (kForbidIn | kForbidCall));
    chain_.push_back({current, Level::Lowest, kNoFlags, wrap});
    const Node* next;
    switch (current->kind) {
      case NodeKind::MemberExpression: {
        const auto* e = as<MemberExpression>(current);
        next = e->object;
        // Only a plain dot can be taken for a decimal point: `1.x` is an error, whereas `1[x]` and
        // `1?.x` read correctly. A further link in between drops the flag again through the mask
        // above.
        if (!e->computed && !e->optional) inner |= kDotObject;
        break;
      }
      case NodeKind::CallExpression: next = as<CallExpression>(current)->callee; break;
      default: next = as<TaggedTemplateExpression>(current)->tag; break;
    }
    if (is_postfix_link(next)) {
      current = next;
      // From here on each link is the object, callee or tag of the one outside it, so it has to
      // bind at least as tightly as a postfix expression.
      level = Level::Postfix;
      flags = inner;
      continue;
    }
    leftmost = next;
    leftmost_flags = inner;
    break;
  }
  const std::size_t top = chain_.size();
  for (std::size_t i = base; i < top; ++i) {
    if (chain_[i].wrap) out_.push_back('(');
  }
  expression(leftmost, Level::Postfix, leftmost_flags);
  for (std::size_t i = top; i-- > base;) {
    // Copied for the same reason as in binary_chain: arguments and computed keys may grow chain_.
    ChainFrame frame = chain_[i];
    switch (frame.node->kind) {
      case NodeKind::MemberExpression: {
        const auto* e = as<MemberExpression>(frame.node);
        // The optional mark replaces the dot but comes in addition to a bracket, giving `a?.b` and
        // `a?.[b]`; calls likewise become `a?.(b)`.
        if (e->optional) out_.append("?.");
        if (e->computed) {
          out_.push_back('[');
          expression(e->property, Level::Lowest, kNoFlags);
          out_.push_back(']');
        } else {
          if (!e->optional) out_.push_back('.');
          if (e->property->kind == NodeKind::PrivateIdentifier) {
            out_.push_back('#');
            out_.append(as<PrivateIdentifier>(e->property)->name);
          } else if (e->property->kind == NodeKind::Identifier) {
            out_.append(as<Identifier>(e->property)->name);
          }
        }
        break;
      }
      case NodeKind::CallExpression: {
        const auto* e = as<CallExpression>(frame.node);
        if (e->optional) out_.append("?.");
        arguments(e->arguments);
        break;
      }
      default: template_literal(as<TaggedTemplateExpression>(frame.node)->quasi); break;
    }
    if (frame.wrap) out_.push_back(')');
  }
  chain_.resize(base);
}

void Printer::arguments(const NodeList& args) {
  out_.push_back('(');
  bool first = true;
  for (const Node* arg : args) {
    if (!first) out_.append(", ");
    first = false;
    expression(arg, Level::Comma, kNoFlags);
  }
  out_.push_back(')');
}

void Printer::array(const ArrayExpression* node) {
  out_.push_back('[');
  const std::size_t n = node->elements.size();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) out_.append(", ");
    // A null element is a hole and prints nothing between its commas.
    if (node->elements[i]) expression(node->elements[i], Level::Comma, kNoFlags);
  }
  // A trailing hole needs its own comma: [a, ,] has two elements.
  if (n > 0 && !node->elements[n - 1]) out_.push_back(',');
  out_.push_back(']');
}

void Printer::object(const ObjectExpression* node) {
  if (node->properties.empty()) {
    out_.append("{}");
    return;
  }
  out_.append("{ ");
  bool first = true;
  for (const Node* item : node->properties) {
    if (!first) out_.append(", ");
    first = false;
    if (item->kind == NodeKind::Property) {
      property(as<Property>(item));
    } else {
      // Spread and rest elements have no key, so they go through expression.
      expression(item, Level::Comma, kNoFlags);
    }
  }
  out_.append(" }");
}

void Printer::property(const Property* node) {
  const bool accessor = node->property_kind != PropertyKind::Init;
  // Accessors and methods store their function as the value, and only its parameters and body are
  // printed after the key. Without a function value the property falls through to the `key: value`
  // form.
  if ((accessor || node->method) && node->value && node->value->kind == NodeKind::FunctionExpression) {
    const auto* value = as<Function>(node->value);
    if (node->property_kind == PropertyKind::Get) out_.append("get ");
    if (node->property_kind == PropertyKind::Set) out_.append("set ");
    if (value->async) out_.append("async ");
    if (value->generator) out_.push_back('*');
    property_key(node->key, node->computed);
    parameters(value->params);
    out_.push_back(' ');
    block(as<BlockStatement>(value->body));
    return;
  }
  // The shorthand flag is not enough, because the value may since have a different name. With key
  // `a`, a value `a` prints `a`, a default prints `a = 1`, and a value `b` falls through to `a:
  // b`.
  if (node->shorthand && !node->computed && node->key->kind == NodeKind::Identifier && node->value) {
    // Written once when the value is that same name (or a pattern default of it).
    const Node* bound = node->value;
    if (bound->kind == NodeKind::AssignmentPattern) bound = as<AssignmentPattern>(bound)->left;
    if (bound->kind == NodeKind::Identifier && as<Identifier>(bound)->name == as<Identifier>(node->key)->name) {
      expression(node->value, Level::Comma, kNoFlags);
      return;
    }
  }
  property_key(node->key, node->computed);
  if (node->value) {
    out_.append(": ");
    expression(node->value, Level::Comma, kNoFlags);
  }
}

void Printer::arrow(const Function* node, unsigned flags) {
  if (node->async) out_.append("async ");
  parameters(node->params);
  out_.append(" => ");
  if (node->body->kind == NodeKind::BlockStatement) {
    block(as<BlockStatement>(node->body));
    return;
  }
  // The offset must be taken right after the arrow and before the body, as needs_parens compares
  // against it to wrap an object body: `() => ({ a: 1 })`. Without the wrap the brace would open a
  // block.
  arrow_body_start_ = out_.size();
  // A concise body ends where the arrow does, so an `in` inside it is still exposed to the for
  // head; a block body is not.
  expression(node->body, Level::Comma, flags & kForbidIn);
}

void Printer::template_literal(const TemplateLiteral* node) {
  out_.push_back('`');
  const std::size_t n = node->quasis.size();
  for (std::size_t i = 0; i < n; ++i) {
    const TemplateElement* quasi = node->quasis[i];
    // An element with only a cooked value has no source spelling, so its text is built from that
    // value by append_template_raw. If raw is not empty it is copied unchanged.
    if (quasi->raw.empty() && quasi->cooked && !quasi->cooked->empty()) {
      append_template_raw(out_, *quasi->cooked);
    } else {
      out_.append(quasi->raw);
    }
    // There is normally one more quasi than there are expressions, so the last quasi has nothing
    // after it: quasis `a`, `b` with expression `x` give `a${x}b`.
    if (i < node->expressions.size()) {
      out_.append("${");
      expression(node->expressions[i], Level::Lowest, kNoFlags);
      out_.push_back('}');
    }
  }
  out_.push_back('`');
}

void Printer::expression_body(const Node* node, Level level, unsigned flags) {
  const unsigned in_flag = flags & kForbidIn;
  switch (node->kind) {
    case NodeKind::Identifier: out_.append(as<Identifier>(node)->name); return;
    case NodeKind::PrivateIdentifier:
      out_.push_back('#');
      out_.append(as<PrivateIdentifier>(node)->name);
      return;
    case NodeKind::Literal: literal(as<Literal>(node)); return;
    case NodeKind::ThisExpression: out_.append("this"); return;
    case NodeKind::Super: out_.append("super"); return;
    case NodeKind::ArrayExpression:
    case NodeKind::ArrayPattern: array(as<ArrayExpression>(node)); return;
    case NodeKind::ObjectExpression:
    case NodeKind::ObjectPattern: object(as<ObjectExpression>(node)); return;
    case NodeKind::Property: property(as<Property>(node)); return;
    case NodeKind::FunctionExpression: function(as<Function>(node)); return;
    case NodeKind::ArrowFunctionExpression: arrow(as<Function>(node), flags); return;
    case NodeKind::ClassExpression: class_(as<Class>(node)); return;
    case NodeKind::TemplateLiteral: template_literal(as<TemplateLiteral>(node)); return;
    // The node adds no text of its own, so level and flags pass through to the chain inside.
    case NodeKind::ChainExpression: expression(as<ChainExpression>(node)->expression, level, flags); return;
    case NodeKind::ImportExpression:
      out_.append("import(");
      expression(as<ImportExpression>(node)->source, Level::Comma, kNoFlags);
      out_.push_back(')');
      return;
    case NodeKind::MetaProperty: {
      const auto* e = as<MetaProperty>(node);
      out_.append(e->meta->name);
      out_.push_back('.');
      out_.append(e->property->name);
      return;
    }
    case NodeKind::NewExpression: {
      const auto* e = as<CallExpression>(node);
      out_.append("new ");
      // A call in the callee would end `new` too early, hence the flag. The argument list is
      // written even when it is empty, so `new A().b` needs no parentheses around the `new` part.
      expression(e->callee, Level::New, kForbidCall);
      arguments(e->arguments);
      return;
    }
    case NodeKind::UpdateExpression: {
      const auto* e = as<UpdateExpression>(node);
      std::string_view op = operator_text(e->op);
      if (e->prefix) {
        sign_operator(op);
        // below() lets another prefix operator stand here without parentheses, while a binary
        // operand is still wrapped, as in `-(a + b)`.
        expression(e->argument, below(Level::Prefix), in_flag);
      } else {
        expression(e->argument, below(Level::Postfix), in_flag);
        out_.append(op);
      }
      return;
    }
    case NodeKind::UnaryExpression: {
      const auto* e = as<UnaryExpression>(node);
      switch (e->op) {
        case UnaryOperator::Minus: sign_operator("-"); break;
        case UnaryOperator::Plus: sign_operator("+"); break;
        case UnaryOperator::Not: out_.push_back('!'); break;
        case UnaryOperator::BitNot: out_.push_back('~'); break;
        default:
          // These operators are words, and the space keeps them from running into the operand, as
          // in `typeof a`.
          out_.append(operator_text(e->op));
          out_.push_back(' ');
          break;
      }
      expression(e->argument, below(Level::Prefix), in_flag);
      return;
    }
    case NodeKind::AssignmentExpression: {
      const auto* e = as<AssignmentExpression>(node);
      expression(e->left, Level::Assign, in_flag);
      out_.push_back(' ');
      out_.append(operator_text(e->op));
      out_.push_back(' ');
      // Assignment groups to the right, so `a = b = c` needs no parentheses.
      expression(e->right, below(Level::Assign), in_flag);
      return;
    }
    case NodeKind::ConditionalExpression: {
      const auto* e = as<ConditionalExpression>(node);
      // A conditional used as the test is wrapped, since `a ? b : c ? d : e` would group to the
      // right instead.
      expression(e->test, Level::Conditional, in_flag);
      out_.append(" ? ");
      // Between `?` and `:` the grammar allows `in` even in a for head, so the ban is dropped here
      // and kept for the test and the alternate.
      expression(e->consequent, Level::Yield, kNoFlags);
      out_.append(" : ");
      expression(e->alternate, Level::Yield, in_flag);
      return;
    }
    case NodeKind::SequenceExpression: {
      bool first = true;
      for (const Node* item : as<SequenceExpression>(node)->expressions) {
        if (!first) out_.append(", ");
        first = false;
        expression(item, Level::Comma, in_flag);
      }
      return;
    }
    case NodeKind::YieldExpression: {
      const auto* e = as<YieldExpression>(node);
      out_.append(e->delegate ? "yield*" : "yield");
      if (e->argument) {
        out_.push_back(' ');
        expression(e->argument, Level::Yield, in_flag);
      }
      return;
    }
    case NodeKind::AwaitExpression:
      out_.append("await ");
      expression(as<AwaitExpression>(node)->argument, below(Level::Prefix), in_flag);
      return;
    case NodeKind::SpreadElement:
    case NodeKind::RestElement:
      out_.append("...");
      expression(as<SpreadElement>(node)->argument, Level::Comma, kNoFlags);
      return;
    case NodeKind::ParenthesizedExpression:
      out_.push_back('(');
      // The node brings its own pair, so the content starts at the lowest level and gets no second
      // one.
      expression(as<ParenthesizedExpression>(node)->expression, Level::Lowest, kNoFlags);
      out_.push_back(')');
      return;
    case NodeKind::AssignmentPattern: {
      const auto* e = as<AssignmentPattern>(node);
      expression(e->left, Level::Assign, kNoFlags);
      out_.append(" = ");
      expression(e->right, Level::Comma, in_flag);
      return;
    }
    case NodeKind::JSXElement: jsx_element(as<JSXElement>(node)); return;
    case NodeKind::JSXFragment: jsx_fragment(as<JSXFragment>(node)); return;
    case NodeKind::JSXEmptyExpression: return;
    default: return;
  }
}

}  // namespace vellum::ecmascript::printer_detail
