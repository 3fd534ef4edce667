#include "plugin_normalize_link/plugin_normalize_link.h"

#include <cstddef>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hast/hast.h"
#include "url_kinds.h"

namespace vellum {
namespace {

using hast::JsxAttribute;
using hast::Node;
using hast::NodeKind;
using hast::PropertyValue;

// An element's place with its lines and columns, which the HTML tree does not
// keep; none for a place past the document (a hand-made tree's).
std::optional<Position> placed(const markdown::LineIndex& lines, const std::optional<hast::Position>& position) {
  if (!position) return std::nullopt;
  std::optional<Point> start = lines.point(position->start.offset);
  if (!start) return std::nullopt;
  std::optional<Point> end = lines.point(position->end.offset, start->line);
  if (!end) return std::nullopt;
  return Position{*start, *end};
}

// The body of an ECMAScript double-quoted string literal. An author-written
// JSX src may hold quotes, backslashes or line breaks; written raw they would
// end the literal early or change the import.
void append_string_literal_body(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '\\': out.append("\\\\"); break;
      case '"': out.append("\\\""); break;
      case '\n': out.append("\\n"); break;
      case '\r': out.append("\\r"); break;
      default:
        // U+2028 and U+2029 are line terminators too.
        if (c == '\xE2' && i + 2 < text.size() && text[i + 1] == '\x80' &&
            (text[i + 2] == '\xA8' || text[i + 2] == '\xA9')) {
          out.append(text[i + 2] == '\xA8' ? "\\u2028" : "\\u2029");
          i += 2;
        } else {
          out.push_back(c);
        }
    }
  }
}

class LinkWalk {
 public:
  LinkWalk(std::string_view root, std::string_view filepath, Arena& arena, LinkFindings* findings,
           EveryLink every_link)
      : root_(root), normalizer_(root, filepath), arena_(arena), findings_(findings), every_link_(every_link) {}

  // Depth first, in document order, with the walk's own stack of children
  // still to visit. Entries are slots, so that an image's replacement takes
  // the image's place; no children list grows during the walk.
  void run(Node*& top) {
    struct Frame {
      Node** next;
      Node** end;
    };
    std::vector<Frame> frames;
    auto descend = [&frames](Node& node) {
      if (!hast::has_children(node.kind)) return;
      ArenaVector<Node*>& children = node.mutable_children();
      // A lone text (a link's, an emphasis', a code span's) holds no link.
      if (children.empty() || (children.size() == 1 && children[0]->kind == NodeKind::Text)) return;
      frames.push_back({children.begin(), children.end()});
    };
    frames.push_back({&top, &top + 1});
    while (!frames.empty()) {
      Frame& frame = frames.back();
      if (frame.next == frame.end) {
        frames.pop_back();
        continue;
      }
      Node*& slot = *frame.next++;
      if (enter(slot)) descend(*slot);  // may grow frames: frame is not used after this
    }
  }

  std::vector<std::string> take_links() { return std::move(links_); }
  const std::vector<Node*>& imports() const { return imports_; }

 private:
  // Returns whether the children of the node (an image's replacement) are walked.
  bool enter(Node*& slot) {
    Node& node = *slot;
    switch (node.kind) {
      case NodeKind::Root: return true;
      case NodeKind::Element: {
        std::string_view tag = node.tag_name();
        if (tag == "a") {
          link(node);
          return true;
        }
        if (tag == "img" && !image(slot)) {
          visit_links_below(*slot);  // an image that stays: its children are not walked
          return false;
        }
        return true;
      }
      case NodeKind::MdxJsxElement:
        // Other JSX components are left as written, links inside included.
        if (node.mdx()->name && *node.mdx()->name == "img") jsx_image(node);
        visit_links_below(node);
        return false;
      default: return false;
    }
  }

  // Where links are not normalized (JSX components, images that stay), the
  // other pass still sees them, in document order. One stack serves every
  // such subtree of the walk.
  void visit_links_below(Node& node) {
    if (every_link_.visit == nullptr || node.children().empty()) return;
    auto push_children = [this](const Node& parent) {  // the first child ends up on top
      const ArenaVector<Node*>& children = parent.children();
      pending_.insert(pending_.end(), std::make_reverse_iterator(children.end()),
                      std::make_reverse_iterator(children.begin()));
    };
    pending_.clear();
    push_children(node);
    while (!pending_.empty()) {
      Node& next = *pending_.back();
      pending_.pop_back();
      if (next.kind == NodeKind::Element && next.tag_name() == "a") {
        every_link_.visit(next, hast::find_property(next, "href"), every_link_.context);
      }
      push_children(next);
    }
  }

