/*
 * Rebuilds the body of a module in one pass over its statements, collecting the new body in a
 * DocumentRewriter. A default export turns into a binding or an import named MDXLayout, a JSX
 * expression statement turns into the two content functions, and other statements keep their
 * order. The rewriter remembers whether a layout was already met, both to reject a second one and
 * to choose the shape of MDXContent. The default export of MDXContent is added last, and the
 * module receives the new body only when the whole pass succeeds.
 */
#include "mdx_plugin_recma_document/mdx_plugin_recma_document.h"

#include "esforge_utils/builders.h"
#include "esforge_utils/messages.h"

namespace vellum {

namespace es = vellum::ecmascript;
using esforge_utils::make_identifier;

namespace {

// Reads options.jsx_runtime without a check, so it may be called only when that option is set.
// With nothing else set, the automatic form is "@jsxRuntime automatic @jsxImportSource react".
std::string pragma_comment_text(const DocumentOptions& options) {
  if (*options.jsx_runtime == JsxRuntime::Automatic) {
    return "@jsxRuntime automatic @jsxImportSource " + options.jsx_import_source.value_or("react");
  }
  return "@jsxRuntime classic @jsx " + options.pragma.value_or("React.createElement") + " @jsxFrag " +
         options.pragma_fragment.value_or("React.Fragment");
}

es::Node* classic_import(Arena& arena, const DocumentOptions& options) {
  std::string pragma = options.pragma.value_or("React");
  // Only the part before the first dot can be a local binding: "React.createElement" imports
  // React. Without a dot, find returns npos and substr keeps the whole name, so "h" imports h.
  std::string local = pragma.substr(0, pragma.find('.'));
  auto* specifier = es::make<es::ImportDefaultSpecifier>(arena, es::NodeKind::ImportDefaultSpecifier);
  specifier->local = make_identifier(arena, local);
  auto* declaration = es::make<es::ImportDeclaration>(arena);
  declaration->specifiers.push_back(arena, specifier);
  declaration->source = esforge_utils::make_string_literal(arena, options.pragma_import_source.value_or("react"));
  return declaration;
}

// const MDXLayout = value
es::Node* layout_binding(Arena& arena, es::Node* value) {
  auto* declarator = es::make<es::VariableDeclarator>(arena);
  declarator->id = make_identifier(arena, "MDXLayout");
  declarator->init = value;
  auto* declaration = es::make<es::VariableDeclaration>(arena);
  declaration->declaration_kind = es::VariableKind::Const;
  declaration->declarations.push_back(arena, declarator);
  return declaration;
}

// Makes a new node at each call, so the layout element and the content element inside it do not
// share one attribute.
es::JSXSpreadAttribute* spread_props(Arena& arena) {
  auto* spread = es::make<es::JSXSpreadAttribute>(arena);
  spread->argument = make_identifier(arena, "props");
  return spread;
}

// <MDXLayout {...props}><_createMdxContent {...props} /></MDXLayout>
es::Node* layout_element(Arena& arena) {
  auto* content = es::make<es::JSXElement>(arena);
  content->opening.name = esforge_utils::make_jsx_identifier(arena, "_createMdxContent");
  content->opening.attributes.push_back(arena, spread_props(arena));
  content->opening.set_self_closing(true);

  auto* layout = es::make<es::JSXElement>(arena);
  layout->opening.name = esforge_utils::make_jsx_identifier(arena, "MDXLayout");
  layout->opening.attributes.push_back(arena, spread_props(arena));
  layout->children.push_back(arena, content);
  layout->closing = es::make<es::JSXClosingElement>(arena);
  layout->closing->name = esforge_utils::make_jsx_identifier(arena, "MDXLayout");
  return layout;
}

es::Function* function_declaration(Arena& arena, std::string_view name, es::Node* param, es::Node* returned) {
  auto* ret = es::make<es::ReturnStatement>(arena);
  ret->argument = returned;
  auto* body = es::make<es::BlockStatement>(arena, es::NodeKind::BlockStatement);
  body->body.push_back(arena, ret);
  auto* function = es::make<es::Function>(arena, es::NodeKind::FunctionDeclaration);
  function->id = make_identifier(arena, name);
  function->params.push_back(arena, param);
  function->body = body;
  return function;
}

// function _createMdxContent(props) { return content; } and
// function MDXContent(props = {}) { return <layout>; }
void append_content_functions(Arena& arena, es::NodeList& body, es::Node* content, bool has_layout) {
  es::Node* returned = content;
  // A document without content still gets both functions, with _createMdxContent returning null,
  // so the final default export has something to name.
  if (content == nullptr) {
    returned = esforge_utils::make_null_literal(arena);
  } else if (content->kind == es::NodeKind::JSXFragment) {
    auto* fragment = es::as<es::JSXFragment>(content);
    // A fragment around a single element is dropped: <><h1/></> returns <h1/>. Any other lone
    // child keeps its fragment, since a JSX text, for one, is no expression that could be returned
    // by itself.
    if (fragment->children.size() == 1 && fragment->children[0]->kind == es::NodeKind::JSXElement) {
      returned = fragment->children[0];
    }
  }
  body.push_back(arena, function_declaration(arena, "_createMdxContent", make_identifier(arena, "props"), returned));

  // The default {} lets MDXContent be called without an argument: props is then an empty object
  // rather than undefined.
  auto* param = es::make<es::AssignmentPattern>(arena);
  param->left = make_identifier(arena, "props");
  param->right = es::make<es::ObjectExpression>(arena, es::NodeKind::ObjectExpression);
  es::Node* result = layout_element(arena);
  // Without a known layout the choice is left to run time: MDXLayout ? <MDXLayout ...> :
  // _createMdxContent(props). With one, the layout element is returned directly.
  if (!has_layout) {
    auto* call = es::make<es::CallExpression>(arena, es::NodeKind::CallExpression);
    call->callee = make_identifier(arena, "_createMdxContent");
    call->arguments.push_back(arena, make_identifier(arena, "props"));
    auto* conditional = es::make<es::ConditionalExpression>(arena);
    conditional->test = make_identifier(arena, "MDXLayout");
    conditional->consequent = result;
    conditional->alternate = call;
    result = conditional;
  }
  body.push_back(arena, function_declaration(arena, "MDXContent", param, result));
}

bool is_identifier_named(const es::Node* node, std::string_view name) {
  return node != nullptr && node->kind == es::NodeKind::Identifier && es::as<es::Identifier>(node)->name == name;
}

// A specifier written `x as default`; `export {default} from "a"` has no
// explicit exported name (the parser gives it a copy of the local name with the
// same span) and re-exports the name unchanged.
bool is_layout_specifier(const es::ExportSpecifier& specifier) {
  if (!is_identifier_named(specifier.exported, "default")) return false;
  if (specifier.local == nullptr || specifier.local->kind != es::NodeKind::Identifier) return false;
  if (specifier.local == specifier.exported) return false;
  // Equal spans mark the parser's copy of a lone name, so `export {default} from "a"` is no
  // layout, while `export {default as default} from "a"` has two different spans and is one. A
  // start of 0 means the node has no place, so such spans prove nothing and the specifier counts
  // as a layout.
  const es::Span& a = specifier.local->span;
  const es::Span& b = specifier.exported->span;
  bool same_place = a.start != 0 && a.start == b.start && a.end == b.end;
  return !same_place;
}

// Serves one module only: the collected body and the layout state are never reset, so a second
// rewrite would start with those of the first.
class DocumentRewriter {
 public:
  DocumentRewriter(Arena& arena, const markdown::LineIndex* line_index) : arena_(arena), line_index_(line_index) {}

