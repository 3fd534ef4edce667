// Test-only helpers shared by the HTML-tree pass tests: a terse builder for
// hand-made trees and a compact one-line dump of a tree to compare against.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include "hast/hast.h"

namespace vellum::hast::test {

// Builds nodes and attributes by hand in an arena that the caller supplies and keeps. The returned
// pointers belong to that arena, so a tree may be used only while it lives, whereas the builder
// itself can go earlier. Children are linked by pointer, so build from the inside out and give
// each node one parent. Texts pass through arena_.copy, except the tag in nest.
class TreeBuilder {
 public:
  explicit TreeBuilder(Arena& arena) : arena_(arena) {}

  Node* root(std::initializer_list<Node*> children = {}) {
    Node* node = make_root(arena_);
    for (Node* c : children) node->children.push_back(arena_, c);
    return node;
  }

  // Element with String properties given as (name, value) pairs.
  Node* el(std::string_view tag, std::initializer_list<std::pair<std::string_view, std::string_view>> props,
           std::initializer_list<Node*> children = {}) {
    // The tag goes through arena_.copy first, so a caller may pass a temporary string.
    Node* node = make_element(arena_, arena_.copy(tag));
    for (auto& [name, value] : props)
      append_property(arena_, *node, arena_.copy(name), PropertyValue::of_string(arena_.copy(value)));
    for (Node* c : children) node->children.push_back(arena_, c);
    return node;
  }
  // The middle {} stands for an empty property list. Three arguments match only the overload
  // above, so this does not call itself.
  Node* el(std::string_view tag, std::initializer_list<Node*> children = {}) { return el(tag, {}, children); }

  Node* text(std::string_view value) { return make_text(arena_, arena_.copy(value)); }

  // Takes the code without its braces, which dump_to adds: expr("1+1") prints as {1+1}.
  Node* expr(std::string_view value) {
    Node* node = arena_.make<Node>();
    node->kind = NodeKind::MdxExpression;
    node->value = arena_.copy(value);
    return node;
  }

  Node* esm(std::string_view value) {
    Node* node = arena_.make<Node>();
    node->kind = NodeKind::MdxjsEsm;
    node->value = arena_.copy(value);
    return node;
  }

  // The name is set even when it is empty, so jsx("") is not a node whose name is unset, though
  // dump_to prints both as <jsx:></jsx:>.
  Node* jsx(std::string_view name, std::initializer_list<JsxAttribute*> attributes = {},
            std::initializer_list<Node*> children = {}) {
    Node* node = arena_.make<Node>();
    node->kind = NodeKind::MdxJsxElement;
    node->name = arena_.copy(name);
    for (JsxAttribute* a : attributes) node->attributes.push_back(arena_, a);
    for (Node* c : children) node->children.push_back(arena_, c);
    return node;
  }

  // Give the value without quotes or braces, as the dump adds them: literal("id", "a") prints
  // id="a" and expression("id", "a") prints id={a}.
  JsxAttribute* literal(std::string_view name, std::string_view value) {
    return attribute(name, JsxAttribute::ValueKind::Literal, value);
  }
  JsxAttribute* expression(std::string_view name, std::string_view value) {
    return attribute(name, JsxAttribute::ValueKind::Expression, value);
  }
  // Differs from literal(name, ""): the kind None makes dump_to print the name alone, where an
  // empty literal prints name="".
  JsxAttribute* bare(std::string_view name) { return attribute(name, JsxAttribute::ValueKind::None, {}); }
  // Sets no name, since this kind holds only an expression. The dots are part of the value:
  // spread("...props") prints {...props}.
  JsxAttribute* spread(std::string_view value) {
    JsxAttribute* a = arena_.make<JsxAttribute>();
    a->kind = JsxAttribute::Kind::ExpressionAttribute;
    a->value = arena_.copy(value);
    return a;
  }

  // A chain of `depth` nested elements under a root; returns the innermost.
  Node* nest(Node* root, std::string_view tag, std::size_t depth) {
    // Works in a loop, so depth is not bound by the call stack. With depth 0 the root itself comes
    // back.
    Node* current = root;
    for (std::size_t i = 0; i < depth; ++i) {
      // The tag is passed on as given, without arena_.copy, so use a literal or another text that
      // outlives the tree.
      Node* child = make_element(arena_, tag);
      current->children.push_back(arena_, child);
      current = child;
    }
    return current;
  }

