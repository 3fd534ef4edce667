#include "hast_util_to_esforge/hast_util_to_esforge.h"

#include <optional>
#include <utility>

#include "esforge/esforge.h"
#include "esforge_utils/address_cache.h"
#include "esforge_utils/builders.h"
#include "esforge_utils/property_names.h"
#include "utils/byte_scan.h"

namespace vellum {

namespace es = vellum::ecmascript;
using esforge_utils::address_hash;
using esforge_utils::AddressCache;
using esforge_utils::TextKey;

namespace {

// The HTML tree nests at most as deep as the Markdown tree plus the few
// wrappers the HTML-tree passes add; this bound keeps the recursion safe even
// for a tree built some other way.
constexpr std::uint32_t kMaxDepth = markdown::kMaxTreeDepth + 200;

es::Span span_of(const std::optional<hast::Position>& position, std::uint32_t context = 0) {
  if (!position) return es::Span{0, 0, context};
  return es::Span{position->start.offset + 1, position->end.offset + 1, context};
}

// In line: a text's literal is made for most nodes of the program.
[[gnu::always_inline]] inline es::Literal* string_literal(Arena& arena, std::string_view value, es::Span span = {}) {
  // The value is one the program may hold (a document view, or kept).
  auto* literal = es::make<es::Literal>(arena, span);
  literal->set_literal_kind(es::LiteralKind::String);
  literal->set_string_value(value);
  return literal;
}

es::JSXFragment* make_fragment(Arena& arena, es::Span span) {
  auto* fragment = es::make<es::JSXFragment>(arena, span);
  fragment->opening = es::make<es::JSXOpeningFragment>(arena);
  fragment->closing = es::make<es::JSXClosingFragment>(arena);
  return fragment;
}

// A text child is its string literal (see text()).
bool is_blank(const es::Node* child) {
  if (child->kind != es::NodeKind::Literal) return false;
  const auto* literal = es::as<es::Literal>(child);
  if (literal->literal_kind() != es::LiteralKind::String) return false;
  for (char c : literal->string_value()) {
    if (c != ' ' && c != '\t' && c != '\n' && c != '\f' && c != '\r') return false;
  }
  return true;
}

// Blank children at the start and end of the root are dropped; between two
// other children they stay. In place: the list is the root's own.
void trim_root_children(es::NodeList& children) {
  std::size_t begin = 0;
  std::size_t end = children.size();
  while (begin < end && is_blank(children[begin])) ++begin;
  while (end > begin && is_blank(children[end - 1])) --end;
  for (std::size_t i = begin; i < end; ++i) children[i - begin] = children[i];
  children.resize_down(end - begin);
}

class Converter {
 public:
  Converter(Arena& arena, const StackGuard& stack, const Arena* source, std::string_view document)
      : arena_(arena), stack_(stack), source_(source), document_(document) {}

  std::vector<es::Node*> esm_items;
  std::vector<es::Comment> comments;
  // The first error met: the conversion ends there, and what the calls
  // return after it means nothing. Kept here rather than in a result per
  // node, which each of the program's nodes would build and look at.
  std::optional<Error> error;

  // One JSX child, or null when the node yields nothing (or on an error).
  // Only the nodes with children recurse; their frames hold no more than the
  // recursion needs (the rest is out of line), so that deep trees use little
  // stack in every build.
  es::Node* convert(const hast::Node& node, std::uint32_t depth) {
    if (depth > kMaxDepth || !stack_.has_room()) return fail(Error{"Cannot convert the document: it nests too deeply"});
    switch (node.kind) {
      case hast::NodeKind::Root: return convert_fragment(node, depth, true);
      case hast::NodeKind::Element: return convert_element(node, depth);
      case hast::NodeKind::MdxJsxElement:
        return node.mdx()->name ? convert_jsx_element(node, depth) : convert_fragment(node, depth, false);
      default: return convert_leaf(node);
    }
  }

 private:
  [[gnu::noinline]] es::Node* fail(Error failure) {
    error = std::move(failure);
    return nullptr;
  }

  es::Node* container(es::Node* expression, es::Span span) {
    auto* node = es::make<es::JSXExpressionContainer>(arena_, span);
    node->expression = expression;
    return node;
  }

