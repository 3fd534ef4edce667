// JSX elements and fragments. The parser picks the lexing mode for every
// token: tag tokens between "<" and ">", text between tags, ordinary tokens
// inside braces.
#include "parser_internal.h"

namespace vellum::ecmascript {

// Flattens a tag name back into source form, so that parse_jsx_element can compare the opening and
// closing names as strings and quote them in its errors. Member names recurse on the object side:
// `<a.b.c>` is stored as (a.b).c and comes back as "a.b.c", while `<x:y>` gives "x:y". A null name
// or another node kind gives an empty string.
std::string Parser::jsx_qualified_name(const Node* name) const {
  if (!name) return {};
  switch (name->kind) {
    case NodeKind::JSXIdentifier:
      return std::string(as<JSXIdentifier>(name)->name);
    case NodeKind::JSXNamespacedName: {
      auto* n = as<JSXNamespacedName>(name);
      return std::string(n->namespace_->name) + ":" + std::string(n->name->name);
    }
    case NodeKind::JSXMemberExpression: {
      auto* m = as<JSXMemberExpression>(name);
      return jsx_qualified_name(m->object) + "." + std::string(m->property->name);
    }
    default:
      return {};
  }
}

// Reads the token after the final `>` of an element or fragment in the mode its surroundings need.
// The caller has to choose: Child inside another element, where text may follow, Tag for an
// element used as an attribute value, and Normal where ordinary tokens resume.
void Parser::finish_jsx_token(After after) {
  switch (after) {
    case After::Normal: next(); break;
    case After::Child: next_jsx_child(); break;
    case After::Tag: next_jsx_tag(); break;
  }
}

// Leaves the token after the name current, read in tag mode. Attribute names pass allow_member as
// false, so a dot after one is left for the attribute loop to reject.
Node* Parser::parse_jsx_name(bool allow_member) {
  auto ident = [&]() {
    if (cur_.type != Tok::Name) unexpected("a JSX name");
    auto* id = make<JSXIdentifier>(arena_, span(cur_.start, cur_.end));
    id->name = cur_.value;
    next_jsx_tag();
    return id;
  };
  std::uint32_t start = cur_.start;
  JSXIdentifier* first = ident();
  if (cur_.type == Tok::Colon) {
    next_jsx_tag();
    auto* ns = make<JSXNamespacedName>(arena_);
    ns->namespace_ = first;
    ns->name = ident();
    ns->span = span_from(start);
    if (allow_member && cur_.type == Tok::Dot) unexpected("`>` or an attribute (a namespaced name has no members)");
    return ns;
  }
  Node* node = first;
  if (!allow_member) return node;
  // The loop does not recurse, but a further part makes the tree one level deeper on the left, and
  // jsx_qualified_name recurses down it. Counting the parts in depth_ applies the same limit as
  // DepthGuard; the old value comes back once the name is complete.
  std::uint32_t saved_depth = depth_;
  while (cur_.type == Tok::Dot) {
    next_jsx_tag();
    auto* member = make<JSXMemberExpression>(arena_);
    member->object = node;
    member->property = ident();
    member->span = span_from(start);
    node = member;
    if (++depth_ > kMaxNestingDepth) raise(cur_.start, cur_.end, "Nesting too deep: the JSX name has too many parts");
  }
  depth_ = saved_depth;
  return node;
}

Node* Parser::parse_jsx_attribute_value() {
  std::uint32_t start = cur_.start;
  switch (cur_.type) {
    case Tok::LBrace: {
      next();
      // `a={}` is refused here, unlike `{}` between tags, which parse_jsx_text_or_container
      // accepts as an empty expression.
      if (cur_.type == Tok::RBrace) raise(start, cur_.end, "JSX attributes must only be assigned a non-empty expression");
      auto* container = make<JSXExpressionContainer>(arena_);
      container->expression = parse_expression();
      if (cur_.type != Tok::RBrace) unexpected("`}`");
      // The closing brace leads back inside the tag, hence tag mode. The span is taken afterwards
      // because span_from ends at prev_end_, which by then is the end of the brace.
      next_jsx_tag();
      container->span = span_from(start);
      return container;
    }
    case Tok::String: {
      auto* lit = make<LiteralWithRaw>(arena_, span(cur_.start, cur_.end));
      lit->set_literal_kind(LiteralKind::String);
      lit->set_string_value(cur_.value);
      lit->set_raw(slice(cur_.start, cur_.end));
      next_jsx_tag();
      return lit;
    }
    case Tok::Lt:
      next_jsx_tag();
      return parse_jsx_element(start, After::Tag);
    default:
      raise(cur_.start, cur_.end, "JSX value should be either an expression or a quoted JSX text");
  }
}

// Called with the token after "<" current (lexed in tag mode).
Node* Parser::parse_jsx_element(std::uint32_t start, After after) {
  DepthGuard guard(*this);
  if (cur_.type == Tok::Gt) {
    // Fragment.
    auto* frag = make<JSXFragment>(arena_);
    // This span must be taken while `>` is still current, since the next call replaces cur_ with
    // the first child token.
    frag->opening = make<JSXOpeningFragment>(arena_, span(start, cur_.end));
    next_jsx_child();
    while (true) {
      if (cur_.type == Tok::Lt) {
        // A `<` between tags starts either a child or the closing tag, and the token after it
        // decides which. Its offset is kept because both need it as their start.
        std::uint32_t child_start = cur_.start;
        next_jsx_tag();
        if (cur_.type == Tok::Slash) {
          next_jsx_tag();
          if (cur_.type != Tok::Gt) raise(cur_.start, cur_.end, "Expected corresponding JSX closing tag for <>");
          frag->closing = make<JSXClosingFragment>(arena_, span(child_start, cur_.end));
          break;
        }
        frag->children.push_back(arena_, parse_jsx_element(child_start, After::Child));
        continue;
      }
      // At the end of input this call raises, which is what ends the loop for an unclosed
      // fragment.
      frag->children.push_back(arena_, parse_jsx_text_or_container());
    }
    finish_jsx_token(after);
    frag->span = span_from(start);
    return frag;
  }

  auto* element = make<JSXElement>(arena_);
  JSXOpeningElement* opening = &element->opening;
  opening->name = parse_jsx_name(true);
  while (cur_.type != Tok::Slash && cur_.type != Tok::Gt) {
    std::uint32_t astart = cur_.start;
    if (cur_.type == Tok::LBrace) {
      next();
      if (cur_.type != Tok::Ellipsis) unexpected("`...` (an attribute in braces must be a spread)");
      next();
      auto* spread = make<JSXSpreadAttribute>(arena_);
      // A spread takes a single assignment expression, so `{...a, b}` stops at the comma and fails
      // the brace check.
      spread->argument = parse_maybe_assign();
      if (cur_.type != Tok::RBrace) unexpected("`}`");
      next_jsx_tag();
      spread->span = span_from(astart);
      opening->attributes.push_back(arena_, spread);
      continue;
    }
    if (cur_.type != Tok::Name) unexpected("a JSX attribute, `/>` or `>`");
    auto* attr = make<JSXAttribute>(arena_);
    attr->name = parse_jsx_name(false);
    if (cur_.type == Tok::Assign) {
      next_jsx_tag();
      attr->value = parse_jsx_attribute_value();
    }
    attr->span = span_from(astart);
    opening->attributes.push_back(arena_, attr);
  }
  if (cur_.type == Tok::Slash) {
    next_jsx_tag();
    if (cur_.type != Tok::Gt) unexpected("`>`");
    opening->set_self_closing(true);
    opening->span = span(start, cur_.end);
    // A self-closing element has no children, so the token after `>` already belongs to whatever
    // surrounds the element.
    finish_jsx_token(after);
    element->span = span_from(start);
    return element;
  }
  opening->span = span(start, cur_.end);
  next_jsx_child();
  while (true) {
    if (cur_.type == Tok::Lt) {
      std::uint32_t child_start = cur_.start;
      next_jsx_tag();
      if (cur_.type == Tok::Slash) {
        next_jsx_tag();
        auto* closing = make<JSXClosingElement>(arena_);
        if (cur_.type == Tok::Gt) {
          raise(child_start, cur_.end, "Expected corresponding JSX closing tag for <" + jsx_qualified_name(opening->name) + ">");
        }
        closing->name = parse_jsx_name(true);
        if (cur_.type != Tok::Gt) unexpected("`>`");
        closing->span = span(child_start, cur_.end);
        if (jsx_qualified_name(closing->name) != jsx_qualified_name(opening->name))
          raise(start_of(closing->name), end_of(closing->name),
                "Expected corresponding JSX closing tag for <" + jsx_qualified_name(opening->name) + ">");
        element->closing = closing;
        break;
      }
      element->children.push_back(arena_, parse_jsx_element(child_start, After::Child));
      continue;
    }
    element->children.push_back(arena_, parse_jsx_text_or_container());
  }
  finish_jsx_token(after);
  element->span = span_from(start);
  return element;
}

// A child that is not an element: text, an expression container (possibly
// empty) or a spread child. The current token is JSX text or "{".
Node* Parser::parse_jsx_text_or_container() {
  if (cur_.type == Tok::Eof) raise(cur_.start, cur_.end, "Unterminated JSX contents");
  if (cur_.type == Tok::JsxText) {
    auto* text = make<JSXText>(arena_, span(cur_.start, cur_.end));
    text->value = cur_.value;
    text->raw = cur_.raw;
    next_jsx_child();
    return text;
  }
  std::uint32_t start = cur_.start;
  std::uint32_t brace_end = cur_.end;
  next();
  if (cur_.type == Tok::Ellipsis) {
    next();
    auto* spread = make<JSXExpressionContainer>(arena_, NodeKind::JSXSpreadChild);
    spread->expression = parse_expression();
    if (cur_.type != Tok::RBrace) unexpected("`}`");
    next_jsx_child();
    spread->span = span_from(start);
    return spread;
  }
  auto* container = make<JSXExpressionContainer>(arena_);
  if (cur_.type == Tok::RBrace) {
    // The node covers what lies between the braces, comments included. With `{` at offset 10 and a
    // seven-character comment after it, brace_end is 11 and the `}` starts at 18, so the span is
    // 11 to 18.
    container->expression = make<JSXEmptyExpression>(arena_, span(brace_end, cur_.start));
  } else {
    container->expression = parse_expression();
    if (cur_.type != Tok::RBrace) unexpected("`}`");
  }
  next_jsx_child();
  container->span = span_from(start);
  return container;
}

}  // namespace vellum::ecmascript
