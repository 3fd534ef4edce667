// JSX elements, fragments, attributes and children. Children are written
// inline and JSX text from its raw text, so whitespace round-trips exactly.
#include "printer_impl.h"
#include "printer_literals.h"

namespace vellum::ecmascript::printer_detail {

// Writes the two common name shapes itself and leaves the others to jsx_name_rest, which calls
// back here once with the innermost object of a longer member chain. That object is never a member
// expression, so the two do not recurse along the chain.
void Printer::jsx_name(const Node* name) {
  if (name->kind == NodeKind::JSXIdentifier) {
    out_.append(as<JSXIdentifier>(name)->name);
    return;
  }
  if (name->kind == NodeKind::JSXMemberExpression) {
    const auto* member = as<JSXMemberExpression>(name);
    if (member->object->kind == NodeKind::JSXIdentifier) {
      // The common a.b, such as the rewrite's _components.p.
      const std::string_view object = as<JSXIdentifier>(member->object)->name;
      const std::string_view property = member->property->name;
      // The room asked for is the exact length, the dot included: three bytes for a.b. Changing
      // what is written below means changing this sum too.
      char* to = out_.begin_write(object.size() + 1 + property.size());
      to = Output::put(to, object);
      *to++ = '.';
      to = Output::put(to, property);
      out_.end_write(to);
      return;
    }
  }
  jsx_name_rest(name);
}

// A kind that is neither a namespaced name nor a member expression writes nothing.
void Printer::jsx_name_rest(const Node* name) {
  switch (name->kind) {
    case NodeKind::JSXNamespacedName: {
      const auto* n = as<JSXNamespacedName>(name);
      out_.append(n->namespace_->name);
      out_.push_back(':');
      out_.append(n->name->name);
      return;
    }
    case NodeKind::JSXMemberExpression: {
      // a.b.c nests to the left; walk it with the explicit stack.
      const std::size_t base = chain_.size();
      const Node* current = name;
      while (current->kind == NodeKind::JSXMemberExpression) {
        // Frames go on from the outermost member inwards: a.b.c pushes the node of .c, then the
        // node of .b. Reading them back from the top gives .b and then .c after the innermost a.
        // Only the node of each frame is used here.
        chain_.push_back({current, Level::Lowest, kNoFlags, false});
        current = as<JSXMemberExpression>(current)->object;
      }
      jsx_name(current);
      for (std::size_t i = chain_.size(); i-- > base;) {
        out_.push_back('.');
        out_.append(as<JSXMemberExpression>(chain_[i].node)->property->name);
      }
      // The stack is shared with the other chains of the printer, so only the frames above base
      // are dropped; those below belong to a caller.
      chain_.resize(base);
      return;
    }
    default: return;
  }
}

// The caller has already written the separating space, so the place noted here is that of the
// attribute's first character.
void Printer::jsx_attribute(const Node* node) {
  mark(node);
  if (node->kind == NodeKind::JSXSpreadAttribute) {
    out_.append("{...");
    expression(as<JSXSpreadAttribute>(node)->argument, Level::Comma, kNoFlags);
    out_.push_back('}');
    return;
  }
  if (node->kind != NodeKind::JSXAttribute) return;
  const auto* attribute = as<JSXAttribute>(node);
  jsx_name(attribute->name);
  // Without a value the name stands alone, with no "=".
  if (!attribute->value) return;
  out_.push_back('=');
  jsx_attribute_value(attribute->value);
}

void Printer::jsx_attribute_value(const Node* value) {
  switch (value->kind) {
    case NodeKind::Literal: {
      const auto* literal = as<Literal>(value);
      // Raw text goes out with nothing added, so it has to bring its own quotes. Raw text that is
      // present but empty counts as none.
      if (OptionalText raw = literal->raw(); raw && !raw->empty()) {
        out_.append(*raw);
      } else if (literal->literal_kind() == LiteralKind::String) {
        // Double quotes are used unless the value holds one, when single quotes are. A value with
        // both kinds, or with an &, becomes a string literal in braces instead.
        append_jsx_attribute_string(out_, literal->string_value());
      } else {
        out_.push_back('{');
        // The local variable hides the method of the same name, hence this->.
        this->literal(literal);
        out_.push_back('}');
      }
      return;
    }
    case NodeKind::JSXElement:
    case NodeKind::JSXFragment:
      expression(value, Level::Lowest, kNoFlags);
      return;
    case NodeKind::JSXExpressionContainer:
      jsx_child(value);
      return;
    default:
      // A bare expression as the value: it needs its braces.
      out_.push_back('{');
      expression(value, Level::Comma, kNoFlags);
      out_.push_back('}');
      return;
  }
}

inline bool Printer::text_in_one_write(const Node* child) {
  if (places_ != nullptr || child->kind != NodeKind::Literal) return false;
  const auto* text = as<Literal>(child);
  if (text->literal_kind() != LiteralKind::String || text->raw()) return false;
  // Counts the same one level as the slower path in jsx_child, and past the limit leaves the same
  // "{}" behind, with too_deep_ set.
  DepthScope depth(*this);
  if (!depth.ok) {
    out_.append("{}", 2);
    return true;
  }
  if (!may_reprint(text)) {
    append_string_literal_in_braces(out_, text->string_value());
    return true;
  }
  Reprint& known = reprint(text);
  if (reprinted(known, text)) return true;
  // Taken before the brace, so that a later copy is complete: a lone line feed prints as {"\n"},
  // and all six bytes are repeated. Attributes are remembered under their own node, not their
  // value's, so a literal's entry always means the form with braces.
  const std::size_t at = out_.size();
  append_string_literal_in_braces(out_, text->string_value());
  remember(known, text, at);
  return true;
}

void Printer::jsx_child(const Node* node) {
  switch (node->kind) {
    case NodeKind::JSXText: {
      mark(node);
      const auto* text = as<JSXText>(node);
      // Only a text with a value but no raw text is escaped: a<b then comes out as a{"<"}b.
      if (!text->raw.empty() || text->value.empty()) {
        out_.append(text->raw);
      } else {
        append_jsx_text(out_, text->value);
      }
      return;
    }
    case NodeKind::Literal: {
      // A text child: the literal stands for the container that holds it.
      if (text_in_one_write(node)) return;
      const auto* text = as<Literal>(node);
      // The braces are written outside the depth check, so they stay balanced when the literal is
      // left out, and the place noted falls after the opening one.
      out_.push_back('{');
      DepthScope depth(*this);
      if (depth.ok) {
        mark(text);
        literal(text);
      }
      out_.push_back('}');
      return;
    }
    case NodeKind::JSXExpressionContainer:
    case NodeKind::JSXSpreadChild: {
      const Node* expr = as<JSXExpressionContainer>(node)->expression;
      out_.append(node->kind == NodeKind::JSXSpreadChild ? "{..." : "{");
      // A missing or empty expression leaves just the braces.
      if (expr && expr->kind == NodeKind::Literal) {
        // What expression() does for a literal, which never takes
        // parentheses here.
        DepthScope depth(*this);
        if (depth.ok) {
          mark(expr);
          literal(as<Literal>(expr));
        }
      } else if (expr && expr->kind != NodeKind::JSXEmptyExpression) {
        expression(expr, Level::Comma, kNoFlags);
      }
      out_.push_back('}');
      return;
    }
    case NodeKind::JSXElement:
    case NodeKind::JSXFragment: {
      // What expression() does for JSX at the lowest level: no parentheses.
      DepthScope depth(*this);
      if (!depth.ok) return;
      mark(node);
      if (node->kind == NodeKind::JSXElement) jsx_element(as<JSXElement>(node));
      else jsx_fragment(as<JSXFragment>(node));
      return;
    }
    default:
      // Any other node is a bare expression; without braces its text would be read back as JSX
      // text.
      out_.push_back('{');
      expression(node, Level::Comma, kNoFlags);
      out_.push_back('}');
      return;
  }
}

void Printer::jsx_children(const NodeList& children) {
  // Texts and elements, most of the children, without the call and switch
  // of jsx_child (its element case, here).
  for (const Node* child : children) {
    if (text_in_one_write(child)) continue;
    if (child->kind == NodeKind::JSXElement) {
      // The scope ends with each child, so siblings do not add up: the count measures nesting, not
      // how many children there are.
      DepthScope depth(*this);
      if (!depth.ok) continue;
      mark(child);
      jsx_element(as<JSXElement>(child));
      continue;
    }
    jsx_child(child);
  }
}

inline void Printer::jsx_tag(std::string_view before, const Node* name, std::string_view after) {
  std::string_view first;
  std::string_view second;
  bool member = false;
  if (name->kind == NodeKind::JSXIdentifier) {
    first = as<JSXIdentifier>(name)->name;
  } else if (name->kind == NodeKind::JSXMemberExpression &&
             as<JSXMemberExpression>(name)->object->kind == NodeKind::JSXIdentifier) {
    // The common a.b, such as the rewrite's _components.p.
    first = as<JSXIdentifier>(as<JSXMemberExpression>(name)->object)->name;
    second = as<JSXMemberExpression>(name)->property->name;
    member = true;
  } else {
    // Names such as a:b or a.b.c have no length known up front, so they go out in separate writes.
    out_.append(before);
    jsx_name(name);
    out_.append(after);
    return;
  }
  char* to = out_.begin_write(before.size() + first.size() + (member ? 1 + second.size() : 0) + after.size());
  to = Output::put(to, before);
  to = Output::put(to, first);
  if (member) {
    *to++ = '.';
    to = Output::put(to, second);
  }
  to = Output::put(to, after);
  out_.end_write(to);
}

// Neither notes a place nor checks depth: jsx_child and jsx_children do both before calling, and a
// new caller must too, since children lead back here.
void Printer::jsx_element(const JSXElement* node) {
  const JSXOpeningElement* opening = &node->opening;
  // An element marked self-closing that was given children keeps them.
  const bool self_closing = opening->self_closing() && node->children.empty();
  if (opening->attributes.empty()) {
    // Each tag's texts as constants (see jsx_tag).
    if (self_closing) {
      jsx_tag("<", opening->name, " />");
      return;
    }
    jsx_tag("<", opening->name, ">");
  } else {
    jsx_tag("<", opening->name, {});
    for (const Node* attribute : opening->attributes) {
      if (places_ == nullptr && attribute->kind == NodeKind::JSXAttribute) {
        // The space, the name and "=" in one write where no places are
        // noted (the attribute's own would fall after the space).
        const auto* named = as<JSXAttribute>(attribute);
        if (named->value == nullptr) {
          jsx_tag(" ", named->name, {});
        } else if (may_reprint(named) && named->value->kind == NodeKind::Literal) {
          // A literal value prints the same wherever it stands.
          Reprint& known = reprint(named);
          if (reprinted(known, named)) continue;
          // Taken before the space, so a copy brings its own separator: for id="x" seven bytes are
          // remembered, the leading space included.
          const std::size_t at = out_.size();
          jsx_tag(" ", named->name, "=");
          jsx_attribute_value(named->value);
          remember(known, named, at);
        } else {
          jsx_tag(" ", named->name, "=");
          jsx_attribute_value(named->value);
        }
        continue;
      }
      // Spread attributes come this way, and every attribute when places are noted.
      out_.push_back(' ');
      jsx_attribute(attribute);
    }
    if (self_closing) {
      out_.append(" />");
      return;
    }
    out_.push_back('>');
  }
  jsx_children(node->children);
  // An element without a closing tag of its own, such as a self-closing one that was given
  // children, is closed with its opening name.
  jsx_tag("</", node->closing ? node->closing->name : opening->name, ">");
}

// As with jsx_element, the caller has already counted the depth and noted the place.
void Printer::jsx_fragment(const JSXFragment* node) {
  out_.append("<>");
  jsx_children(node->children);
  out_.append("</>");
}

}  // namespace vellum::ecmascript::printer_detail
