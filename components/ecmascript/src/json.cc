/*
 * Serialises a tree as ESTree-shaped JSON by appending to one string. The entry point starts
 * JsonWriter at the root; node writes the type and position, then hands the writer to
 * visit_fields, which calls back with each field, and child fields lead into node again. Since
 * type comes first in an object, each later key can begin with a comma. The output pointer and the
 * swap state are shared by these callbacks, and swapped changes both for a while to reorder two
 * fields.
 */
#include "ecmascript/json.h"

#include <charconv>
#include <cmath>

#include "ecmascript/visit.h"
#include "unicode/unicode.h"
#include "utils/json.h"

namespace vellum::ecmascript {

namespace {

// acorn builds the second child of these kinds before the first, and so
// writes their keys in that order; the JSON follows acorn, the walks follow
// the source.
bool acorn_writes_second_child_first(NodeKind kind) {
  return kind == NodeKind::LabeledStatement || kind == NodeKind::SwitchCase || kind == NodeKind::JSXOpeningElement;
}

std::string_view text_of(SourceType type) { return type == SourceType::Module ? "module" : "script"; }
std::string_view text_of(VariableKind kind) {
  return kind == VariableKind::Var ? "var" : kind == VariableKind::Let ? "let" : "const";
}
std::string_view text_of(MethodKind kind) {
  // Indexed by the enumerator's numeric value, so the entries must stand in the declaration order
  // of MethodKind. Reordering the enum would give wrong names without a compile error.
  static constexpr std::string_view kinds[] = {"constructor", "method", "get", "set"};
  return kinds[static_cast<int>(kind)];
}
std::string_view text_of(PropertyKind kind) {
  return kind == PropertyKind::Init ? "init" : kind == PropertyKind::Get ? "get" : "set";
}

class JsonWriter {
 public:
  JsonWriter(std::string& out, std::uint32_t offset) : out_(&out), offset_(offset) {}

  void node(const Node* n) {
    if (!n) {
      *out_ += "null";
      return;
    }
    type_and_span(node_kind_name(n->kind), n->span);
    // The swap state belongs to one node, so it is saved before the fields and restored after
    // them. Otherwise a label inside a label would overwrite the state its parent still needs for
    // its second child.
    Swap outer = swap_;
    swap_ = acorn_writes_second_child_first(n->kind) ? Swap{Swap::HoldNext, {}} : Swap{};
    visit_fields(n, *this);
    swap_ = std::move(outer);
    *out_ += "}";
  }

  // A JSX child that is a literal stands for the expression container that
  // holds it (see JSXElement in ast.h), and is written as one.
  void text_child(const Node* literal) {
    type_and_span(node_kind_name(NodeKind::JSXExpressionContainer), literal->span);
    key("expression");
    node(literal);
    *out_ += "}";
  }

  void type_and_span(std::string_view type, const Span& span) {
    *out_ += "{\"type\":";
    append_json_string(*out_, type);
    *out_ += ",\"start\":";
    // Positions are written relative to offset_. The fields are unsigned, so a position before the
    // offset is clamped: with offset 10, 14 becomes 4 and 3 becomes 0 instead of wrapping to a
    // huge number.
    number(span.start >= offset_ ? span.start - offset_ : 0);
    *out_ += ",\"end\":";
    number(span.end >= offset_ ? span.end - offset_ : 0);
  }