  // A root (its blank line breaks trimmed) or a nameless JSX element.
  es::Node* convert_fragment(const hast::Node& node, std::uint32_t depth, bool trim) {
    es::NodeList children;
    if (!convert_children(node, depth, children)) return nullptr;
    auto* fragment = make_fragment(arena_, span_of(node.position()));
    if (trim) trim_root_children(children);
    fragment->children = children;
    return fragment;
  }

  // Texts, comments, doctypes and the embedded ECMAScript.
  [[gnu::noinline]] es::Node* convert_leaf(const hast::Node& node) {
    switch (node.kind) {
      case hast::NodeKind::Text: return text(node);
      case hast::NodeKind::Comment: {
        es::Span span = span_of(node.position());
        comments.push_back(es::Comment{es::Comment::Kind::Block, keep(node.value()), span});
        return container(es::make<es::JSXEmptyExpression>(arena_, span), span);
      }
      case hast::NodeKind::MdxjsEsm: {
        Result<std::vector<es::Node*>> items = esforge::parse_esm_block(
            arena_, keep(node.value()), std::span(node.mdx()->stops.data(), node.mdx()->stops.size()), stack_);
        if (!items.ok()) return fail(items.take_error());
        esm_items.insert(esm_items.end(), items->begin(), items->end());
        return nullptr;
      }
      case hast::NodeKind::MdxExpression: {
        Result<es::Node*> expression =
            esforge::parse_expression_fragment(arena_, keep(node.value()), esforge::FragmentKind::ContentExpression,
                                               std::span(node.mdx()->stops.data(), node.mdx()->stops.size()), stack_);
        if (!expression.ok()) return fail(expression.take_error());
        es::Span span = span_of(node.position());
        es::Node* inner = expression.value() ? expression.value() : es::make<es::JSXEmptyExpression>(arena_, span);
        return container(inner, span);
      }
      default: return nullptr;  // a doctype
    }
  }

  // A text as a string written in braces; null for an empty one. The child
  // is the string literal itself, which stands for the expression container
  // holding it (see JSXElement in ast.h): one record per text, not two.
  es::Node* text(const hast::Node& node) {
    if (node.value().empty()) return nullptr;
    std::optional<hast::Position> position = node.position();
    if (!position) return unplaced_text(node.value());
    return string_literal(arena_, keep(node.value()), span_of(position));
  }

  // A text with no place in the document (the line feed between blocks, a
  // header anchor's "#") is a text of the passes met again and again: one
  // literal is made per text, kept by the text's address. A copy made for
  // this program is never met again, nor is a view of the document (an
  // inline code's value: each views its own place).
  // The cache is asked before the text is kept: only texts used as they are
  // go into it, so a text found there needs no search over the arena's
  // blocks.
  [[gnu::noinline]] es::Node* unplaced_text(std::string_view value) {
    if (in_document(value)) return string_literal(arena_, value);
    TextKey key{value.data(), value.size()};
    std::uintptr_t hash = address_hash(value.data()) ^ value.size();
    if (es::Node* known = unplaced_texts_.find(key, hash)) return known;
    std::string_view kept = keep(value);
    es::Node* made = string_literal(arena_, kept);
    if (kept.data() == value.data()) unplaced_texts_.put(key, hash, made);
    return made;
  }

  // False on an error.
  bool convert_children(const hast::Node& node, std::uint32_t depth, es::NodeList& children) {
    children.reserve(arena_, node.children().size());
    // Texts, most of the children, cannot fail below the limits convert() checks,
    // which hold for every child here: elements skip its checks too.
    const bool texts_directly = depth + 1 <= kMaxDepth && stack_.has_room();
    for (const hast::Node* child : node.children()) {
      if (texts_directly && child->kind == hast::NodeKind::Text) {
        if (es::Node* converted = text(*child)) children.push_back(arena_, converted);
        continue;
      }
      es::Node* converted = texts_directly && child->kind == hast::NodeKind::Element
                                ? convert_element(*child, depth + 1)
                                : convert(*child, depth + 1);
      if (error) return false;
      if (converted != nullptr) children.push_back(arena_, converted);
    }
    return true;
  }

