// The rare fields of the Markdown tree's nodes, each type's in its own record.
#include <cassert>
#include <cstdint>
#include <cstring>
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

// The fields kept in each type's record; a setter used on a type without the
// field is a fault of the caller, caught in debug builds and ignored otherwise.
template <class T>
T* fault() {
  assert(false && "the node's type has no such field");
  return nullptr;
}

std::string_view* url_slot(Arena& arena, Node& node) {
  switch (node.type) {
    case NodeType::Link: return &record<LinkData>(arena, node).url;
    case NodeType::Image: return &record<ImageData>(arena, node).url;
    case NodeType::Definition: return &record<DefinitionData>(arena, node).url;
    default: return fault<std::string_view>();
  }
}

std::string_view* title_slot(Arena& arena, Node& node) {
  switch (node.type) {
    case NodeType::Link: return &record<LinkData>(arena, node).title;
    case NodeType::Image: return &record<ImageData>(arena, node).title;
    case NodeType::Definition: return &record<DefinitionData>(arena, node).title;
    default: return fault<std::string_view>();
  }
}

std::string_view* alt_slot(Arena& arena, Node& node) {
  switch (node.type) {
    case NodeType::Image: return &record<ImageData>(arena, node).alt;
    case NodeType::ImageReference: return &record<ImageReferenceData>(arena, node).alt;
    default: return fault<std::string_view>();
  }
}

std::string_view* identifier_slot(Arena& arena, Node& node) {
  switch (node.type) {
    case NodeType::Definition: return &record<DefinitionData>(arena, node).identifier;
    case NodeType::LinkReference:
    case NodeType::FootnoteReference:
    case NodeType::FootnoteDefinition: return &record<ReferenceData>(arena, node).identifier;
    case NodeType::ImageReference: return &record<ImageReferenceData>(arena, node).identifier;
    default: return fault<std::string_view>();
  }
}

std::string_view* label_slot(Arena& arena, Node& node) {
  switch (node.type) {
    case NodeType::Definition: return &record<DefinitionData>(arena, node).label;
    case NodeType::LinkReference:
    case NodeType::FootnoteReference:
    case NodeType::FootnoteDefinition: return &record<ReferenceData>(arena, node).label;
    case NodeType::ImageReference: return &record<ImageReferenceData>(arena, node).label;
    default: return fault<std::string_view>();
  }
}

bool is_embedded(NodeType type) {
  return type == NodeType::MdxjsEsm || type == NodeType::MdxFlowExpression || type == NodeType::MdxTextExpression;
}

bool is_jsx_element(NodeType type) {
  return type == NodeType::MdxJsxFlowElement || type == NodeType::MdxJsxTextElement;
}

void set(std::string_view* slot, std::string_view value) {
  if (slot) *slot = value;
}

const ArenaVector<Align> kNoAlign;
const ArenaVector<Stop> kNoStops;
const ArenaVector<JsxAttribute*> kNoAttributes;

}  // namespace

ChildList Node::mutable_children() {
  if (is_literal(type)) return fault<void>(), ChildList(nullptr);
  return ChildList(this);
}

std::size_t ChildList::size() const { return parent_ ? parent_->size_ : 0; }

Node** ChildList::begin() { return parent_ ? parent_->child_data_ : nullptr; }

std::size_t ChildList::capacity() const {
  if (!parent_ || !parent_->child_data_) return 0;
  return reinterpret_cast<const std::uintptr_t*>(parent_->child_data_)[-1];
}

void ChildList::grow(Arena& arena, std::size_t capacity) {
  if (capacity > UINT32_MAX) throw std::length_error("too many children for the Markdown tree");
  static_assert(sizeof(std::uintptr_t) == sizeof(Node*));
  Node** slots = arena.allocate_array<Node*>(capacity + 1);
  reinterpret_cast<std::uintptr_t*>(slots)[0] = capacity;
  Node** fresh = slots + 1;
  if (parent_->size_) std::memcpy(static_cast<void*>(fresh), parent_->child_data_, parent_->size_ * sizeof(Node*));
  parent_->child_data_ = fresh;
}