  Status rewrite(es::Program& module, const DocumentOptions& options) {
    // The old list is kept aside for the loop while the module's own is emptied. Every early
    // return below therefore leaves the module without items.
    es::NodeList old_body = module.body;
    module.body = es::NodeList{};
    // Pushed before the loop so that the import stands first. An absent runtime compares unequal
    // to Classic and adds nothing.
    if (options.jsx_runtime == JsxRuntime::Classic) body_.push_back(arena_, classic_import(arena_, options));

    bool content_found = false;
    for (es::Node* item : old_body) {
      switch (item->kind) {
        case es::NodeKind::ExportNamedDeclaration: {
          auto* declaration = es::as<es::ExportNamedDeclaration>(item);
          // An export that carries its own declaration, such as `export const a = 1`, has no
          // specifier list to search and is kept as it is.
          if (declaration->declaration != nullptr) {
            body_.push_back(arena_, item);
          } else if (Status status = named_exports(declaration); !status.ok()) {
            return status;
          }
          break;
        }
        case es::NodeKind::ExportDefaultDeclaration: {
          // Must run before has_layout_ is set below, or the first layout would be reported as a
          // second one.
          if (Status status = check_layout(item->span.start); !status.ok()) return status;
          layout_position_ = esforge_utils::position_of_edges(line_index_, item->span.start, item->span.end);
          has_layout_ = true;
          es::Node* value = es::as<es::ExportDefaultDeclaration>(item)->declaration;
          // The declaration forms become expressions with their names kept.
          if (value->kind == es::NodeKind::FunctionDeclaration) value->kind = es::NodeKind::FunctionExpression;
          if (value->kind == es::NodeKind::ClassDeclaration) value->kind = es::NodeKind::ClassExpression;
          // The binding takes the place of the export, so its value is still evaluated in the same
          // order relative to the statements around it.
          body_.push_back(arena_, layout_binding(arena_, value));
          break;
        }
        case es::NodeKind::ExpressionStatement: {
          es::Node* expression = es::as<es::ExpressionStatement>(item)->expression;
          if (expression != nullptr && (expression->kind == es::NodeKind::JSXElement ||
                                        expression->kind == es::NodeKind::JSXFragment)) {
            // has_layout_ covers only the layouts met so far. When the layout is exported after
            // the content, MDXContent gets the conditional form, which looks at MDXLayout only
            // when it is called.
            append_content_functions(arena_, body_, expression, has_layout_);
            content_found = true;
          } else {
            body_.push_back(arena_, item);
          }
          break;
        }
        default: body_.push_back(arena_, item); break;
      }
    }
    if (!content_found) append_content_functions(arena_, body_, nullptr, has_layout_);

    auto* export_default = es::make<es::ExportDefaultDeclaration>(arena_);
    export_default->declaration = make_identifier(arena_, "MDXContent");
    body_.push_back(arena_, export_default);
    module.body = body_;
    return ok_status();
  }