  // The program's nodes view the tree's texts: they are kept (see keep()) first.
  es::Node* element_name(std::string_view name) {
    if (es::JSXIdentifier* known = known_identifier(name)) return known;
    if (contains_any_of<'.', ':'>(name)) return esforge_utils::jsx_element_name_from_text(arena_, name);
    return identifier(name);
  }

  // The names that most elements and attributes share ("p", "href") are the
  // same texts, so a name met again is the node made for it: nothing changes
  // a name node in place. A small cache by the text's address is enough, and
  // a name found there is known to be a plain one.
  es::JSXIdentifier* known_identifier(std::string_view name) const {
    return names_.find(TextKey{name.data(), name.size()}, address_hash(name.data()) ^ name.size());
  }
  es::JSXIdentifier* identifier(std::string_view name) {
    TextKey key{name.data(), name.size()};
    std::uintptr_t hash = address_hash(name.data()) ^ name.size();
    if (es::JSXIdentifier* known = names_.find(key, hash)) return known;
    auto* identifier = es::make<es::JSXIdentifier>(arena_);
    identifier->name = name;
    names_.put(key, hash, identifier);
    return identifier;
  }

  es::Node* build_element(es::Node* name, es::NodeList attributes, es::NodeList children, es::Span span) {
    auto* element = es::make<es::JSXElement>(arena_, span);
    element->opening.name = name;
    element->opening.attributes = attributes;
    element->opening.set_self_closing(children.empty());
    element->children = children;
    if (!children.empty()) element->closing = closing_tag(element->opening.name, span.context);
    return element;
  }

  // A closing tag holds nothing but its name, so the elements the Markdown
  // made share one per name node: the JSX rewrite gives them all the same new
  // name (the one _components.tag, see mdx_plugin_recma_jsx_rewrite), and no
  // other pass changes a tag. The author's own elements, whose names the
  // rewrite treats by their place, each keep their own.
  es::JSXClosingElement* closing_tag(es::Node* name, std::uint32_t context) {
    const bool shared = context != kExplicitJsxContext;
    if (shared) {
      if (es::JSXClosingElement* known = closings_.find(name, address_hash(name))) return known;
    }
    auto* closing = es::make<es::JSXClosingElement>(arena_);
    closing->name = name;
    if (shared) closings_.put(name, address_hash(name), closing);
    return closing;
  }

  // The name is one the program may hold (see keep()), so a plain name is
  // used without a copy.
  Result<es::Node*> attribute_name(std::string_view name) {
    if (es::JSXIdentifier* known = known_identifier(name)) return static_cast<es::Node*>(known);
    if (!contains_any_of<'.', ':'>(name)) return static_cast<es::Node*>(identifier(name));
    return esforge_utils::jsx_attribute_name_from_text(arena_, name);
  }

  es::Node* attribute(es::Node* name, es::Node* value) {
    auto* node = es::make<es::JSXAttribute>(arena_);
    node->name = name;
    node->value = value;
    return node;
  }

  // An element property's attribute name. The tree's elements share their
  // property names ("id", "href", "className"), so the name made for one is
  // kept by the property name's address, as identifier() keeps names: its
  // renaming, the copy and the lookup by text are done once per name.
  Result<es::Node*> property_attribute_name(std::string_view property) {
    TextKey key{property.data(), property.size()};
    std::uintptr_t hash = address_hash(property.data()) ^ property.size();
    if (es::Node* known = property_names_.find(key, hash)) return known;
    Result<es::Node*> name = attribute_name(esforge_utils::attribute_name_for_property(arena_, keep(property)));
    if (name.ok()) property_names_.put(key, hash, name.value());
    return name;
  }

  es::Node* convert_element(const hast::Node& node, std::uint32_t depth) {
    es::NodeList attributes;
    if (!node.properties().empty()) {
      attributes = element_attributes(node);
      if (error) return nullptr;
    }
    es::NodeList children;
    if (!convert_children(node, depth, children)) return nullptr;
    return build_element(tag_name(node.tag_name()), attributes, children, span_of(node.position()));
  }

