// Statements, declarations, classes and modules.
#include "printer_impl.h"
#include "printer_literals.h"

namespace vellum::ecmascript::printer_detail {
namespace {

// True when an `else` written after this statement would attach to an `if`
// inside it (the dangling else), so the statement needs braces.
bool ends_in_open_if(const Node* node) {
  for (;;) {
    switch (node->kind) {
      case NodeKind::IfStatement: {
        // An `if` without `else` is open. With one, the `else` branch is the last thing written,
        // so the search moves there: `if (a) b; else while (c) if (d) e;` ends in the open `if
        // (d)`.
        const auto* s = as<IfStatement>(node);
        if (!s->alternate) return true;
        node = s->alternate;
        break;
      }
      // These statements end with their body, so the body decides. A do-while ends in its `while
      // (...)` and a block in its brace; both fall to the default, since no `else` can reach an
      // `if` inside them.
      case NodeKind::LabeledStatement: node = as<LabeledStatement>(node)->body; break;
      case NodeKind::WhileStatement: node = as<WhileStatement>(node)->body; break;
      case NodeKind::WithStatement: node = as<WithStatement>(node)->body; break;
      case NodeKind::ForStatement: node = as<ForStatement>(node)->body; break;
      case NodeKind::ForInStatement:
      case NodeKind::ForOfStatement: node = as<ForInStatement>(node)->body; break;
      default: return false;
    }
  }
}

// Tells whether the ` as ` part of a specifier can be dropped. An identifier and a string literal
// differ even when their text is the same, so a string name imported under an identifier is
// written in full.
bool same_module_name(const Node* a, const Node* b) {
  if (a->kind != b->kind) return false;
  if (a->kind == NodeKind::Identifier) return as<Identifier>(a)->name == as<Identifier>(b)->name;
  if (a->kind == NodeKind::Literal) return as<Literal>(a)->string_value() == as<Literal>(b)->string_value();
  return false;
}

}  // namespace

// Starts a statement on a line of its own. statement_inline ends that line on each of its paths,
// so statements can be written one after another with nothing between them.
void Printer::statement(const Node* node) {
  indent();
  statement_inline(node);
}

// Leaves the line open after the closing brace, because what follows depends on the caller: a
// newline, ` else`, ` while (`, ` catch ` or ` finally `. When the depth scope is not ok, nothing
// is written, not even the braces.
void Printer::block(const BlockStatement* node) {
  DepthScope depth(*this);
  if (!depth.ok) return;
  if (node->body.empty()) {
    out_.append("{}");
    return;
  }
  out_.append("{\n");
  ++indent_;
  for (const Node* item : node->body) statement(item);
  --indent_;
  indent();
  out_.push_back('}');
}

// Writes the statement that follows a `)` or an `else`, and ends the line. A block stays on the
// same line after a space; anything else goes on the next line one level deeper, and that newline
// also keeps `else` apart from the statement's first word.
void Printer::body(const Node* node) {
  if (node->kind == NodeKind::BlockStatement) {
    out_.push_back(' ');
    block(as<BlockStatement>(node));
    out_.push_back('\n');
    return;
  }
  out_.push_back('\n');
  ++indent_;
  statement(node);
  --indent_;
}

// Chooses between three forms: a directive, a string that must not become one, and any other
// expression. Each ends with a semicolon and newline.
void Printer::expression_statement(const ExpressionStatement* node) {
  const Node* expr = node->expression;
  if (node->directive) {
    const auto* lit = expr->kind == NodeKind::Literal ? as<Literal>(expr) : nullptr;
    // Raw text is preferred because it carries the directive's own quotes and escapes. An
    // expression that is not a literal gives no raw text and takes the branch below, as an empty
    // raw text does.
    if (OptionalText raw = lit ? lit->raw() : OptionalText(); raw && !raw->empty()) {
      out_.append(*raw);
    } else {
      // The directive is the literal's text between its quotes.
      char quote = node->directive->find('"') == std::string_view::npos ? '"' : '\'';
      // The text goes out without escaping, so the quote is picked to suit it: `use strict` gets
      // double quotes, `say "hi"` single ones.
      out_.push_back(quote);
      out_.append(*node->directive);
      out_.push_back(quote);
    }
    out_.append(";\n");
    return;
  }
  if (expr->kind == NodeKind::Literal && as<Literal>(expr)->literal_kind() == LiteralKind::String) {
    // A bare string statement would read back as a directive.
    out_.push_back('(');
    literal(as<Literal>(expr));
    out_.append(");\n");
    return;
  }
  // Taken right before the expression is printed, so it is the offset of the expression's first
  // byte. A statement may not begin with an expression's `{`, `function` or `class`, which would
  // read as a block or a declaration; writing anything in between would make the offset wrong.
  statement_start_ = out_.size();
  expression(expr, Level::Lowest, kNoFlags);
  out_.append(";\n");
}

// Writes a statement at the current position, without indentation, for places where the line has
// already begun: after a label or after `export `.
void Printer::statement_inline(const Node* node) {
  DepthScope depth(*this);
  if (!depth.ok) {
    // The line is ended even though the statement is left out, so that what the caller writes next
    // still starts on a new line.
    out_.push_back('\n');
    return;
  }
  mark(node);
  switch (node->kind) {
    case NodeKind::ExpressionStatement: expression_statement(as<ExpressionStatement>(node)); return;
    case NodeKind::BlockStatement:
      block(as<BlockStatement>(node));
      out_.push_back('\n');
      return;
    case NodeKind::EmptyStatement: out_.append(";\n"); return;
    case NodeKind::DebuggerStatement: out_.append("debugger;\n"); return;
    case NodeKind::WithStatement: {
      const auto* s = as<WithStatement>(node);
      out_.append("with (");
      expression(s->object, Level::Lowest, kNoFlags);
      out_.push_back(')');
      body(s->body);
      return;
    }
    case NodeKind::ReturnStatement:
    case NodeKind::ThrowStatement: {
      bool is_return = node->kind == NodeKind::ReturnStatement;
      const Node* argument = is_return ? as<ReturnStatement>(node)->argument : as<ThrowStatement>(node)->argument;
      out_.append(is_return ? "return" : "throw");
      if (argument) {
        // The argument has to start on the same line: a line break after `return` ends the
        // statement there, and after `throw` it is a syntax error.
        out_.push_back(' ');
        expression(argument, Level::Lowest, kNoFlags);
      }
      out_.append(";\n");
      return;
    }
    case NodeKind::LabeledStatement: {
      const auto* s = as<LabeledStatement>(node);
      out_.append(s->label->name);
      out_.append(": ");
      // The labeled statement continues the label's line, as in `a: while (x)`, and ends that line
      // itself. Nested labels come back through here, each adding one level of depth.
      statement_inline(s->body);
      return;
    }
    case NodeKind::BreakStatement:
    case NodeKind::ContinueStatement: {
      // Both kinds are read through BreakStatement; only the node's kind tells which keyword to
      // write.
      const auto* s = as<BreakStatement>(node);
      out_.append(node->kind == NodeKind::BreakStatement ? "break" : "continue");
      if (s->label) {
        out_.push_back(' ');
        out_.append(s->label->name);
      }
      out_.append(";\n");
      return;
    }
    case NodeKind::IfStatement: if_statement(as<IfStatement>(node)); return;
    case NodeKind::SwitchStatement: switch_statement(as<SwitchStatement>(node)); return;
    case NodeKind::TryStatement: try_statement(as<TryStatement>(node)); return;
    case NodeKind::WhileStatement: {
      const auto* s = as<WhileStatement>(node);
      out_.append("while (");
      expression(s->test, Level::Lowest, kNoFlags);
      out_.push_back(')');
      body(s->body);
      return;
    }
    case NodeKind::DoWhileStatement: {
      // A do-while is read through WhileStatement, with the same test and body but in the opposite
      // order. body() does not fit here, since it would end the line after a block, where `while
      // (` has to follow the brace.
      const auto* s = as<WhileStatement>(node);
      out_.append("do");
      if (s->body->kind == NodeKind::BlockStatement) {
        out_.push_back(' ');
        block(as<BlockStatement>(s->body));
        out_.push_back(' ');
      } else {
        out_.push_back('\n');
        ++indent_;
        statement(s->body);
        --indent_;
        // The unbraced body has ended its line, so `while` starts a new one and needs its own
        // indentation, back at the level of `do`.
        indent();
      }
      out_.append("while (");
      expression(s->test, Level::Lowest, kNoFlags);
      out_.append(");\n");
      return;
    }
    case NodeKind::ForStatement: for_statement(as<ForStatement>(node)); return;
    case NodeKind::ForInStatement:
    case NodeKind::ForOfStatement: for_in_statement(as<ForInStatement>(node)); return;
    case NodeKind::FunctionDeclaration:
      function(as<Function>(node));
      // No semicolon follows a function or class declaration: it would read back as an extra empty
      // statement.
      out_.push_back('\n');
      return;
    case NodeKind::VariableDeclaration:
      variable_declaration(as<VariableDeclaration>(node), kNoFlags);
      out_.append(";\n");
      return;
    case NodeKind::ClassDeclaration:
      class_(as<Class>(node));
      out_.push_back('\n');
      return;
    case NodeKind::ImportDeclaration: import_declaration(as<ImportDeclaration>(node)); return;
    case NodeKind::ExportNamedDeclaration: export_named(as<ExportNamedDeclaration>(node)); return;
    case NodeKind::ExportDefaultDeclaration: {
      const Node* declaration = as<ExportDefaultDeclaration>(node)->declaration;
      out_.append("export default ");
      if (declaration->kind == NodeKind::FunctionDeclaration) {
        function(as<Function>(declaration));
        out_.push_back('\n');
      } else if (declaration->kind == NodeKind::ClassDeclaration) {
        class_(as<Class>(declaration));
        out_.push_back('\n');
      } else {
        // An expression that begins with `function` or `class` here would read as the exported
        // declaration. The offset is therefore taken after `export default ` is written, where the
        // expression starts.
        export_default_start_ = out_.size();
        // `export default` takes a single assignment expression, so a comma sequence needs
        // parentheses: `export default (a, b);`.
        expression(declaration, Level::Comma, kNoFlags);
        out_.append(";\n");
      }
      return;
    }
    case NodeKind::ExportAllDeclaration: {
      const auto* s = as<ExportAllDeclaration>(node);
      out_.append("export *");
      if (s->exported) {
        out_.append(" as ");
        module_name(s->exported);
      }
      out_.append(" from ");
      literal(s->source);
      out_.append(";\n");
      return;
    }
    default:
      // An expression where a statement was expected: print it as one.
      statement_start_ = out_.size();
      expression(node, Level::Lowest, kNoFlags);
      out_.append(";\n");
      return;
  }
}

// Follows an `else if` chain in a loop, one `if` per pass, so a long chain nests neither calls nor
// indentation. `braced` records whether the consequent ended in a brace with its line still open,
// which decides how the `else` or the end of the line is written.
void Printer::if_statement(const IfStatement* node) {
  for (;;) {
    out_.append("if (");
    expression(node->test, Level::Lowest, kNoFlags);
    out_.push_back(')');
    const Node* consequent = node->consequent;
    bool braced = consequent->kind == NodeKind::BlockStatement;
    if (braced) {
      out_.push_back(' ');
      block(as<BlockStatement>(consequent));
    } else if (node->alternate && ends_in_open_if(consequent)) {
      braced = true;
      out_.append(" {\n");
      ++indent_;
      statement(consequent);
      --indent_;
      indent();
      out_.push_back('}');
    } else {
      out_.push_back('\n');
      ++indent_;
      statement(consequent);
      --indent_;
    }
    const Node* alternate = node->alternate;
    if (!alternate) {
      // An unbraced consequent was written by statement(), which has already ended its line; a
      // second newline would leave a blank one.
      if (braced) out_.push_back('\n');
      return;
    }
    if (braced) {
      out_.append(" else");
    } else {
      indent();
      out_.append("else");
    }
    if (alternate->kind != NodeKind::IfStatement) {
      body(alternate);
      return;
    }
    out_.push_back(' ');
    // The nested `if` is written on the same line after `else ` by the next pass, so the chain
    // reads `else if (...)`.
    node = as<IfStatement>(alternate);
  }
}

void Printer::for_statement(const ForStatement* node) {
  out_.append("for (");
  if (node->init) {
    // Set before either kind of init is written, so it marks the first byte after `for (`. An
    // expression there may not begin with `let [`, which would read as a declaration.
    for_head_start_ = out_.size();
    if (node->init->kind == NodeKind::VariableDeclaration) {
      variable_declaration(as<VariableDeclaration>(node->init), kForbidIn);
    } else {
      // Only the init is printed with kForbidIn. The test and update come after a semicolon, where
      // `in` can no longer turn the head into a for-in.
      expression(node->init, Level::Lowest, kForbidIn);
    }
  }
  // Both semicolons are written whatever parts are present, so a loop without init, test and
  // update becomes `for (;;)`.
  out_.push_back(';');
  if (node->test) {
    out_.push_back(' ');
    expression(node->test, Level::Lowest, kNoFlags);
  }
  out_.push_back(';');
  if (node->update) {
    out_.push_back(' ');
    expression(node->update, Level::Lowest, kNoFlags);
  }
  out_.push_back(')');
  body(node->body);
}

void Printer::for_in_statement(const ForInStatement* node) {
  bool is_of = node->kind == NodeKind::ForOfStatement;
  out_.append(node->await ? "for await (" : "for (");
  if (node->left->kind == NodeKind::VariableDeclaration) {
    variable_declaration(as<VariableDeclaration>(node->left), kForbidIn);
  } else {
    for_head_start_ = out_.size();
    // The left side of a plain for-of has limits that a for-in does not share: it may not be the
    // bare name `async`, nor begin with `let`. Its offset is therefore kept apart from
    // for_head_start_.
    if (is_of) for_of_left_start_ = out_.size();
    expression(node->left, Level::Lowest, kForbidIn);
  }
  if (is_of) {
    out_.append(" of ");
    // After `of` the grammar takes one assignment expression, after `in` a whole expression: `for
    // (x of (a, b))` needs the parentheses, `for (x in a, b)` does not.
    expression(node->right, Level::Comma, kNoFlags);
  } else {
    out_.append(" in ");
    expression(node->right, Level::Lowest, kNoFlags);
  }
  out_.push_back(')');
  body(node->body);
}

// Each block leaves its line open, so the clauses join up as `} catch (e) {` and `} finally {`,
// and the one newline at the end closes the statement whichever clauses exist.
void Printer::try_statement(const TryStatement* node) {
  out_.append("try ");
  block(node->block);
  if (node->handler) {
    out_.append(" catch ");
    // Without a parameter, the space after `catch` is followed directly by the block, giving
    // `catch {`.
    if (node->handler->param) {
      out_.push_back('(');
      expression(node->handler->param, Level::Lowest, kNoFlags);
      out_.append(") ");
    }
    block(node->handler->body);
  }
  if (node->finalizer) {
    out_.append(" finally ");
    block(node->finalizer);
  }
  out_.push_back('\n');
}

void Printer::switch_statement(const SwitchStatement* node) {
  out_.append("switch (");
  expression(node->discriminant, Level::Lowest, kNoFlags);
  out_.append(") {\n");
  ++indent_;
  for (const Node* item : node->cases) {
    const auto* c = as<SwitchCase>(item);
    indent();
    // A case without a test is the `default` clause. It is written where it stands in the list,
    // since its position matters for fall-through.
    if (c->test) {
      out_.append("case ");
      expression(c->test, Level::Lowest, kNoFlags);
      out_.append(":\n");
    } else {
      out_.append("default:\n");
    }
    ++indent_;
    for (const Node* s : c->consequent) statement(s);
    --indent_;
  }
  --indent_;
  indent();
  out_.append("}\n");
}

// Writes no semicolon or newline, because the heads of for loops use it too; statement_inline adds
// them for a declaration that stands alone.
void Printer::variable_declaration(const VariableDeclaration* node, unsigned flags) {
  switch (node->declaration_kind) {
    case VariableKind::Var: out_.append("var "); break;
    case VariableKind::Let: out_.append("let "); break;
    case VariableKind::Const: out_.append("const "); break;
  }
  bool first = true;
  for (const Node* item : node->declarations) {
    if (!first) out_.append(", ");
    first = false;
    const auto* declarator = as<VariableDeclarator>(item);
    expression(declarator->id, Level::Comma, kNoFlags);
    if (declarator->init) {
      out_.append(" = ");
      // Level::Comma puts a sequence in parentheses, as in `var a = (b, c)`; bare, the `c` would
      // be read as a second declarator. Of the caller's flags only kForbidIn is passed on, and
      // only to the initializer.
      expression(declarator->init, Level::Comma, flags & kForbidIn);
    }
  }
}

void Printer::parameters(const NodeList& params) {
  out_.push_back('(');
  bool first = true;
  for (const Node* param : params) {
    if (!first) out_.append(", ");
    first = false;
    expression(param, Level::Comma, kNoFlags);
  }
  out_.push_back(')');
}

// Writes the function up to its closing brace and leaves the line open for the caller. The name is
// optional, as in `export default function() {}`.
void Printer::function(const Function* node) {
  DepthScope depth(*this);
  if (!depth.ok) return;
  if (node->async) out_.append("async ");
  out_.append("function");
  if (node->generator) out_.push_back('*');
  if (node->id) {
    out_.push_back(' ');
    out_.append(node->id->name);
  }
  parameters(node->params);
  out_.push_back(' ');
  // A missing body, or one that is not a block, is printed as `{}`, so the text is still a
  // complete function.
  if (node->body && node->body->kind == NodeKind::BlockStatement) {
    block(as<BlockStatement>(node->body));
  } else {
    out_.append("{}");
  }
}

void Printer::class_(const Class* node) {
  DepthScope depth(*this);
  if (!depth.ok) return;
  out_.append("class");
  if (node->id) {
    out_.push_back(' ');
    out_.append(node->id->name);
  }
  if (node->super_class) {
    out_.append(" extends ");
    // ClassHeritage is a LeftHandSideExpression.
    expression(node->super_class, Level::Postfix, kNoFlags);
  }
  // A class with no body node and one with an empty body are written alike, on one line.
  if (!node->body || node->body->body.empty()) {
    out_.append(" {}");
    return;
  }
  out_.append(" {\n");
  ++indent_;
  for (const Node* member : node->body->body) {
    indent();
    class_member(member);
    out_.push_back('\n');
  }
  --indent_;
  indent();
  out_.push_back('}');
}

// Writes one member without indentation or line end, both of which class_ supplies. The modifiers
// go out in the order the grammar asks for: `static`, then `get` or `set`, then `async`, then `*`,
// then the key.
void Printer::class_member(const Node* node) {
  switch (node->kind) {
    case NodeKind::MethodDefinition: {
      const auto* m = as<MethodDefinition>(node);
      if (m->is_static) out_.append("static ");
      if (m->method_kind == MethodKind::Get) out_.append("get ");
      if (m->method_kind == MethodKind::Set) out_.append("set ");
      const Function* value = m->value;
      if (value && value->async) out_.append("async ");
      if (value && value->generator) out_.push_back('*');
      property_key(m->key, m->computed);
      if (!value) {
        out_.append("() {}");
        return;
      }
      parameters(value->params);
      out_.push_back(' ');
      block(as<BlockStatement>(value->body));
      return;
    }
    case NodeKind::PropertyDefinition: {
      const auto* p = as<PropertyDefinition>(node);
      if (p->is_static) out_.append("static ");
      property_key(p->key, p->computed);
      if (p->value) {
        out_.append(" = ");
        expression(p->value, Level::Comma, kNoFlags);
      }
      // The semicolon keeps a field apart from the next member: a field `a = b` followed by a
      // computed key `[c]` would otherwise read as `a = b[c]`.
      out_.push_back(';');
      return;
    }
    case NodeKind::StaticBlock:
      out_.append("static ");
      block(as<BlockStatement>(node));
      return;
    default: return;
  }
}

// The names in import and export specifiers can be string literals as well as identifiers. Any
// node that is not a Literal is read as an Identifier.
void Printer::module_name(const Node* name) {
  if (name->kind == NodeKind::Literal) {
    literal(as<Literal>(name));
  } else {
    out_.append(as<Identifier>(name)->name);
  }
}

// Writes the specifiers in list order, so a default import has to come first for the text to be
// valid. `wrote` calls for a comma and later for `from`; `braces_open` makes named imports share
// one pair of braces. A default `a` with named `b` and `c` as `d` gives `import a, { b, c as d }
// from "m";`.
void Printer::import_declaration(const ImportDeclaration* node) {
  out_.append("import ");
  bool wrote = false;
  bool braces_open = false;
  for (const Node* item : node->specifiers) {
    switch (item->kind) {
      case NodeKind::ImportDefaultSpecifier:
        if (wrote) out_.append(", ");
        out_.append(as<ImportDefaultSpecifier>(item)->local->name);
        break;
      case NodeKind::ImportNamespaceSpecifier:
        if (wrote) out_.append(", ");
        out_.append("* as ");
        out_.append(as<ImportDefaultSpecifier>(item)->local->name);
        break;
      case NodeKind::ImportSpecifier: {
        const auto* s = as<ImportSpecifier>(item);
        if (braces_open) {
          out_.append(", ");
        } else {
          if (wrote) out_.append(", ");
          out_.append("{ ");
          braces_open = true;
        }
        module_name(s->imported);
        // The local name is written only when it differs: `b` imported as `b` is just `b`.
        if (!same_module_name(s->imported, s->local)) {
          out_.append(" as ");
          out_.append(s->local->name);
        }
        break;
      }
      default: break;
    }
    wrote = true;
  }
  if (braces_open) out_.append(" }");
  // Without specifiers neither braces nor `from` are written, which leaves the form that imports
  // for side effects: `import "m";`.
  if (wrote) out_.append(" from ");
  literal(node->source);
  out_.append(";\n");
}

void Printer::export_named(const ExportNamedDeclaration* node) {
  out_.append("export ");
  if (node->declaration) {
    // The declaration follows `export ` on the same line and brings its own ending, so this path
    // returns without adding a semicolon.
    statement_inline(node->declaration);
    return;
  }
  if (node->specifiers.empty()) {
    // An empty list still needs its braces: `export {}` is a valid statement, and so is `export {}
    // from "m"`.
    out_.append("{}");
  } else {
    out_.append("{ ");
    bool first = true;
    for (const Node* item : node->specifiers) {
      if (!first) out_.append(", ");
      first = false;
      const auto* s = as<ExportSpecifier>(item);
      module_name(s->local);
      // Here both names may be string literals, so two equal ones are shortened too: `export { "a"
      // } from "m"`.
      if (!same_module_name(s->local, s->exported)) {
        out_.append(" as ");
        module_name(s->exported);
      }
    }
    out_.append(" }");
  }
  if (node->source) {
    out_.append(" from ");
    literal(node->source);
  }
  out_.append(";\n");
}

}  // namespace vellum::ecmascript::printer_detail
