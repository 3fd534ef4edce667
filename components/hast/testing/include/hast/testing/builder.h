// Hand-made HTML trees for tests, and a compact one-line form of a tree to
// compare against:
//   root(p("a"), "\n", a{href="x" title=""}("b"))
// elements as their tag, properties in braces (strings quoted, booleans bare,
// lists in brackets), children in parentheses; texts quoted; JSX elements as
// <Name a="x" b={y} {...z} c>(...) (<> for a fragment); {value} for
// expressions, esm"value" for import/export blocks.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "hast/hast.h"
#include "utils/arena.h"

namespace vellum::hast::testing {

// A property of a built element: a string, or any value.
struct Prop {
  // Keeps only views of the name and the value; TreeBuilder::el() copies them into its arena when
  // it builds the element.
  Prop(std::string_view name, std::string_view value) : name(name), value(PropertyValue::of_string(value)) {}
  Prop(std::string_view name, PropertyValue value) : name(name), value(value) {}
  std::string_view name;
  PropertyValue value;
};

// Texts are copied into the builder's arena, so tests may pass temporaries.
class TreeBuilder {
 public:
  // Holds the nodes and the copied texts, so a tree can be used only as long as its builder
  // exists. It is public so that a test can pass it to the functions under test.
  Arena arena;

  Node* root(std::initializer_list<Node*> children = {}) { return with_children(make_root(arena), children); }

  Node* el(std::string_view tag, std::initializer_list<Prop> props, std::initializer_list<Node*> children = {}) {
    Node* node = make_element(arena, arena.copy(tag));
    // Pairs are appended in the order given, and a repeated name is kept as a second pair;
    // find_property() then finds the first.
    for (const Prop& p : props) append_property(arena, *node, arena.copy(p.name), copied(p.value));
    return with_children(node, children);
  }
  // Three arguments match only the overload above, so the empty braces become an empty property
  // list.
  Node* el(std::string_view tag, std::initializer_list<Node*> children = {}) { return el(tag, {}, children); }

  Node* text(std::string_view value) { return make_text(arena, arena.copy(value)); }
  Node* expr(std::string_view value) { return of_kind(NodeKind::MdxExpression, value); }
  Node* esm(std::string_view value) { return of_kind(NodeKind::MdxjsEsm, value); }
  Node* comment(std::string_view value) { return of_kind(NodeKind::Comment, value); }
  Node* doctype() { return of_kind(NodeKind::Doctype, {}); }

  // A JSX element; no name makes a fragment.
  Node* jsx(std::optional<std::string_view> name, std::initializer_list<JsxAttribute*> attributes = {},
            std::initializer_list<Node*> children = {}) {
    // The node's text stays empty for a JSX element: its name belongs to the MDX parts filled
    // below.
    Node* node = of_kind(NodeKind::MdxJsxElement, {});
    MdxParts& parts = mdx_parts(arena, *node);
    // Without a name the field stays absent, which marks a fragment. An empty name is present, yet
    // dump() prints "<>" for both.
    if (name) parts.name = arena.copy(*name);
    // The attribute pointers are stored as they are, so an attribute passed to two elements is one
    // object seen from both.
    for (JsxAttribute* a : attributes) parts.attributes.push_back(arena, a);
    return with_children(node, children);
  }

  JsxAttribute* literal(std::string_view name, std::string_view value) {
    return attribute(JsxAttribute::Kind::Attribute, JsxAttribute::ValueKind::Literal, name, value);
  }
  JsxAttribute* expression(std::string_view name, std::string_view value) {
    return attribute(JsxAttribute::Kind::Attribute, JsxAttribute::ValueKind::Expression, name, value);
  }
  JsxAttribute* bare(std::string_view name) {
    return attribute(JsxAttribute::Kind::Attribute, JsxAttribute::ValueKind::None, name, {});
  }
  // There is no name, and the value is the whole text between the braces, dots included:
  // spread("...z") is dumped as {...z}.
  JsxAttribute* spread(std::string_view value) {
    return attribute(JsxAttribute::Kind::ExpressionAttribute, JsxAttribute::ValueKind::None, {}, value);
  }

  PropertyValue str(std::string_view value) { return PropertyValue::of_string(arena.copy(value)); }
  PropertyValue boolean(bool value) { return PropertyValue::of_boolean(value); }
  // Unlike str(), this copies the array of views but not the characters of the items, which must
  // outlive the tree, as string literals do. The same holds for commas().
  PropertyValue spaces(std::initializer_list<std::string_view> items) {
    return PropertyValue::of_space_separated(arena, items);
  }
  PropertyValue commas(std::initializer_list<std::string_view> items) {
    return PropertyValue::of_comma_separated(arena, items);
  }

  // A chain of `depth` nested elements under `parent`; returns the innermost.
  Node* nest(Node* parent, std::string_view tag, std::size_t depth) {
    // Works in a loop, so a great depth does not use up the call stack. With depth 3 and "div" the
    // parent gains div(div(div)) and the third is returned; with depth 0 the parent itself is
    // returned. The parent must be of a kind that has children.
    Node* current = parent;
    for (std::size_t i = 0; i < depth; ++i) {
      // The tag is not copied here: all the elements view the caller's characters, which must
      // outlive them.
      Node* child = make_element(arena, tag);
      current->mutable_children().push_back(arena, child);
      current = child;
    }
    return current;
  }