  // A known name is found by the tree's own text, before it is kept: the
  // names cache holds kept texts only, which a text of the tree's arena
  // never is.
  es::Node* tag_name(std::string_view name) {
    if (es::JSXIdentifier* known = known_identifier(name)) return known;
    return element_name(keep(name));
  }

  es::Node* convert_jsx_element(const hast::Node& node, std::uint32_t depth) {
    es::NodeList attributes = jsx_attributes(node);
    if (error) return nullptr;
    es::NodeList children;
    if (!convert_children(node, depth, children)) return nullptr;
    return build_element(element_name(keep(*node.mdx()->name)), attributes, children,
                         span_of(node.position(), kExplicitJsxContext));
  }

  // The element's attributes; on an error, what was made so far.
  [[gnu::noinline]] es::NodeList element_attributes(const hast::Node& node) {
    es::NodeList attributes;
    attributes.reserve(arena_, node.properties().size());
    for (const hast::Property& property : node.properties()) {
      // The value's one text as the tree holds it, or none: a boolean
      // attribute, or a list of several items (joined below).
      es::OptionalText text;
      switch (property.value.kind) {
        case hast::PropertyValue::Kind::Boolean:
          if (!property.value.boolean) continue;
          break;
        case hast::PropertyValue::Kind::String: text = property.value.string(); break;
        case hast::PropertyValue::Kind::CommaSeparated:
        case hast::PropertyValue::Kind::SpaceSeparated:
          if (property.value.list().size() == 1) text = property.value.list()[0];
          break;
      }
      Result<es::Node*> name = property_attribute_name(property.name);
      if (!name.ok()) {
        fail(name.take_error());
        return attributes;
      }
      if (!text && property.value.kind != hast::PropertyValue::Kind::Boolean) {
        // A copy made for this program, never met again.
        attributes.push_back(arena_, attribute(name.value(), string_literal(arena_, arena_.copy(property.value.text()))));
        continue;
      }
      if (text && names_one_element(property.name, *text)) {
        attributes.push_back(arena_, attribute(name.value(), string_literal(arena_, keep(*text))));
        continue;
      }
      attributes.push_back(arena_, property_attribute(name.value(), text));
    }
    return attributes;
  }

  // An id, or a link to one of the page's own elements (a header anchor's
  // "#" and heading id, each its own text): seldom met again, and not kept,
  // so that it takes no place of the values that are.
  static bool names_one_element(std::string_view property, std::string_view value) {
    return property == "id" || (property == "href" && value.starts_with('#'));
  }

  // An element property's attribute. Many elements carry the same name and
  // value (a header anchor's className="header-anchor" aria-hidden="true",
  // links to one page, whose normalized href is one text of the tree's
  // arena), so the attribute made for a name node and a value text is used
  // again, found by the tree's own text before it is kept: no pass changes an
  // attribute in place, nor a text of the tree while the program is made.
  es::Node* property_attribute(es::Node* name, es::OptionalText text) {
    AttributeKey key{name, text ? TextKey{text->data(), text->size()} : TextKey{}};
    std::uintptr_t hash = address_hash(name) ^ (address_hash(key.text.data) >> 1) ^ key.text.size;
    if (es::Node* known = attributes_.find(key, hash)) return known;
    es::OptionalText value = text ? es::OptionalText(keep(*text)) : std::nullopt;
    es::Node* made = attribute(name, value ? string_literal(arena_, *value) : nullptr);
    attributes_.put(key, hash, made);
    return made;
  }