  void link(Node& element) {
    hast::Property* href = hast::find_property(element, "href");
    if (every_link_.visit != nullptr) {
      const hast::Property* properties = element.properties().begin();
      every_link_.visit(element, href, every_link_.context);
      // Pairs the visit added may have moved the list.
      if (href != nullptr && element.properties().begin() != properties) href = hast::find_property(element, "href");
    }
    if (href == nullptr || href->value.kind != PropertyValue::Kind::String) return;
    std::string_view written = href->value.string();
    if (findings_ != nullptr && findings_->places != nullptr) {
      findings_->positions.push_back(placed(*findings_->places, element.position()));
      findings_->written.emplace_back(written);
    }
    // External targets and fragments stay as written: the href keeps its text.
    if (has_external_prefix(written)) {
      links_.emplace_back(written);
      return;
    }
    std::string listed;
    std::string_view normalized = normalize(written, element, &listed);
    // An href that stays as written keeps its text (the document's, or this tree's).
    if (normalized != written) set_href(element, *href, normalized);
    links_.push_back(std::move(listed));
  }

  // Links sharing their pairs (one target written in a row) share the
  // rewritten pairs too; a shared block is never changed in place, as other
  // links (those of JSX components, not normalized) may hold it.
  void set_href(Node& element, hast::Property& href, std::string_view normalized) {
    hast::PropertyList& pairs = element.mutable_properties();
    if (!pairs.shared()) {
      href.value.set_string(normalized);
      return;
    }
    if (pairs.shares(rewritten_.from)) {
      pairs.share(rewritten_.to);
      return;
    }
    rewritten_.from = pairs;
    pairs.own(arena_, static_cast<std::size_t>(&href - pairs.begin())).value.set_string(normalized);
    rewritten_.to.share(pairs);
  }

  // normalize_url, with a warning for a target above the root placed at the
  // element: every element with such a URL gets its own. Returns the href's
  // new text, the URL itself when it stays as written; *listed (when given)
  // gets the same as a text of its own.
  //
  // Pages write the same target in a row (a table of links to one page, a
  // link repeated in each list item): the result depends only on the URL
  // (the root and filepath are the walk's), so the last one is kept. A map
  // of every distinct URL was measured to cost more than it saves on real
  // pages, whose targets are mostly distinct.
  std::string_view normalize(std::string_view url, const Node& element, std::string* listed = nullptr) {
    if (!last_.valid || url != last_.url) {
      bool above_root = false;
      std::string normalized = normalizer_.normalize(url, &above_root);
      last_ = {url, normalized == url ? url : arena_.copy(normalized), above_root, true};
      if (listed != nullptr) *listed = std::move(normalized);
    } else if (listed != nullptr) {
      listed->assign(last_.normalized);
    }
    if (last_.above_root && findings_ != nullptr) warn(url, element);
    return last_.normalized;
  }

  void warn(std::string_view url, const Node& element) {
    std::string message = "The link is invalid: " + std::string(url) +
                          " because the target path is out of the root dir: " + std::string(root_);
    Diagnostic diagnostic{std::move(message)};
    if (element.position()) {
      diagnostic = diagnostic_at(std::move(diagnostic.message), element.position()->start.offset,
                                 element.position()->end.offset);
    }
    findings_->warnings.push_back({std::move(diagnostic), std::string(url)});
  }

  static bool is_local_source(std::string_view source) {
    return !has_external_prefix(source) && !source.starts_with("/");
  }

  // Records the import of `source` and returns its name, "image_" and the number.
  std::string_view add_import(std::string_view source, const Node& element) {
    std::string name = "image_" + std::to_string(imports_.size());
    std::string_view import_source = source.starts_with(".") ? normalize(source, element) : source;
    std::string statement = "import " + name + " from \"";
    append_string_literal_body(statement, import_source);
    statement.append("\";");

    Node* esm = hast::make_node(arena_, NodeKind::MdxjsEsm);
    esm->set_value(arena_.copy(statement));
    imports_.push_back(esm);
    return arena_.copy(name);
  }