void ChildList::push_back(Arena& arena, Node* child) {
  if (!parent_) return;
  std::size_t size = parent_->size_;
  if (size == capacity()) grow(arena, size == 0 ? 4 : size * 2);
  parent_->child_data_[size] = child;
  parent_->size_ = static_cast<std::uint32_t>(size + 1);
}

void ChildList::insert(Arena& arena, std::size_t index, Node* child) {
  if (!parent_) return;
  std::size_t size = parent_->size_;
  if (size == capacity()) grow(arena, size == 0 ? 4 : size * 2);
  Node** data = parent_->child_data_;
  std::memmove(static_cast<void*>(data + index + 1), data + index, (size - index) * sizeof(Node*));
  data[index] = child;
  parent_->size_ = static_cast<std::uint32_t>(size + 1);
}

void ChildList::reserve(Arena& arena, std::size_t capacity) {
  if (parent_ && capacity > this->capacity()) grow(arena, capacity);
}

void ChildList::assign(Arena& arena, std::span<Node* const> children) {
  if (!parent_) return;
  parent_->size_ = 0;
  reserve(arena, children.size());
  if (!children.empty()) std::memcpy(static_cast<void*>(parent_->child_data_), children.data(), children.size() * sizeof(Node*));
  parent_->size_ = static_cast<std::uint32_t>(children.size());
}

void ChildList::erase(std::size_t index) {
  if (!parent_) return;
  Node** data = parent_->child_data_;
  std::memmove(static_cast<void*>(data + index), data + index + 1, (parent_->size_ - index - 1) * sizeof(Node*));
  --parent_->size_;
}

void ChildList::clear() {
  if (parent_) parent_->size_ = 0;
}

void Node::set_value(std::string_view value) {
  if (!is_literal(type)) return (void)fault<void>();
  if (value.size() > UINT32_MAX) throw std::length_error("text too long for the Markdown tree");
  value_data_ = value.data();
  size_ = static_cast<std::uint32_t>(value.size());
}

std::string_view Node::url() const {
  if (!data) return {};
  switch (type) {
    case NodeType::Link: return record<LinkData>(*this)->url;
    case NodeType::Image: return record<ImageData>(*this)->url;
    case NodeType::Definition: return record<DefinitionData>(*this)->url;
    default: return {};
  }
}

std::optional<std::string_view> Node::title() const {
  if (!data) return std::nullopt;
  switch (type) {
    case NodeType::Link: return loaded(record<LinkData>(*this)->title);
    case NodeType::Image: return loaded(record<ImageData>(*this)->title);
    case NodeType::Definition: return loaded(record<DefinitionData>(*this)->title);
    default: return std::nullopt;
  }
}

std::string_view Node::alt() const {
  if (!data) return {};
  switch (type) {
    case NodeType::Image: return record<ImageData>(*this)->alt;
    case NodeType::ImageReference: return record<ImageReferenceData>(*this)->alt;
    default: return {};
  }
}

std::string_view Node::identifier() const {
  if (!data) return {};
  switch (type) {
    case NodeType::Definition: return record<DefinitionData>(*this)->identifier;
    case NodeType::LinkReference:
    case NodeType::FootnoteReference:
    case NodeType::FootnoteDefinition: return record<ReferenceData>(*this)->identifier;
    case NodeType::ImageReference: return record<ImageReferenceData>(*this)->identifier;
    default: return {};
  }
}

std::string_view Node::label() const {
  if (!data) return {};
  switch (type) {
    case NodeType::Definition: return record<DefinitionData>(*this)->label;
    case NodeType::LinkReference:
    case NodeType::FootnoteReference:
    case NodeType::FootnoteDefinition: return record<ReferenceData>(*this)->label;
    case NodeType::ImageReference: return record<ImageReferenceData>(*this)->label;
    default: return {};
  }
}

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

void set_url(Arena& arena, Node& node, std::string_view url) { set(url_slot(arena, node), url); }
void set_title(Arena& arena, Node& node, std::optional<std::string_view> title) {
  set(title_slot(arena, node), stored(title));
}
void set_alt(Arena& arena, Node& node, std::string_view alt) { set(alt_slot(arena, node), alt); }
void set_identifier(Arena& arena, Node& node, std::string_view identifier) {
  set(identifier_slot(arena, node), identifier);
}
void set_label(Arena& arena, Node& node, std::string_view label) { set(label_slot(arena, node), label); }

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