 private:
  Node* of_kind(NodeKind kind, std::string_view value) {
    Node* node = make_node(arena, kind);
    node->set_value(arena.copy(value));
    return node;
  }
  Node* with_children(Node* node, std::initializer_list<Node*> children) {
    // Appends after children the node already has. With an empty list mutable_children() is not
    // called at all.
    for (Node* child : children) node->mutable_children().push_back(arena, child);
    return node;
  }
  // Takes the value by copy, so the caller's Prop keeps its own view. Booleans and lists come back
  // unchanged, a list still viewing the same items.
  PropertyValue copied(PropertyValue value) {
    if (value.kind == PropertyValue::Kind::String) value.set_string(arena.copy(value.string()));
    return value;
  }
  JsxAttribute* attribute(JsxAttribute::Kind kind, JsxAttribute::ValueKind value_kind, std::string_view name,
                          std::string_view value) {
    // Fields not set below keep their defaults; a test that needs stops on an attribute adds them
    // to the returned object.
    JsxAttribute* a = arena.make<JsxAttribute>();
    a->kind = kind;
    a->value_kind = value_kind;
    a->name = arena.copy(name);
    a->value = arena.copy(value);
    return a;
  }
};

// Escapes newlines and quotes so that a dump stays on one line and a text's end can be seen: a
// text of a, a newline and b becomes "a\nb". Other characters, backslashes included, go out
// unchanged.
inline void append_quoted(std::string& out, std::string_view value) {
  out.push_back('"');
  for (char c : value) {
    if (c == '\n') out.append("\\n");
    else if (c == '"') out.append("\\\"");
    else out.push_back(c);
  }
  out.push_back('"');
}

// The compact form above. Recursive: for the small trees of tests.
inline std::string dump(const Node& node) {
  std::string out;
  // Writes nothing for a node without children, so an empty element is just its tag, such as br.
  auto children = [&] {
    if (node.children().empty()) return;
    out.push_back('(');
    for (std::size_t i = 0; i < node.children().size(); ++i) {
      if (i) out.append(", ");
      out.append(dump(*node.children()[i]));
    }
    out.push_back(')');
  };
  switch (node.kind) {
    case NodeKind::Root:
      out.append("root");
      // A root alone shows its empty parentheses; children() then adds nothing more.
      if (node.children().empty()) out.append("()");
      children();
      break;
    case NodeKind::Element:
      out.append(node.tag_name());
      if (!node.properties().empty()) {
        out.push_back('{');
        for (std::size_t i = 0; i < node.properties().size(); ++i) {
          const Property& p = node.properties()[i];
          if (i) out.push_back(' ');
          out.append(p.name).push_back('=');
          switch (p.value.kind) {
            case PropertyValue::Kind::Boolean: out.append(p.value.boolean ? "true" : "false"); break;
            case PropertyValue::Kind::String: append_quoted(out, p.value.string()); break;
            case PropertyValue::Kind::CommaSeparated:
            // The brackets hold the joined text, so the kind of list shows in the separator: [a b]
            // for spaces, [a, b] for commas. A list of one item looks the same in both kinds.
            case PropertyValue::Kind::SpaceSeparated: out.append("[").append(p.value.text()).append("]"); break;
          }
        }
        out.push_back('}');
      }
      children();
      break;
    case NodeKind::Text: append_quoted(out, node.value()); break;
    case NodeKind::MdxJsxElement:
      out.append("<").append(node.mdx()->name.value_or(""));
      for (const JsxAttribute* a : node.mdx()->attributes) {
        out.push_back(' ');
        if (a->kind == JsxAttribute::Kind::ExpressionAttribute) {
          out.append("{").append(a->value).append("}");
          // An expression attribute has no name or separate value to print, so the rest of the
          // loop is skipped.
          continue;
        }
        out.append(a->name);
        // An attribute whose value kind is None matches neither branch and leaves only its name,
        // while a literal with an empty value still prints ="".
        if (a->value_kind == JsxAttribute::ValueKind::Literal) {
          out.push_back('=');
          append_quoted(out, a->value);
        } else if (a->value_kind == JsxAttribute::ValueKind::Expression) {
          out.append("={").append(a->value).append("}");
        }
      }
      out.append(">");
      children();
      break;
    case NodeKind::MdxExpression: out.append("{").append(node.value()).append("}"); break;
    case NodeKind::MdxjsEsm:
      out.append("esm");
      append_quoted(out, node.value());
      break;
    // Only the word is printed; a value set on the node would not show.
    case NodeKind::Doctype: out.append("doctype"); break;
    case NodeKind::Comment:
      out.append("comment");
      append_quoted(out, node.value());
      break;
  }
  return out;
}

}  // namespace vellum::hast::testing