  // The fields as visit_fields gives them.
  void child(std::string_view k, const Node* n) {
    swapped([&] {
      key(k);
      node(n);
    });
  }
  void repeat(std::string_view k, const Node* n, const Node*) { child(k, n); }
  template <class T>
  void children(std::string_view k, const ArenaVector<T*>& l) {
    swapped([&] {
      key(k);
      *out_ += "[";
      for (std::size_t i = 0; i < l.size(); ++i) {
        if (i) *out_ += ",";
        // Literals are wrapped only under the key "children"; in other lists, such as array
        // elements, they stay plain. A null entry goes to node, which writes null.
        if (k == "children" && l[i] != nullptr && l[i]->kind == NodeKind::Literal) {
          text_child(l[i]);
        } else {
          node(l[i]);
        }
      }
      *out_ += "]";
    });
  }
  void template_parts(const ArenaVector<TemplateElement*>& quasis, const NodeList& expressions) {
    children("expressions", expressions);
    children("quasis", quasis);
  }
  void value(std::string_view k, bool v) {
    key(k);
    *out_ += v ? "true" : "false";
  }
  void value(std::string_view k, std::string_view v) {
    key(k);
    append_json_string(*out_, v);
  }
  void value(std::string_view k, const std::optional<std::string_view>& v) {
    if (v) value(k, *v);
  }
  void value(std::string_view k, const OptionalText& v) {
    if (v) value(k, *v);
  }
  template <class Enum>
  void value(std::string_view k, Enum v) {
    if constexpr (requires { operator_text(v); }) {
      value(k, operator_text(v));
    } else {
      value(k, text_of(v));
    }
  }
  void literal(const Literal& l) {
    key("value");
    switch (l.literal_kind()) {
      case LiteralKind::String: append_json_string(*out_, l.string_value()); break;
      case LiteralKind::Number: double_value(l.number_value()); break;
      case LiteralKind::Boolean: *out_ += l.boolean_value() ? "true" : "false"; break;
      // These values have no JSON form. The regex or bigint key written further down carries the
      // content of the last two.
      case LiteralKind::Null:
      case LiteralKind::RegExp:
      case LiteralKind::BigInt: *out_ += "null"; break;
    }
    value("raw", l.raw());
    if (l.literal_kind() == LiteralKind::RegExp) {
      key("regex");
      *out_ += "{\"pattern\":";
      append_json_string(*out_, l.string_value());
      *out_ += ",\"flags\":";
      append_json_string(*out_, l.flags());
      *out_ += "}";
    }
    if (l.literal_kind() == LiteralKind::BigInt) value("bigint", l.string_value());
  }
  void template_value(const TemplateElement& e) {
    key("value");
    *out_ += "{\"raw\":";
    append_json_string(*out_, e.raw);
    *out_ += ",\"cooked\":";
    if (e.cooked) append_json_string(*out_, *e.cooked); else *out_ += "null";
    *out_ += "}";
  }

 private:
  // The first child field of a node whose kind acorn writes second-first is
  // written aside and appended after the second.
  struct Swap {
    enum State { None, HoldNext, AppendAfterNext } state = None;
    std::string held;
  };
  template <class Write>
  void swapped(Write&& write) {
    // For "a: b;" the label goes into held, the body is then written to the real output, and the
    // label is appended after it. Plain values do not pass through here, so they neither use up
    // the state nor move.
    if (swap_.state == Swap::HoldNext) {
      std::string held;
      std::string* out = out_;
      out_ = &held;
      write();
      out_ = out;
      swap_ = Swap{Swap::AppendAfterNext, std::move(held)};
      return;
    }
    write();
    if (swap_.state == Swap::AppendAfterNext) {
      *out_ += swap_.held;
      swap_ = Swap{};
    }
  }

  void number(std::uint32_t v) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_->append(buf, r.ptr);
  }
  void key(std::string_view k) {
    *out_ += ",\"";
    *out_ += k;
    *out_ += "\":";
  }
  void double_value(double v) {
    // JSON has no infinity or NaN. A literal such as 1e999, which the lexer reads as infinity,
    // gets the value null, while raw keeps its spelling.
    if (!std::isfinite(v)) {
      *out_ += "null";
      return;
    }
    char buf[40];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out_->append(buf, r.ptr);
  }

  std::string* out_;
  std::uint32_t offset_;
  Swap swap_;
};

}  // namespace

std::string to_estree_json(const Node& node, std::uint32_t position_offset) {
  std::string out;
  JsonWriter(out, position_offset).node(&node);
  return out;
}

}  // namespace vellum::ecmascript
