// The printer's state, shared by its statement, expression and JSX halves.
// Everything is written into one growing buffer (an Output: the string has
// its length once the printer ends); parentheses are decided in
// one place (needs_parens) from the precedence level of the context and from
// where in the buffer the current statement began.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ecmascript/ast.h"
#include "ecmascript/printer.h"
#include "printer_output.h"
#include "printer_precedence.h"
#include "utils/stack_guard.h"

namespace vellum::ecmascript::printer_detail {

// Deeper nesting than this, or than the stack left allows, is not printed (the
// tree came from somewhere that did not bound its depth, or the build's frames
// are large); the printer reports it instead of overflowing the stack. Parser
// trees stay far below the count: the parser stops at kMaxNestingDepth, and
// the chains it builds in loops (a + b + c, a.b.c()) are printed in loops.
inline constexpr std::uint32_t kMaxPrintDepth = 10000;  // about 2.5 MB of stack at its deepest

class Printer {
 public:
  Printer(std::string& out, const StackGuard& stack, std::vector<PrintedPlace>* places)
      : out_(out), stack_(stack), places_(places) {}
  Printer(MappedText& out, const StackGuard& stack) : out_(out), stack_(stack), places_(nullptr) {}

  void any(const Node* node);  // a Program, a statement, an expression or a part of one
  void program(const Program* program);
  void statement(const Node* node);  // indentation, the statement, its line end
  void expression(const Node* node, Level level, unsigned flags);

  bool too_deep() const { return too_deep_; }

 private:
  // ---- shared (printer.cc)
  bool needs_parens(const Node* node, Level level, unsigned flags) const;
  bool at(std::size_t position) const { return out_.size() == position; }
  // Notes where the node's text begins, when places are asked for.
  void mark(const Node* node) {
    if (places_ != nullptr) note_place(node);
  }
  void note_place(const Node* node);
  void indent() { out_.append(std::size_t(indent_) * 4, ' '); }
  // Writes an operator that starts with + or -, keeping it apart from a
  // preceding + or - (a - -b, + +a, - --a).
  void sign_operator(std::string_view op);
  void literal(const Literal* node);
  void number(const Literal* node);
  void property_key(const Node* key, bool computed);

  // ---- statements (printer_statements.cc)
  void statement_inline(const Node* node);  // the statement and its line end, no indentation
  void body(const Node* node);              // the body of if/for/while/with/else
  void block(const BlockStatement* node);   // { ... } without a line end
  void if_statement(const IfStatement* node);
  void for_statement(const ForStatement* node);
  void for_in_statement(const ForInStatement* node);
  void try_statement(const TryStatement* node);
  void switch_statement(const SwitchStatement* node);
  void variable_declaration(const VariableDeclaration* node, unsigned flags);
  void function(const Function* node);  // declaration or expression
  void parameters(const NodeList& params);
  void class_(const Class* node);
  void class_member(const Node* node);
  void import_declaration(const ImportDeclaration* node);
  void export_named(const ExportNamedDeclaration* node);
  void module_name(const Node* name);  // Identifier or string Literal
  void expression_statement(const ExpressionStatement* node);

  // ---- expressions (printer_expressions.cc)
  void binary_chain(const Node* node, Level level, unsigned flags);
  void postfix_chain(const Node* node, Level level, unsigned flags);
  void expression_body(const Node* node, Level level, unsigned flags);
  void arguments(const NodeList& args);
  void array(const ArrayExpression* node);
  void object(const ObjectExpression* node);
  void property(const Property* node);
  void arrow(const Function* node, unsigned flags);
  void template_literal(const TemplateLiteral* node);

