/*
 * Parses the input as Markdown or MDX and walks the resulting tree, returning a description of the
 * first node whose depth, offsets or stops break the rules. Each node is checked when it is taken
 * off the stack, while its place among its siblings is checked earlier, when its parent is
 * visited. Offsets count from the document, which starts after the flag byte.
 */
#include <vector>

#include "compiler/parse_settings.h"
#include "markdown/parse.h"
#include "targets.h"

namespace vellum::fuzz {
namespace {

std::string describe(const markdown::Node& node, std::string_view what) {
  const markdown::Extent& p = node.position;
  return std::string(markdown::node_type_name(node.type)) + " at " + std::to_string(p.start.offset) + "-" +
         std::to_string(p.end.offset) + ": " + std::string(what);
}

}  // namespace

std::optional<std::string> markdown_input(std::string_view input) {
  if (input.empty()) return std::nullopt;
  bool mdx = input[0] & 1;
  std::string_view document = input.substr(1);
  markdown::ParseSettings settings = parse_settings_for(mdx ? "fuzz.mdx" : "fuzz.md");
  if (mdx) settings.esm_check = check_esm;
  Arena arena;
  Result<markdown::Node*> parsed = markdown::parse(document, settings, arena);
  if (!parsed.ok()) {
    // Only MDX has input that may be refused; for plain Markdown a failed parse is itself a
    // finding.
    if (!mdx) return "a Markdown document failed to parse: " + parsed.error().message;
    return std::nullopt;
  }
  struct Item {
    const markdown::Node* node;
    std::uint32_t depth;
  };
  // An explicit stack, so that a tree nested too deep is reported rather than overflowing the call
  // stack. The root has depth 0.
  std::vector<Item> stack{{parsed.value(), 0}};
  while (!stack.empty()) {
    Item item = stack.back();
    stack.pop_back();
    const markdown::Node& node = *item.node;
    if (item.depth > markdown::kMaxTreeDepth) return describe(node, "nests deeper than kMaxTreeDepth");
    const markdown::Extent& p = node.position;
    if (p.start.offset > p.end.offset) return describe(node, "ends before it starts");
    if (p.end.offset > document.size()) return describe(node, "ends past the document");
    for (std::size_t i = 0; i < node.stops().size(); ++i) {
      const markdown::Stop& stop = node.stops()[i];
      if (stop.document_offset > document.size()) return describe(node, "has a stop past the document");
      if (stop.value_offset > node.value().size()) return describe(node, "has a stop past its value");
      // Equal offsets are allowed between neighbouring stops; only a step backwards in either one
      // is reported.
      if (i > 0 && (stop.value_offset < node.stops()[i - 1].value_offset ||
                    stop.document_offset < node.stops()[i - 1].document_offset)) {
        return describe(node, "has stops out of order");
      }
    }
    // Children lie inside their parent, one after another.
    std::uint32_t after = p.start.offset;
    for (const markdown::Node* child : node.children()) {
      const markdown::Extent& c = child->position;
      if (c.start.offset < after) return describe(*child, "starts before the end of its previous sibling or its parent's start");
      if (c.end.offset > p.end.offset) return describe(*child, "ends after its parent " + describe(node, ""));
      // The next sibling may start exactly here: after a child at 2-5, one starting at 5 passes
      // and one starting at 4 does not.
      after = c.end.offset;
      stack.push_back({child, item.depth + 1});
    }
  }
  return std::nullopt;
}

}  // namespace vellum::fuzz
