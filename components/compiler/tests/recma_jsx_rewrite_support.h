// Builds the HTML tree of a small MDX document by hand (the ESM blocks and the
// author's JSX elements placed at their text in the document) and runs the
// conversion and both program passes on it, giving the printed code.
#pragma once

#include <string>

#include "ecmascript/printer.h"
#include "hast/testing/builder.h"
#include "esforge/esforge.h"
#include "hast_util_to_esforge/hast_util_to_esforge.h"
#include "mdx_plugin_recma_document/mdx_plugin_recma_document.h"
#include "mdx_plugin_recma_jsx_rewrite/mdx_plugin_recma_jsx_rewrite.h"

namespace vellum::testing {

class MdxTree {
 public:
  explicit MdxTree(std::string document) : document_(std::move(document)), index_(document_) {}

  hast::testing::TreeBuilder tree;
  Arena& arena = tree.arena;

  // Where a text of the document is, searching from the last place found.
  hast::Position place(std::string_view snippet) {
    std::size_t at = document_.find(snippet, cursor_);
    if (at == std::string::npos) at = document_.find(snippet);
    if (at == std::string::npos) at = 0;
    cursor_ = at + 1;
    auto point = [&](std::size_t offset) { return *index_.point(offset); };
    return hast::Position{point(at), point(at + snippet.size())};
  }

  hast::Node* esm(std::string_view text) { return embedded(tree.esm(text)); }
  hast::Node* expression(std::string_view text) { return embedded(tree.expr(text)); }
  // An element the author wrote; `source` is its text in the document.
  hast::Node* jsx(std::string_view name, std::string_view source, std::initializer_list<hast::Node*> children = {}) {
    hast::Node* node = tree.jsx(name, {}, children);
    node->set_position(place(source));
    return node;
  }
  // An element made from Markdown.
  hast::Node* element(std::string_view tag, std::string_view source, std::initializer_list<hast::Node*> children = {}) {
    hast::Node* node = tree.el(tag, children);
    node->set_position(place(source));
    return node;
  }
  hast::Node* text(std::string_view value) { return tree.text(value); }
  hast::Node* root(std::initializer_list<hast::Node*> children) { return tree.root(children); }

  // The code of the document whose tree is `root`, or the first error.
  std::string compile(hast::Node* root, const RewriteOptions& rewrite, std::optional<std::string_view> path = "doc.mdx") {
    Result<EsProgram> program = hast_util_to_esforge(arena, *root, path);
    if (!program.ok()) return "conversion error: " + index_.placed_message(program.error());
    DocumentOptions document;
    document.jsx_runtime = JsxRuntime::Automatic;
    Status wrapped = mdx_plugin_recma_document(arena, program.value(), document, &index_);
    if (!wrapped.ok()) return "document error: " + index_.placed_message(wrapped.error());
    mdx_plugin_recma_jsx_rewrite(arena, program.value(), rewrite, &index_);
    Result<std::string> code = esforge::serialize_program(*program->module, program->comments);
    if (!code.ok()) return "print error: " + code.error().message;
    return code.value();
  }

 private:
  // An import/export block or expression at its text in the document.
  hast::Node* embedded(hast::Node* node) {
    node->set_position(place(node->value()));
    hast::mdx_parts(arena, *node).stops.push_back(arena, markdown::Stop{0, node->position()->start.offset});
    return node;
  }

  std::string document_;
  markdown::LineIndex index_;
  std::size_t cursor_ = 0;
};

inline RewriteOptions pipeline_rewrite(bool development = false) {
  RewriteOptions options;
  options.provider_import_source = "@mdx-js/react";
  options.development = development;
  return options;
}

}  // namespace vellum::testing
