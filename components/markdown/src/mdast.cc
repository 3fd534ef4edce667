/*
 * Turns a node type into its camel-case mdast name through a single switch. The function keeps no
 * state, and the views it returns point at string literals, so they stay valid for the whole run
 * and need no arena or copy.
 */
#include "markdown/mdast.h"

namespace vellum::markdown {

std::string_view node_type_name(NodeType type) {
  // The switch has no default, so compilers that check enum switches can warn when a new
  // enumerator lacks a case.
  switch (type) {
    case NodeType::Root: return "root";
    case NodeType::Paragraph: return "paragraph";
    case NodeType::Heading: return "heading";
    case NodeType::ThematicBreak: return "thematicBreak";
    case NodeType::Blockquote: return "blockquote";
    case NodeType::List: return "list";
    case NodeType::ListItem: return "listItem";
    case NodeType::Code: return "code";
    case NodeType::Definition: return "definition";
    case NodeType::Html: return "html";
    case NodeType::Text: return "text";
    case NodeType::Emphasis: return "emphasis";
    case NodeType::Strong: return "strong";
    case NodeType::Delete: return "delete";
    case NodeType::InlineCode: return "inlineCode";
    case NodeType::Break: return "break";
    case NodeType::Link: return "link";
    case NodeType::Image: return "image";
    case NodeType::LinkReference: return "linkReference";
    case NodeType::ImageReference: return "imageReference";
    case NodeType::FootnoteDefinition: return "footnoteDefinition";
    case NodeType::FootnoteReference: return "footnoteReference";
    case NodeType::Table: return "table";
    case NodeType::TableRow: return "tableRow";
    case NodeType::TableCell: return "tableCell";
    case NodeType::Yaml: return "yaml";
    case NodeType::Toml: return "toml";
    case NodeType::Math: return "math";
    case NodeType::InlineMath: return "inlineMath";
    case NodeType::MdxjsEsm: return "mdxjsEsm";
    case NodeType::MdxFlowExpression: return "mdxFlowExpression";
    case NodeType::MdxTextExpression: return "mdxTextExpression";
    case NodeType::MdxJsxFlowElement: return "mdxJsxFlowElement";
    case NodeType::MdxJsxTextElement: return "mdxJsxTextElement";
  }
  // Reached when the value matches no case, for example an integer cast to NodeType. Returning a
  // name here keeps control from running off the end of the function, which would be undefined
  // behaviour.
  return "unknown";
}

}  // namespace vellum::markdown
