// The rare fields of the Markdown tree's nodes, each type's in its own record.
#include <cassert>
#include <cstdint>
#include <stdexcept>

#include "markdown/mdast.h"

namespace vellum::markdown {
namespace {

// An optional text stored as a view: a present text, even an empty one, keeps
// a non-null data() so that absence stays distinguishable.
std::string_view stored(std::optional<std::string_view> text) {
  if (!text) return {};
  return text->data() ? *text : std::string_view("", 0);
}

std::optional<std::string_view> loaded(std::string_view text) {
  if (!text.data()) return std::nullopt;
  return text;
}

template <class T>
const T* record(const Node& node) {
  return static_cast<const T*>(node.data);
}

// The node's record to change, made for its type the first time.
template <class T>
T& record(Arena& arena, Node& node) {
  if (!node.data) node.data = arena.make<T>();
  return *static_cast<T*>(const_cast<void*>(node.data));  // made here, in the arena
}

// A field set on a type without it (or children given to a literal) is a fault
// of the caller: caught in debug builds, ignored otherwise.
template <class T>
T* fault() {
  assert(false && "the node's type has no such field");
  return nullptr;
}

// The url and title of a link, image or definition; null for the other types
// or a node without a record yet.
const LinkData* link_part(const Node& node) {
  if (!node.data) return nullptr;
  switch (node.type) {
    case NodeType::Link: return record<LinkData>(node);
    case NodeType::Image: return &record<ImageData>(node)->link;
    case NodeType::Definition: return &record<DefinitionData>(node)->link;
    default: return nullptr;
  }
}

// The identifier and label of a reference, footnote or definition.
const ReferenceData* reference_part(const Node& node) {
  if (!node.data) return nullptr;
  switch (node.type) {
    case NodeType::LinkReference:
    case NodeType::FootnoteReference:
    case NodeType::FootnoteDefinition: return record<ReferenceData>(node);
    case NodeType::ImageReference: return &record<ImageReferenceData>(node)->reference;
    case NodeType::Definition: return &record<DefinitionData>(node)->reference;
    default: return nullptr;
  }
}

// Where a text field lives in the node's record; null when the node's type has
// no such field or the node no record yet. The same places serve reading and writing.
const std::string_view* url_field(const Node& node) {
  const LinkData* part = link_part(node);
  return part ? &part->url : nullptr;
}

const std::string_view* title_field(const Node& node) {
  const LinkData* part = link_part(node);
  return part ? &part->title : nullptr;
}

const std::string_view* identifier_field(const Node& node) {
  const ReferenceData* part = reference_part(node);
  return part ? &part->identifier : nullptr;
}

const std::string_view* label_field(const Node& node) {
  const ReferenceData* part = reference_part(node);
  return part ? &part->label : nullptr;
}

const std::string_view* alt_field(const Node& node) {
  if (!node.data) return nullptr;
  switch (node.type) {
    case NodeType::Image: return &record<ImageData>(node)->alt;
    case NodeType::ImageReference: return &record<ImageReferenceData>(node)->alt;
    default: return nullptr;
  }
}

std::string_view read(const std::string_view* field) { return field ? *field : std::string_view(); }

// Sets a text field, the node's record made for its type the first time.
void write(Arena& arena, Node& node, const std::string_view* (*field)(const Node&), std::string_view value) {
  if (!node.data) {
    switch (node.type) {
      case NodeType::Link: node.data = arena.make<LinkData>(); break;
      case NodeType::Image: node.data = arena.make<ImageData>(); break;
      case NodeType::Definition: node.data = arena.make<DefinitionData>(); break;
      case NodeType::LinkReference:
      case NodeType::FootnoteReference:
      case NodeType::FootnoteDefinition: node.data = arena.make<ReferenceData>(); break;
      case NodeType::ImageReference: node.data = arena.make<ImageReferenceData>(); break;
      default: return (void)fault<void>();
    }
  }
  const std::string_view* place = field(node);
  if (!place) return (void)fault<void>();
  *const_cast<std::string_view*>(place) = value;  // the node's own record, made in the arena
}

bool is_embedded(NodeType type) {
  return type == NodeType::MdxjsEsm || type == NodeType::MdxFlowExpression || type == NodeType::MdxTextExpression;
}

bool is_jsx_element(NodeType type) {
  return type == NodeType::MdxJsxFlowElement || type == NodeType::MdxJsxTextElement;
}

const ArenaVector<Align> kNoAlign;
const ArenaVector<Stop> kNoStops;
const ArenaVector<JsxAttribute*> kNoAttributes;

}  // namespace

ChildList Node::literal_children_fault() {
  fault<void>();
  return ChildList(nullptr);
}

void Node::set_value_fault(std::string_view value) {
  if (!is_literal(type)) return (void)fault<void>();
  throw std::length_error("text too long for the Markdown tree");
}

std::string_view Node::url() const { return read(url_field(*this)); }
std::optional<std::string_view> Node::title() const { return loaded(read(title_field(*this))); }
std::string_view Node::alt() const { return read(alt_field(*this)); }
std::string_view Node::identifier() const { return read(identifier_field(*this)); }
std::string_view Node::label() const { return read(label_field(*this)); }

std::optional<std::string_view> Node::lang() const {
  if (!data || type != NodeType::Code) return std::nullopt;
  return loaded(record<CodeData>(*this)->lang);
}

std::optional<std::string_view> Node::meta() const {
  if (!data || type != NodeType::Code) return std::nullopt;
  return loaded(record<CodeData>(*this)->meta);
}

std::optional<std::uint32_t> Node::start() const {
  if (!data || type != NodeType::List) return std::nullopt;
  return record<ListData>(*this)->start;
}

const ArenaVector<Align>& Node::align() const {
  if (!data || type != NodeType::Table) return kNoAlign;
  return record<TableData>(*this)->align;
}

const ArenaVector<Stop>& Node::stops() const {
  if (!data || !is_embedded(type)) return kNoStops;
  return record<EmbeddedData>(*this)->stops;
}

std::optional<std::string_view> Node::name() const {
  if (!data || !is_jsx_element(type)) return std::nullopt;
  return loaded(record<JsxElementData>(*this)->name);
}

const ArenaVector<JsxAttribute*>& Node::attributes() const {
  if (!data || !is_jsx_element(type)) return kNoAttributes;
  return record<JsxElementData>(*this)->attributes;
}

void set_url(Arena& arena, Node& node, std::string_view url) {
  // A new link's record, the most frequent case, is made with its url.
  if (node.type == NodeType::Link && !node.data) {
    node.data = arena.make<LinkData>(LinkData{url, {}});
    return;
  }
  write(arena, node, url_field, url);
}
void set_title(Arena& arena, Node& node, std::optional<std::string_view> title) {
  write(arena, node, title_field, stored(title));
}
void set_alt(Arena& arena, Node& node, std::string_view alt) { write(arena, node, alt_field, alt); }
void set_identifier(Arena& arena, Node& node, std::string_view identifier) {
  write(arena, node, identifier_field, identifier);
}
void set_label(Arena& arena, Node& node, std::string_view label) { write(arena, node, label_field, label); }

void set_lang(Arena& arena, Node& node, std::optional<std::string_view> lang) {
  if (node.type != NodeType::Code) return (void)fault<void>();
  record<CodeData>(arena, node).lang = stored(lang);
}

void set_meta(Arena& arena, Node& node, std::optional<std::string_view> meta) {
  if (node.type != NodeType::Code) return (void)fault<void>();
  record<CodeData>(arena, node).meta = stored(meta);
}

void set_start(Arena& arena, Node& node, std::optional<std::uint32_t> start) {
  if (node.type != NodeType::List) return (void)fault<void>();
  record<ListData>(arena, node).start = start;
}

void set_name(Arena& arena, Node& node, std::optional<std::string_view> name) {
  if (!is_jsx_element(node.type)) return (void)fault<void>();
  record<JsxElementData>(arena, node).name = stored(name);
}

// A vector of a type without it is a fault; the caller then fills a scratch
// vector of the arena that no node reads.
ArenaVector<Align>& mutable_align(Arena& arena, Node& node) {
  if (node.type != NodeType::Table) return fault<void>(), *arena.make<ArenaVector<Align>>();
  return record<TableData>(arena, node).align;
}

ArenaVector<Stop>& mutable_stops(Arena& arena, Node& node) {
  if (!is_embedded(node.type)) return fault<void>(), *arena.make<ArenaVector<Stop>>();
  return record<EmbeddedData>(arena, node).stops;
}

ArenaVector<JsxAttribute*>& mutable_attributes(Arena& arena, Node& node) {
  if (!is_jsx_element(node.type)) return fault<void>(), *arena.make<ArenaVector<JsxAttribute*>>();
  return record<JsxElementData>(arena, node).attributes;
}

}  // namespace vellum::markdown