  // Returns whether the children of the (possibly replaced) node are visited.
  bool image(Node*& slot) {
    Node& element = *slot;
    const hast::Property* src = hast::find_property(element, "src");
    if (src == nullptr || src->value.kind != PropertyValue::Kind::String) return true;
    if (!is_local_source(src->value.string())) return false;
    std::string_view name = add_import(src->value.string(), element);

    Node* jsx = hast::make_node(arena_, NodeKind::MdxJsxElement);
    hast::MdxParts& parts = hast::mdx_parts(arena_, *jsx);
    parts.name = std::string_view("img");
    // The element is dropped, so its children move over.
    jsx->mutable_children() = element.mutable_children();

    JsxAttribute* src_attribute = arena_.make<JsxAttribute>();
    src_attribute->name = "src";
    src_attribute->value_kind = JsxAttribute::ValueKind::Expression;
    src_attribute->value = name;
    parts.attributes.push_back(arena_, src_attribute);

    JsxAttribute* alt_attribute = arena_.make<JsxAttribute>();
    alt_attribute->name = "alt";
    if (const hast::Property* alt = hast::find_property(element, "alt")) {
      alt_attribute->value_kind = JsxAttribute::ValueKind::Literal;
      if (alt->value.kind == PropertyValue::Kind::String) alt_attribute->value = alt->value.string();
    }
    parts.attributes.push_back(arena_, alt_attribute);

    slot = jsx;
    return true;
  }

  void jsx_image(Node& element) {
    const ArenaVector<JsxAttribute*>& old = element.mdx()->attributes;
    std::size_t index = 0;
    for (; index < old.size(); ++index) {
      const JsxAttribute* a = old[index];
      if (a->kind == JsxAttribute::Kind::Attribute && a->name == "src") break;
    }
    if (index == old.size()) return;
    const JsxAttribute& src = *old[index];
    if (src.value_kind != JsxAttribute::ValueKind::Literal || !is_local_source(src.value)) return;
    std::string_view name = add_import(src.value, element);

    // New attribute and list: the originals may still be shared with the
    // Markdown tree the element was made from.
    JsxAttribute* replaced = arena_.make<JsxAttribute>(src);
    replaced->value_kind = JsxAttribute::ValueKind::Expression;
    replaced->value = name;
    replaced->stops = {};
    ArenaVector<JsxAttribute*> attributes;
    attributes.reserve(arena_, old.size());
    for (std::size_t i = 0; i < old.size(); ++i) attributes.push_back(arena_, i == index ? replaced : old[i]);
    hast::mdx_parts(arena_, element).attributes = attributes;
  }

  std::string_view root_;
  UrlNormalizer normalizer_;
  Arena& arena_;
  LinkFindings* findings_;
  EveryLink every_link_;
  std::vector<std::string> links_;
  std::vector<Node*> imports_;
  std::vector<Node*> pending_;  // visit_links_below's
  struct LastUrl {
    std::string_view url;         // as written: a text of the tree, which outlives the walk
    std::string_view normalized;  // the arena's, or url itself
    bool above_root = false;
    bool valid = false;
  } last_;
  struct {
    hast::PropertyList from;  // a block links share, as the tree was made
    hast::PropertyList to;    // the same with the href rewritten, shared too
  } rewritten_;
};

}  // namespace

std::vector<std::string> plugin_normalize_link(hast::Node& tree, std::string_view root, std::string_view filepath,
                                               Arena& arena, LinkFindings* findings, EveryLink every_link) {
  LinkWalk walk(root, filepath, arena, findings, every_link);
  Node* top = &tree;
  walk.run(top);
  if (top != &tree) hast::replace_in_place(tree, *top);  // the top node itself was an image

  if (tree.kind == NodeKind::Root && !walk.imports().empty()) {
    // Each import goes in at index 0 in turn, so the last one comes first;
    // built in one pass rather than by repeated front insertion.
    const std::vector<Node*>& imports = walk.imports();
    ArenaVector<Node*> children;
    children.reserve(arena, imports.size() + tree.children().size());
    for (std::size_t i = imports.size(); i-- > 0;) children.push_back(arena, imports[i]);
    for (Node* child : tree.children()) children.push_back(arena, child);
    tree.mutable_children() = children;
  }
  return walk.take_links();
}

}  // namespace vellum