  // The element's attributes; on an error, what was made so far.
  [[gnu::noinline]] es::NodeList jsx_attributes(const hast::Node& node) {
    es::NodeList attributes;
    attributes.reserve(arena_, node.mdx()->attributes.size());
    for (const hast::JsxAttribute* jsx : node.mdx()->attributes) {
      std::span<const markdown::Stop> stops(jsx->stops.data(), jsx->stops.size());
      if (jsx->kind == hast::JsxAttribute::Kind::ExpressionAttribute) {
        Result<es::Node*> argument = esforge::parse_expression_fragment(
            arena_, keep(jsx->value), esforge::FragmentKind::SpreadAttribute, stops, stack_);
        if (!argument.ok()) {
          fail(argument.take_error());
          return attributes;
        }
        auto* spread = es::make<es::JSXSpreadAttribute>(arena_);
        spread->argument = argument.value();
        attributes.push_back(arena_, spread);
        continue;
      }
      es::Node* value = nullptr;
      switch (jsx->value_kind) {
        case hast::JsxAttribute::ValueKind::None: break;
        case hast::JsxAttribute::ValueKind::Literal: value = string_literal(arena_, keep(jsx->value)); break;
        case hast::JsxAttribute::ValueKind::Expression: {
          Result<es::Node*> expression = esforge::parse_expression_fragment(
              arena_, keep(jsx->value), esforge::FragmentKind::AttributeValue, stops, stack_);
          if (!expression.ok()) {
            fail(expression.take_error());
            return attributes;
          }
          value = container(expression.value(), es::Span{});
          break;
        }
      }
      Result<es::Node*> name = attribute_name(keep(jsx->name));
      if (!name.ok()) {
        fail(name.take_error());
        return attributes;
      }
      attributes.push_back(arena_, attribute(name.value(), value));
    }
    return attributes;
  }

  Arena& arena_;
  const StackGuard& stack_;
  const Arena* source_;  // the tree's arena when it is released after the conversion
  std::string_view document_;  // the text the tree views, when known
  // The nodes made once per name, tag, attribute and unplaced text (see
  // identifier(), closing_tag(), property_attribute_name(),
  // property_attribute() and unplaced_text()).
  struct AttributeKey {
    const es::Node* name = nullptr;
    TextKey text;  // none for a boolean attribute
    bool operator==(const AttributeKey&) const = default;
  };
  AddressCache<TextKey, es::JSXIdentifier*> names_;
  AddressCache<const es::Node*, es::JSXClosingElement*> closings_;
  AddressCache<TextKey, es::Node*> property_names_;
  AddressCache<AttributeKey, es::Node*> attributes_;
  AddressCache<TextKey, es::Node*> unplaced_texts_;

  // A text of the tree as the program may hold it: copied when it lies in the
  // tree's arena, a view otherwise. Most texts view the document, which a
  // comparison tells before the search over the arena's blocks.
  std::string_view keep(std::string_view text) const {
    if (source_ == nullptr || text.empty() || in_document(text)) return text;
    return source_->contains(text.data()) ? arena_.copy(text) : text;
  }
  bool in_document(std::string_view text) const {
    auto at = reinterpret_cast<std::uintptr_t>(text.data());
    auto begin = reinterpret_cast<std::uintptr_t>(document_.data());
    return at >= begin && at - begin <= document_.size() && text.size() <= document_.size() - (at - begin);
  }
};

}  // namespace

Result<EsProgram> hast_util_to_esforge(Arena& arena, const hast::Node& tree, std::optional<std::string_view> path,
                                       const StackGuard& stack, const Arena* tree_arena, std::string_view document) {
  Converter converter(arena, stack, tree_arena, document);
  es::Node* content = converter.convert(tree, 0);
  if (converter.error) return std::move(*converter.error);

  if (content != nullptr &&
      (content->kind == es::NodeKind::JSXExpressionContainer || content->kind == es::NodeKind::Literal)) {
    // A lone text, comment or expression becomes the one child of a fragment.
    auto* fragment = make_fragment(arena, span_of(tree.position()));
    fragment->children.push_back(arena, content);
    content = fragment;
  }

  auto* module = es::make<es::Program>(arena, span_of(tree.position()));
  module->source_type = es::SourceType::Module;
  module->body.reserve(arena, converter.esm_items.size() + 1);
  for (es::Node* item : converter.esm_items) module->body.push_back(arena, item);
  if (content != nullptr) {
    auto* statement = es::make<es::ExpressionStatement>(arena);
    statement->expression = content;
    module->body.push_back(arena, statement);
  }

  EsProgram program;
  program.module = module;
  if (path) program.path = std::string(*path);
  program.comments = std::move(converter.comments);
  return program;
}

}  // namespace vellum