  Arena& arena() { return arena_; }

 private:
  JsxAttribute* attribute(std::string_view name, JsxAttribute::ValueKind kind, std::string_view value) {
    JsxAttribute* a = arena_.make<JsxAttribute>();
    a->kind = JsxAttribute::Kind::Attribute;
    a->value_kind = kind;
    a->name = arena_.copy(name);
    a->value = arena_.copy(value);
    return a;
  }

  Arena& arena_;
};

// One line per tree: <tag name="v" list=[a b]>"text"{expr}</tag>, JSX elements
// as <jsx:name ...>, ESM as esm(...). Recursive: only for small test trees.
inline void dump_to(std::string& out, const Node& node) {
  // Keeps line breaks and quotes in a value from breaking the one-line form: a line break becomes
  // the two characters \n and a quote becomes \". Expressions, comments and ESM do not go through
  // here and are appended as stored.
  auto quoted = [&out](std::string_view s) {
    out.push_back('"');
    for (char c : s) {
      if (c == '\n') out.append("\\n");
      else if (c == '"') out.append("\\\"");
      else out.push_back(c);
    }
    out.push_back('"');
  };
  // Siblings follow each other with no separator, so two adjacent texts print as "a""b" and stay
  // distinct from one text "ab".
  auto children = [&out, &node] {
    for (const Node* c : node.children) dump_to(out, *c);
  };
  switch (node.kind) {
    case NodeKind::Root:
      out.append("root[");
      children();
      out.append("]");
      break;
    case NodeKind::Element:
      out.append("<").append(node.tag_name);
      for (const Property& p : node.properties) {
        out.append(" ").append(p.name).append("=");
        // The form shows the kind as well as the value: a boolean prints as x=true, a string as
        // x="true", so a test notices when a pass stores the wrong one.
        switch (p.value.kind) {
          case PropertyValue::Kind::Boolean: out.append(p.value.boolean ? "true" : "false"); break;
          case PropertyValue::Kind::String: quoted(p.value.string); break;
          // The brackets set a list apart from a string, but do not by themselves say which of the
          // two kinds of list it is.
          case PropertyValue::Kind::CommaSeparated:
          case PropertyValue::Kind::SpaceSeparated: out.append("[").append(p.value.text()).append("]"); break;
        }
      }
      out.append(">");
      children();
      out.append("</").append(node.tag_name).append(">");
      break;
    case NodeKind::Doctype: out.append("<!doctype>"); break;
    case NodeKind::Comment: out.append("<!--").append(node.value).append("-->"); break;
    case NodeKind::Text: quoted(node.value); break;
    case NodeKind::MdxJsxElement: {
      // The name may be unset, so it is tested before it is read.
      std::string_view name = node.name ? *node.name : std::string_view{};
      out.append("<jsx:").append(name);
      for (const JsxAttribute* a : node.attributes) {
        out.append(" ");
        // Must come before the name is written: an expression attribute has no name to print, only
        // its value in braces.
        if (a->kind == JsxAttribute::Kind::ExpressionAttribute) {
          out.append("{").append(a->value).append("}");
          continue;
        }
        out.append(a->name);
        if (a->value_kind == JsxAttribute::ValueKind::Literal) {
          out.append("=");
          quoted(a->value);
        } else if (a->value_kind == JsxAttribute::ValueKind::Expression) {
          out.append("={").append(a->value).append("}");
        }
      }
      out.append(">");
      children();
      out.append("</jsx:").append(name).append(">");
      break;
    }
    case NodeKind::MdxjsEsm: out.append("esm(").append(node.value).append(")"); break;
    case NodeKind::MdxExpression: out.append("{").append(node.value).append("}"); break;
  }
}

// Accepts a node of any kind, not just a root. For example, el("p", {{"id", "x"}}, {text("a")})
// gives <p id="x">"a"</p>, and under a root the same is wrapped as root[...].
inline std::string dump(const Node& node) {
  std::string out;
  dump_to(out, node);
  return out;
}

}  // namespace vellum::hast::test