  // ---- JSX (printer_jsx.cc)
  void jsx_element(const JSXElement* node);
  void jsx_fragment(const JSXFragment* node);
  void jsx_name(const Node* name);  // a name, a.b in line
  // before, the name and after; a name or a.b in one write.
  // In line where it is called, so that the short texts around the name are
  // copied as the constants they are.
  [[gnu::always_inline]] inline void jsx_tag(std::string_view before, const Node* name, std::string_view after);
  [[gnu::noinline]] void jsx_name_rest(const Node* name);  // a:b, a.b.c
  void jsx_attribute(const Node* node);
  void jsx_attribute_value(const Node* value);  // after the "="
  void jsx_children(const NodeList& children);
  // A text child, a string without raw text, as {"text"} in one write where
  // no places are noted (which would fall between the brace and the
  // string); false for any other child.
  [[gnu::always_inline]] inline bool text_in_one_write(const Node* child);
  void jsx_child(const Node* node);

  // What a node printed where it was last met, for the nodes a program holds
  // in many places: a compiled page's generated attributes and texts (a header
  // anchor's class, the line feed between blocks) are one node each, and such
  // a node prints the same wherever it stands. Only nodes without a place in
  // the source are looked for (the generated ones, which have none); a small
  // table by the node's address, where a node met again is copied from its
  // earlier text. Most generated nodes are met once (an id, an href), so an
  // entry found again since it was made is not given up for a new node at
  // once: the miss only unmarks it, and it goes at a later miss unless found
  // again first. The address is mixed well before it picks the slot: a
  // multiplication alone put a page's line feed and an anchor's class in one
  // slot, where each pushed the other out at every heading.
  struct Reprint {
    const Node* node = nullptr;
    std::size_t at = 0;
    std::size_t size = 0;
    bool found_again = false;
  };
  static constexpr std::size_t kReprintBits = 6;
  static bool may_reprint(const Node* node) { return node->span.end == 0; }
  Reprint& reprint(const Node* node) {
    std::uint64_t x = reinterpret_cast<std::uintptr_t>(node);
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    return reprints_[x >> (64 - kReprintBits)];
  }
  // Copies the node's earlier text when `known` holds it.
  bool reprinted(Reprint& known, const Node* node) {
    if (known.node != node) return false;
    known.found_again = true;
    out_.repeat(known.at, known.size);
    return true;
  }
  // The node was printed from `at` on, after reprint() missed it.
  void remember(Reprint& known, const Node* node, std::size_t at) {
    if (known.found_again) {
      known.found_again = false;
      return;
    }
    known = Reprint{node, at, out_.size() - at, false};
  }

  struct DepthScope {
    explicit DepthScope(Printer& p) : printer(p) {
      ok = ++printer.depth_ <= kMaxPrintDepth && printer.stack_.has_room();
      if (!ok) printer.too_deep_ = true;
    }
    ~DepthScope() { --printer.depth_; }
    Printer& printer;
    bool ok;
  };

  // One pending operator of a left-nested chain (binary operators, or
  // member/call/tag suffixes), kept on an explicit stack so that a long chain
  // costs no recursion.
  struct ChainFrame {
    const Node* node;
    Level right_level;
    unsigned right_flags;
    bool wrap;
  };

  Output out_;
  const StackGuard& stack_;
  std::vector<PrintedPlace>* places_;
  std::vector<ChainFrame> chain_;
  Reprint reprints_[std::size_t(1) << kReprintBits] = {};
  std::uint32_t indent_ = 0;
  std::uint32_t depth_ = 0;
  bool too_deep_ = false;
  // Buffer positions where a construct began whose first token is restricted:
  // an expression statement, the expression after `export default`, an arrow's
  // expression body, a for-statement head and the left side of for-in/of.
  static constexpr std::size_t kNowhere = ~std::size_t(0);
  std::size_t statement_start_ = kNowhere;
  std::size_t export_default_start_ = kNowhere;
  std::size_t arrow_body_start_ = kNowhere;
  std::size_t for_head_start_ = kNowhere;
  std::size_t for_of_left_start_ = kNowhere;
};

}  // namespace vellum::ecmascript::printer_detail