 private:
  // Fails if a layout was already recorded. place_edge is the start of the new layout's span,
  // which counts from 1 with 0 for no place: an edge of 5 gives offset 4, and an edge of 0 gives
  // an error without a place.
  Status check_layout(std::uint32_t place_edge) {
    if (!has_layout_) return ok_status();
    std::string previous = layout_position_ ? esforge_utils::position_text(*layout_position_) : "0:0";
    std::string message = "Cannot specify multiple layouts (previous: " + previous + ")";
    if (place_edge == 0) return Error{std::move(message)};
    return Error{std::move(message), place_edge - 1, 0};
  }

  // Takes the `x as default` specifiers out of the list and binds x as the layout: `export {a, b
  // as default}` becomes `export {a}` followed by `const MDXLayout = b`. Two such specifiers in
  // one list fail in check_layout like two separate exports.
  Status named_exports(es::ExportNamedDeclaration* declaration) {
    es::Identifier* layout_name = nullptr;
    for (std::size_t i = 0; i < declaration->specifiers.size();) {
      auto* specifier = es::as<es::ExportSpecifier>(declaration->specifiers[i]);
      if (specifier->kind != es::NodeKind::ExportSpecifier || !is_layout_specifier(*specifier)) {
        ++i;
        continue;
      }
      const es::Span& local = specifier->local->span;
      if (Status status = check_layout(local.start); !status.ok()) return status;
      layout_position_ = esforge_utils::position_of_edges(line_index_, local.start, local.end);
      has_layout_ = true;
      layout_name = es::as<es::Identifier>(specifier->local);
      // The next specifier moves into slot i, so i must not advance here.
      declaration->specifiers.erase(i);
    }
    // Nothing was taken out, so the export stays even if its list is empty, as in `export {}`.
    if (layout_name == nullptr) {
      body_.push_back(arena_, declaration);
      return ok_status();
    }
    // An export emptied by the loop is dropped. One with names left stays ahead of the layout
    // binding.
    if (!declaration->specifiers.empty()) body_.push_back(arena_, declaration);
    if (declaration->source != nullptr) {
      // export {a as default} from "b" becomes import {a as MDXLayout} from "b".
      auto* specifier = es::make<es::ImportSpecifier>(arena_);
      specifier->imported = make_identifier(arena_, layout_name->name);
      specifier->local = make_identifier(arena_, "MDXLayout");
      // The import gets its own copy of the source literal, because the export kept above may
      // still use the original. Clearing the span below touches the copy alone.
      es::Literal* source = es::make<es::LiteralWithRaw>(arena_);
      *source = *declaration->source;
      source->span = es::Span{};
      auto* import = es::make<es::ImportDeclaration>(arena_);
      import->specifiers.push_back(arena_, specifier);
      import->source = source;
      body_.push_back(arena_, import);
    } else {
      // Without a source the name refers to a binding of this module, so a plain const is enough.
      body_.push_back(arena_, layout_binding(arena_, make_identifier(arena_, layout_name->name)));
    }
    return ok_status();
  }

  Arena& arena_;
  const markdown::LineIndex* line_index_;
  es::NodeList body_;
  bool has_layout_ = false;
  // Place of the recorded layout, used only in the message about a second one. It is no substitute
  // for has_layout_: check_layout accepts a layout whose place is unknown and prints "0:0" for it.
  std::optional<markdown::Position> layout_position_;
};

}  // namespace

Status mdx_plugin_recma_document(Arena& arena, EsProgram& program, const DocumentOptions& options,
                                 const markdown::LineIndex* line_index) {
  if (options.jsx_runtime) {
    // The comment node refers to its text by view, so the temporary string is copied into the
    // arena first. The comment goes ahead of the existing ones and stays there even if the rewrite
    // fails.
    std::string_view text = arena.copy(pragma_comment_text(options));
    program.comments.insert(program.comments.begin(), es::Comment{es::Comment::Kind::Block, text, es::Span{}});
  }
  // Documents written in this system's MDX carry no TypeScript, so the
  // interface form of a default export cannot reach this pass.
  DocumentRewriter rewriter(arena, line_index);
  Status status = rewriter.rewrite(*program.module, options);
  if (!status.ok()) program.module->body = es::NodeList{};  // an error leaves no module item
  return status;
}

}  // namespace vellum
