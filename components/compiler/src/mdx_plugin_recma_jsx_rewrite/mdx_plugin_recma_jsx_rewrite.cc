/*
 * Walks an ECMAScript program once, depth first, keeping a stack of scopes with the names defined
 * so far. Elements are renamed as the walk enters them, and the tags, free names and aliases they
 * need are recorded on the scope at index 1 when that scope is a function, however deeply the
 * element is nested in it. When the walk leaves that function, the record becomes declarations and
 * checks at the start of its body. Two flags set on the way tell the exported function whether to
 * add the provider import and the error helper, so they are read after the walk.
 */
#include "mdx_plugin_recma_jsx_rewrite/mdx_plugin_recma_jsx_rewrite.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "esforge_utils/address_cache.h"
#include "esforge_utils/bound_names.h"
#include "esforge_utils/builders.h"
#include "esforge_utils/messages.h"
#include "ecmascript/visit.h"

namespace vellum {

namespace es = vellum::ecmascript;
using esforge_utils::for_each_bound_name;
using esforge_utils::make_identifier;
using esforge_utils::make_string_literal;

namespace {

// One name that has to be supplied from outside. An element a.b.c records three of them, "a",
// "a.b" and "a.b.c", so that each step of the access can be checked on its own.
struct Reference {
  std::string name;  // an identifier, or identifiers joined by "."
  // True once the full name was used as an element; false while it has only stood before a dot. A
  // later element can turn false into true, and nothing turns it back.
  bool component = false;
  std::optional<markdown::Position> position;
};

struct Alias {
  std::string name;  // an element name that is no valid identifier
  // "_component" plus the alias's index in FunctionInfo::aliases: the first is _component0, the
  // second _component1.
  std::string safe_name;
};

// What rewrite_element records for a function and finish_function turns into code. The vectors
// keep the order of first use, which becomes the order of the generated code; the set and the maps
// beside them find duplicates, each map giving an index into its vector.
struct FunctionInfo {
  std::optional<std::string_view> name;
  std::uint64_t serial = 0;  // which function this is, for the rewrite's cache of tags
  std::vector<std::string> tags;
  std::unordered_set<std::string_view> tag_set;  // views of the tree's names
  std::vector<Reference> references;
  std::unordered_map<std::string, std::size_t> reference_index;
  std::vector<Alias> aliases;
  std::unordered_map<std::string, std::size_t> alias_index;
};

// The pointer leads into info.aliases, so it holds only until another alias is added.
const Alias* find_alias(const FunctionInfo& info, std::string_view name) {
  auto found = info.alias_index.find(std::string(name));
  return found == info.alias_index.end() ? nullptr : &info.aliases[found->second];
}

// One level of the scope stack. Blocks, loops and catch clauses have no info; the module and
// functions have one, which is how nearest_function tells them apart.
struct Scope {
  std::unordered_set<std::string_view> defined;
  std::optional<FunctionInfo> info;  // present: a function scope
};

// The two functions in whose generated code props.components is read. A function without a name
// gives false.
bool is_content_function(std::optional<std::string_view> name) {
  return name && (*name == "MDXContent" || *name == "_createMdxContent");
}

// Kinds that hold no scope and no element, at any depth (see JsxRewriter::run).
constexpr bool kind_is_inert(es::NodeKind kind) {
  switch (kind) {
    case es::NodeKind::Identifier:
    case es::NodeKind::PrivateIdentifier:
    case es::NodeKind::Literal:
    case es::NodeKind::ThisExpression:
    case es::NodeKind::Super:
    case es::NodeKind::TemplateElement:
    case es::NodeKind::EmptyStatement:
    case es::NodeKind::DebuggerStatement:
    case es::NodeKind::JSXText:
    case es::NodeKind::JSXEmptyExpression:
    case es::NodeKind::JSXIdentifier:
    case es::NodeKind::JSXMemberExpression:
    case es::NodeKind::JSXNamespacedName:
    case es::NodeKind::JSXClosingElement:
    case es::NodeKind::JSXOpeningFragment:
    case es::NodeKind::JSXClosingFragment: return true;
    default: return false;
  }
}

// The same as a table: the walk asks it of most nodes of a program.
constexpr std::size_t kKinds = static_cast<std::size_t>(es::NodeKind::JSXNamespacedName) + 1;
// Built at compile time and indexed by the kind's number without a bounds check, so
// JSXNamespacedName has to stay the highest kind: a kind numbered above it would be read past the
// end of the table.
constexpr auto kInertKinds = [] {
  std::array<bool, kKinds> table{};
  for (std::size_t kind = 0; kind < kKinds; ++kind) table[kind] = kind_is_inert(static_cast<es::NodeKind>(kind));
  return table;
}();
[[gnu::always_inline]] inline bool is_inert(es::NodeKind kind) { return kInertKinds[static_cast<std::size_t>(kind)]; }

// The rewrite's walk: a node to enter, or to leave once its children are done.
struct Frame {
  es::Node* node;
  bool leaving;
};

// Whether nothing below the node needs the rewrite: an inert node, or a
// container or an attribute of inert parts (a Markdown text is a string in a
// container, an element's property a string-valued attribute: most nodes of
// a page's program besides its elements).
[[gnu::always_inline]] inline bool holds_nothing(const es::Node* node) {
  // A wrong false here costs a visit, a wrong true would lose a scope or an element, so kinds not
  // handled below give false. Null counts as nothing, which also keeps null children off the
  // walk's stack.
  if (node == nullptr || is_inert(node->kind)) return true;
  switch (node->kind) {
    case es::NodeKind::JSXExpressionContainer: {
      const es::Node* expression = es::as<es::JSXExpressionContainer>(node)->expression;
      return expression == nullptr || is_inert(expression->kind);
    }
    case es::NodeKind::JSXAttribute: {
      const auto* attribute = es::as<es::JSXAttribute>(node);
      // title="x" holds nothing. For title={x} the value is a container, which is not an inert
      // kind, so the attribute is walked even though nothing will be found in it.
      return is_inert(attribute->name->kind) && (attribute->value == nullptr || is_inert(attribute->value->kind));
    }
    default: return false;
  }
}

[[gnu::always_inline]] inline bool holds_nothing_in(const es::NodeList& nodes) {
  for (const es::Node* node : nodes) {
    if (!holds_nothing(node)) return false;
  }
  return true;
}

// An element whose attributes and children hold nothing to rewrite: entering
// it is all the walk does with it.
bool is_leaf_element(const es::Node* node) {
  if (node->kind != es::NodeKind::JSXElement) return false;
  const auto* element = es::as<es::JSXElement>(node);
  // The element's own name is not looked at, since rewrite_element deals with it. No scope can
  // open inside such an element, so it needs no frame on the stack.
  return holds_nothing_in(element->opening.attributes) && holds_nothing_in(element->children);
}

// Pushes a node's children that hold something to rewrite.
struct Pusher : es::ChildVisitor<Pusher> {
  std::vector<Frame>& stack;
  explicit Pusher(std::vector<Frame>& stack) : stack(stack) {}
  [[gnu::always_inline]] void child(std::string_view, es::Node* node) {
    // Children land on the stack in source order, the last on top, so whoever uses the visitor has
    // to reverse them or push from last to first.
    if (!holds_nothing(node)) stack.push_back({node, false});
  }
  template <class T>
  void children(std::string_view key, const ArenaVector<T*>& list) {
    for (T* node : list) child(key, node);
  }
};

// The kinds whose end pops a scope (see JsxRewriter::leave).
bool closes_scope(es::NodeKind kind) {
  // Has to name the same kinds for which enter opens a scope and leave closes one. A kind missing
  // here would leave its scope open for the rest of the walk. Functions of methods are listed too,
  // but enter and leave both pass over them.
  switch (kind) {
    case es::NodeKind::FunctionDeclaration:
    case es::NodeKind::FunctionExpression:
    case es::NodeKind::ArrowFunctionExpression:
    case es::NodeKind::BlockStatement:
    case es::NodeKind::ForStatement:
    case es::NodeKind::ForInStatement:
    case es::NodeKind::ForOfStatement:
    case es::NodeKind::WhileStatement:
    case es::NodeKind::DoWhileStatement:
    case es::NodeKind::CatchClause: return true;
    default: return false;
  }
}

// Holds the state of one walk over one program. The scopes and caches are filled as run goes along
// and are not reset, so an instance serves a single run.
class JsxRewriter {
 public:
  JsxRewriter(Arena& arena, const EsProgram& program, const RewriteOptions& options,
              const markdown::LineIndex* line_index)
      : arena_(arena),
        line_index_(line_index),
        path_(program.path),
        development_(options.development),
        provider_(options.provider_import_source.has_value()) {}

  // Both flags are set by finish_function when it emits code that calls the helper in question, so
  // they are final once run has returned.
  bool provider_import_needed = false;
  bool missing_reference_needed = false;

  // Depth first in source order, with its own stack. Only the nodes that can
  // hold a scope or an element are visited: the rewrite does nothing with
  // names, texts and literals, which are most of a Markdown page's program,
  // nor with the names an element gives (it rewrites them from the element).
  void run(es::Program& module) {
    // The module scope carries an info so that nearest_function finds a function scope for
    // top-level names. Its serial stays 0, which no function gets.
    scopes_.push_back(Scope{{}, FunctionInfo{}});
    std::vector<Frame> stack{{&module, false}};
    Pusher pusher(stack);
    while (!stack.empty()) {
      Frame frame = stack.back();
      stack.pop_back();
      if (frame.leaving) {
        leave(frame.node);
        continue;
      }
      es::Node* node = frame.node;
      // Pushed before the children, so the leaving frame lies beneath them and comes off after the
      // last of them is done.
      if (closes_scope(node->kind)) stack.push_back({node, true});
      enter(node);
      if (node->kind == es::NodeKind::JSXElement) {
        auto* element = es::as<es::JSXElement>(node);
        const es::NodeList& children = element->children;
        const es::NodeList& attributes = element->opening.attributes;
        // The leading children that are elements with nothing below them to
        // rewrite (most of a paragraph's: emphasis, code, links) are done
        // here, in order, when no attribute comes before them; the rest are
        // pushed last to first, so that they come off the stack in order,
        // and the attributes above them.
        std::size_t done = 0;
        // With children [text, <em>, <strong>, {() => x}, <a>] and plain leaf elements, the text
        // is skipped, <em> and <strong> are rewritten here, and the loop stops at the arrow with
        // done = 3. Children 4 and 3 are then pushed, so 3 comes off first. Going on past the
        // arrow to <a> would record tags and references out of source order.
        if (holds_nothing_in(attributes)) {
          for (; done < children.size(); ++done) {
            es::Node* child = children[done];
            if (holds_nothing(child)) continue;
            if (!is_leaf_element(child)) break;
            rewrite_element(es::as<es::JSXElement>(child));
          }
        }
        for (std::size_t i = children.size(); i-- > done;) pusher.child("children", children[i]);
        for (std::size_t i = attributes.size(); i-- > 0;) pusher.child("attributes", attributes[i]);
        continue;
      }
      std::size_t first = stack.size();
      es::visit_fields(node, pusher);
      // visit_fields appended the children in source order, and turning them round puts the first
      // on top. Only the part from first on is reversed: the frames beneath, this node's leaving
      // frame among them, must keep their places.
      std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
    }
  }

 private:
  Scope& current() { return scopes_.back(); }
  Scope& nearest_function() {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      if (it->info) return *it;
    }
    return scopes_.front();  // the module scope is a function scope
  }
  bool in_scope(std::string_view name) const {
    for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
      if (it->defined.count(name)) return true;
    }
    return false;
  }

  void push_function(es::Function* function, std::optional<std::string_view> name) {
    FunctionInfo info;
    info.name = name;
    // Counted up before use, so functions are numbered from 1. The number goes into TagKey, which
    // keeps a tag cached for one function from counting as recorded in the next.
    info.serial = ++function_serial_;
    scopes_.push_back(Scope{{}, std::move(info)});
    Scope& scope = current();
    for (es::Node* param : function->params) {
      for_each_bound_name(param, [&](std::string_view bound) { scope.defined.insert(bound); });
    }
  }

  void define_declaration(es::VariableDeclaration* declaration) {
    // As in the language, var belongs to the enclosing function, let and const to the innermost
    // block.
    Scope& scope = declaration->declaration_kind == es::VariableKind::Var ? nearest_function() : current();
    for (es::Node* declarator : declaration->declarations) {
      for_each_bound_name(es::as<es::VariableDeclarator>(declarator)->id,
                          [&](std::string_view name) { scope.defined.insert(name); });
    }
  }

  // Scopes open on entry and close in leave(); JSX names are rewritten on entry.
  void enter(es::Node* node) {
    switch (node->kind) {
      case es::NodeKind::ImportDeclaration:
        for (es::Node* specifier : es::as<es::ImportDeclaration>(node)->specifiers) {
          es::Identifier* local = specifier->kind == es::NodeKind::ImportSpecifier
                                      ? es::as<es::ImportSpecifier>(specifier)->local
                                      : es::as<es::ImportDefaultSpecifier>(specifier)->local;
          if (local) nearest_function().defined.insert(local->name);
        }
        break;
      case es::NodeKind::FunctionDeclaration:
      case es::NodeKind::FunctionExpression: {
        auto* function = es::as<es::Function>(node);
        // The method or property that holds the function was entered before it and has put it in
        // methods_. With no scope of its own, the elements inside count for the scopes around the
        // method.
        if (methods_.count(function)) break;  // methods open no function scope
        std::optional<std::string_view> name;
        if (function->id) {
          name = function->id->name;
          // Defined before push_function, so the name lands in the scope around the function and
          // not in its own.
          nearest_function().defined.insert(*name);
        }
        push_function(function, name);
        break;
      }
      case es::NodeKind::ArrowFunctionExpression: push_function(es::as<es::Function>(node), std::nullopt); break;
      case es::NodeKind::ClassDeclaration: {
        auto* klass = es::as<es::Class>(node);
        if (klass->id) nearest_function().defined.insert(klass->id->name);
        break;
      }
      case es::NodeKind::MethodDefinition: {
        if (auto* value = es::as<es::MethodDefinition>(node)->value) methods_.insert(value);
        break;
      }
      case es::NodeKind::Property: {
        auto* property = es::as<es::Property>(node);
        // Covers shorthand methods, getters and setters. A plain a: function () {} has kind Init
        // and no method flag, so it opens a function scope like any other function.
        if ((property->method || property->property_kind != es::PropertyKind::Init) && property->value) {
          methods_.insert(property->value);
        }
        break;
      }
      case es::NodeKind::VariableDeclaration: define_declaration(es::as<es::VariableDeclaration>(node)); break;
      case es::NodeKind::BlockStatement:
      case es::NodeKind::ForStatement:
      case es::NodeKind::ForInStatement:
      case es::NodeKind::ForOfStatement:
      case es::NodeKind::WhileStatement:
      // A loop gets a scope for the variables of its head; a block as its body then opens another
      // inside it.
      case es::NodeKind::DoWhileStatement: scopes_.push_back(Scope{}); break;
      case es::NodeKind::CatchClause: {
        scopes_.push_back(Scope{});
        Scope& scope = current();
        for_each_bound_name(es::as<es::CatchClause>(node)->param,
                            [&](std::string_view name) { scope.defined.insert(name); });
        break;
      }
      case es::NodeKind::JSXElement: rewrite_element(es::as<es::JSXElement>(node)); break;
      default: break;
    }
  }

  void leave(es::Node* node) {
    switch (node->kind) {
      case es::NodeKind::FunctionDeclaration:
      case es::NodeKind::FunctionExpression:
      case es::NodeKind::ArrowFunctionExpression: {
        auto* function = es::as<es::Function>(node);
        // enter pushed nothing for a method's function, so popping here would take away a scope
        // that belongs to the code around it.
        if (methods_.count(function)) break;
        // Moved out first, because pop_back destroys the scope that holds it.
        FunctionInfo info = std::move(*current().info);
        scopes_.pop_back();
        finish_function(function, info);
        break;
      }
      case es::NodeKind::BlockStatement:
      case es::NodeKind::ForStatement:
      case es::NodeKind::ForInStatement:
      case es::NodeKind::ForOfStatement:
      case es::NodeKind::WhileStatement:
      case es::NodeKind::DoWhileStatement:
      case es::NodeKind::CatchClause: scopes_.pop_back(); break;
      default: break;
    }
  }

  // Records what the element needs on the outermost function and changes the element's names to
  // match. Markdown's h1 becomes _components.h1; an h1 written by the author is recorded as a tag
  // but keeps its name; a component that is not in scope becomes a reference and also keeps its
  // name.
  void rewrite_element(es::JSXElement* element) {
    // Index 0 is the module, so index 1 is the outermost scope around the element. If there is
    // none, or it is a plain block such as that of a top-level if, there is no function to record
    // on and the element stays as it is.
    if (scopes_.size() < 2 || !scopes_[1].info) return;
    FunctionInfo& top = *scopes_[1].info;
    es::Node* name = element->opening.name;
    // A Markdown tag is one name node for all its elements (see
    // hast_util_to_esforge): once one of them is done in this function, the
    // tag is recorded and its _components member made.
    const bool markdown_tag = name->kind == es::NodeKind::JSXIdentifier && element->span.context != kExplicitJsxContext;
    // The serial is part of the key because each outermost function has its own list of tags: an
    // h1 node seen in one function has to be recorded again in another. A miss costs only repeated
    // work, as tag_set keeps a tag from being listed twice.
    const TagKey tag_key{name, top.serial};
    const std::uintptr_t tag_hash = esforge_utils::address_hash(name) ^ top.serial;
    if (markdown_tag) {
      if (es::Node* member = done_tags_.find(tag_key, tag_hash)) {
        rename_markdown_tag(element, es::as<es::JSXIdentifier>(name), member);
        return;
      }
    }
    // Without a provider, only the content functions have a source of components, namely
    // props.components. Leaving here for other functions guarantees that finish_function finds at
    // least one source whenever something was recorded.
    if (!is_content_function(top.name) && !provider_) return;

    // The name as a list of parts; the texts live as long as the tree.
    std::vector<std::string_view>& items = items_;
    items.clear();
    switch (name->kind) {
      case es::NodeKind::JSXIdentifier: items.push_back(es::as<es::JSXIdentifier>(name)->name); break;
      case es::NodeKind::JSXMemberExpression:
        items = esforge_utils::jsx_member_names(*es::as<es::JSXMemberExpression>(name));
        break;
      case es::NodeKind::JSXNamespacedName: {
        auto* ns = es::as<es::JSXNamespacedName>(name);
        // A name a:b is treated as the single part "a:b". The joined text is put in the arena
        // because items and tag_set keep only views of it.
        items.push_back(arena_.concat(arena_.concat(ns->namespace_->name, ":"), ns->name->name));
        break;
      }
      default: return;
    }

    bool prefixed = false;
    if (items.size() == 1 && esforge_utils::is_intrinsic_jsx_name(items[0])) {
      // insert reports whether the tag is new, so tags gets each one once, in order of first use.
      if (top.tag_set.insert(items[0]).second) top.tags.emplace_back(items[0]);
      // Elements the author wrote keep their own name; Markdown ones go through _components.
      prefixed = element->span.context != kExplicitJsxContext;
    } else if (!in_scope(items[0])) {
      std::optional<std::optional<markdown::Position>> position;  // looked up for the first new reference
      std::string joined;
      // For a.b.c this records "a" and "a.b" with component false and "a.b.c" with component true.
      // If <a.b> follows, "a.b" is found and only its flag changes, so the position stays that of
      // the first use.
      for (std::size_t k = 1; k <= items.size(); ++k) {
        if (k > 1) joined += '.';
        joined += items[k - 1];
        auto found = top.reference_index.find(joined);
        if (found != top.reference_index.end()) {
          if (k == items.size()) top.references[found->second].component = true;
        } else {
          if (!position) position = esforge_utils::position_of_edges(line_index_, element->span.start, element->span.end);
          top.reference_index.emplace(joined, top.references.size());
          top.references.push_back(Reference{joined, k == items.size(), *position});
        }
      }
    }

    // A first part that is no identifier is reached through an alias.
    std::string_view first = prefixed ? std::string_view("_components") : items[0];
    std::optional<std::string_view> alias_name;
    // If the author writes <my-element> and it is the first such name, it gets the alias
    // _component0 and is rendered as <_component0>, since a name with a dash cannot be declared as
    // a variable.
    if (!prefixed && !esforge_utils::is_identifier_name(first)) {
      if (const Alias* alias = find_alias(top, first)) {
        alias_name = alias->safe_name;
      } else {
        // The index is taken before push_back adds the alias; the other way round it would point
        // one past it.
        top.alias_index.emplace(std::string(first), top.aliases.size());
        top.aliases.push_back(Alias{std::string(first), "_component" + std::to_string(top.aliases.size())});
        alias_name = top.aliases.back().safe_name;
      }
    }

    if (prefixed && name->kind == es::NodeKind::JSXIdentifier) {
      // The common case, a Markdown tag: _components.tag around the name it
      // had, one name for both tags (nothing changes a name after this pass).
      auto* tag = es::as<es::JSXIdentifier>(name);
      es::Node* member = components_member(tag);
      rename_markdown_tag(element, tag, member);
      done_tags_.put(tag_key, tag_hash, member);
    } else if (prefixed || alias_name) {
      std::string text = prefixed ? "_components" : std::string(*alias_name);
      // _components is put in front of the whole name, so the parts start at 0. An alias stands
      // for the first part, so they start at 1: with _component0 for "my-x", the parts "my-x" and
      // "b" give _component0.b.
      for (std::size_t i = prefixed ? 0 : 1; i < items.size(); ++i) {
        text += '.';
        text += items[i];
      }
      element->opening.name = esforge_utils::jsx_element_name_from_text(arena_, text);
      if (element->closing) element->closing->name = esforge_utils::jsx_element_name_from_text(arena_, text);
    }
  }

  void rename_markdown_tag(es::JSXElement* element, es::JSXIdentifier* tag, es::Node* member) {
    // The element is pointed at the new name and the old identifier is left unchanged, because
    // other elements may share it and the member uses it as its property.
    element->opening.name = member;
    if (element->closing && element->closing->name->kind == es::NodeKind::JSXIdentifier) {
      auto* closing = es::as<es::JSXIdentifier>(element->closing->name);
      // Equal texts share one member. A closing name with a different text gets a member of its
      // own.
      element->closing->name = closing->name == tag->name ? member : components_member(closing);
    }
  }

  // _components.tag; the object is one node for the whole program, and so is
  // the member for one tag node: the conversion gives the elements of one tag
  // one name node, and nothing changes a name after this pass.
  es::Node* components_member(es::JSXIdentifier* tag) {
    if (components_object_ == nullptr) {
      components_object_ = es::make<es::JSXIdentifier>(arena_);
      components_object_->name = "_components";
    }
    if (es::Node* known = members_.find(tag, esforge_utils::address_hash(tag))) return known;
    auto* member = es::make<es::JSXMemberExpression>(arena_);
    member->object = components_object_;
    // The tag's own node becomes the property, so it must not be changed afterwards.
    member->property = tag;
    members_.put(tag, esforge_utils::address_hash(tag), member);
    return member;
  }

  es::Node* call(es::Node* callee, std::initializer_list<es::Node*> arguments) {
    auto* node = es::make<es::CallExpression>(arena_, es::NodeKind::CallExpression);
    node->callee = callee;
    for (es::Node* argument : arguments) node->arguments.push_back(arena_, argument);
    return node;
  }

  es::Node* declarator(es::Node* id, es::Node* init) {
    auto* node = es::make<es::VariableDeclarator>(arena_);
    node->id = id;
    node->init = init;
    return node;
  }

  // The reference's member expression, its first segment replaced by an alias.
  es::Node* reference_expression(const FunctionInfo& info, const std::string& name) {
    // Without a dot, find gives npos and substr the whole name. For "my-x.b" the first segment is
    // "my-x"; with the alias _component0 the result is _component0.b.
    std::string_view first = std::string_view(name).substr(0, name.find('.'));
    if (const Alias* alias = find_alias(info, first)) {
      return esforge_utils::member_expression_from_text(arena_, alias->safe_name + name.substr(first.size()));
    }
    return esforge_utils::member_expression_from_text(arena_, name);
  }

  // For MDXContent with a provider, the Markdown tag h1 and the free name Foo, the body starts
  // with const _components = Object.assign({h1: "h1"}, _provideComponents(), props.components),
  // {Foo} = _components; and then if (!Foo) _missingMdxReference("Foo", true);
  void finish_function(es::Function* function, const FunctionInfo& info) {
    // A function inside another function ends here, because rewrite_element records on the
    // outermost one.
    if (info.tags.empty() && info.references.empty()) return;

    std::vector<es::Node*> sources;
    if (provider_) {
      sources.push_back(call(make_identifier(arena_, "_provideComponents"), {}));
      provider_import_needed = true;
    }
    if (is_content_function(info.name)) sources.push_back(esforge_utils::member_expression_from_text(arena_, "props.components"));
    // Object.assign writes into its first argument. With both the provider and props.components,
    // an object goes in front even if there are no tags, so that the provider's own object is not
    // changed.
    if (!info.tags.empty() || sources.size() == 2) {
      auto* defaults = es::make<es::ObjectExpression>(arena_, es::NodeKind::ObjectExpression);
      for (const std::string& tag : info.tags) {
        auto* property = es::make<es::Property>(arena_);
        property->key = esforge_utils::property_key_from_text(arena_, tag);
        property->value = make_string_literal(arena_, tag);
        defaults->properties.push_back(arena_, property);
      }
      // Later arguments of Object.assign win, so the defaults go first: the provider overrides
      // them, and props.components overrides both.
      sources.insert(sources.begin(), defaults);
    }

    es::Node* components = nullptr;
    if (sources.size() >= 2) {
      es::Node* assign = call(esforge_utils::member_expression_from_text(arena_, "Object.assign"), {});
      for (es::Node* source : sources) es::as<es::CallExpression>(assign)->arguments.push_back(arena_, source);
      components = assign;
    } else if (sources.size() == 1 && sources[0]->kind == es::NodeKind::MemberExpression) {
      // props.components may be undefined, and destructuring undefined throws, so the result is
      // props.components || {}.
      es::Node* empty = es::make<es::ObjectExpression>(arena_, es::NodeKind::ObjectExpression);
      es::Node* pair[] = {sources[0], empty};
      components = esforge_utils::join_with_operator(arena_, pair, es::LogicalOperator::Or).value();
    } else if (sources.size() == 1) {
      components = sources[0];
    } else {
      return;  // nothing records without a source (see rewrite_element)
    }

    auto* declaration = es::make<es::VariableDeclaration>(arena_);
    declaration->declaration_kind = es::VariableKind::Const;
    if (!info.tags.empty()) {
      declaration->declarations.push_back(arena_, declarator(make_identifier(arena_, "_components"), components));
      // From here on the object is referred to by its variable, so the pattern below does not
      // build it a second time.
      components = make_identifier(arena_, "_components");
    }
    // The declarators of one const are evaluated from left to right, so the aliases, which read
    // _components, follow its declaration.
    for (const Alias& alias : info.aliases) {
      es::Node* value = esforge_utils::make_member(arena_, make_identifier(arena_, "_components"),
                                             esforge_utils::member_property_from_text(arena_, alias.name));
      declaration->declarations.push_back(arena_, declarator(make_identifier(arena_, alias.safe_name), value));
    }
    auto* pattern = es::make<es::ObjectExpression>(arena_, es::NodeKind::ObjectPattern);
    for (const Reference& reference : info.references) {
      // "a.b" is reached through "a", which was recorded as a reference of its own and is
      // destructured here.
      if (reference.name.find('.') != std::string::npos) continue;
      // Such a name cannot be a variable; its alias was declared above.
      if (find_alias(info, reference.name)) continue;
      auto* property = es::make<es::Property>(arena_);
      // The layout is supplied under the key wrapper, so the pattern reads {wrapper: MDXLayout}
      // and not the shorthand form.
      if (reference.name == "MDXLayout") {
        property->key = make_identifier(arena_, "wrapper");
        property->value = make_identifier(arena_, "MDXLayout");
      } else {
        property->key = make_identifier(arena_, reference.name);
        property->value = make_identifier(arena_, reference.name);
        property->shorthand = true;
      }
      pattern->properties.push_back(arena_, property);
    }
    if (!pattern->properties.empty()) declaration->declarations.push_back(arena_, declarator(pattern, components));

    std::vector<es::Node*> statements;
    if (!declaration->declarations.empty()) statements.push_back(declaration);
    // References are checked in the order they were recorded, so "a" comes before "a.b". If a is
    // undefined, its own check throws the descriptive error before a.b is evaluated.
    for (const Reference& reference : info.references) {
      // In MDXContent a missing layout is no error, so it gets no check there.
      if (reference.name == "MDXLayout" && info.name == std::string_view("MDXContent")) continue;
      auto* test = es::make<es::UnaryExpression>(arena_);
      test->op = es::UnaryOperator::Not;
      test->argument = reference_expression(info, reference.name);
      es::Node* check = call(make_identifier(arena_, "_missingMdxReference"),
                             {make_string_literal(arena_, reference.name),
                              esforge_utils::make_boolean_literal(arena_, reference.component)});
      // The third argument exists only in development mode, where the helper has the parameter
      // place. Without a position it is left out, and the helper then adds no place to its
      // message.
      if (development_ && reference.position) {
        es::as<es::CallExpression>(check)->arguments.push_back(
            arena_, make_string_literal(arena_, esforge_utils::position_text(*reference.position)));
      }
      auto* statement = es::make<es::ExpressionStatement>(arena_);
      statement->expression = check;
      auto* if_statement = es::make<es::IfStatement>(arena_);
      if_statement->test = test;
      if_statement->consequent = statement;
      statements.push_back(if_statement);
      missing_reference_needed = true;
    }

    if (function->body == nullptr) return;
    if (function->body->kind != es::NodeKind::BlockStatement) {
      // An arrow with an expression body gets a block that returns it.
      auto* ret = es::make<es::ReturnStatement>(arena_);
      ret->argument = function->body;
      auto* block = es::make<es::BlockStatement>(arena_, es::NodeKind::BlockStatement);
      block->body.push_back(arena_, ret);
      function->body = block;
      function->expression = false;
    }
    auto* body = es::as<es::BlockStatement>(function->body);
    es::NodeList merged;
    // The new statements go before the old ones, because the body reads the constants they
    // declare, and a const read before its declaration throws.
    merged.reserve(arena_, statements.size() + body->body.size());
    for (es::Node* statement : statements) merged.push_back(arena_, statement);
    for (es::Node* statement : body->body) merged.push_back(arena_, statement);
    body->body = merged;
  }

  Arena& arena_;
  const markdown::LineIndex* line_index_;
  // A reference to the program's path, so the program has to outlive the rewriter.
  const std::optional<std::string>& path_;
  bool development_;
  bool provider_;
  // Innermost scope last. Index 0 is the module, and index 1 decides whether and where elements
  // are recorded.
  std::vector<Scope> scopes_;
  std::unordered_set<const es::Node*> methods_;  // function values of methods, getters and setters
  std::vector<std::string_view> items_;          // reused by rewrite_element
  es::JSXIdentifier* components_object_ = nullptr;
  esforge_utils::AddressCache<const es::JSXIdentifier*, es::Node*> members_;  // _components.tag by tag
  // The Markdown tags a function has recorded, by name node and function:
  // their _components.tag (see rewrite_element).
  struct TagKey {
    const es::Node* tag = nullptr;
    std::uint64_t function = 0;
    bool operator==(const TagKey&) const = default;
  };
  esforge_utils::AddressCache<TagKey, es::Node*> done_tags_;
  std::uint64_t function_serial_ = 0;

 public:
  // Builds function _missingMdxReference(id, component), whose body throws an Error. For ("Foo",
  // true) the message starts with: Expected component `Foo` to be defined; with false it says
  // object.
  es::Node* missing_reference_function() {
    std::vector<es::Node*> parts;
    auto* kind = es::make<es::ConditionalExpression>(arena_);
    kind->test = make_identifier(arena_, "component");
    kind->consequent = make_string_literal(arena_, "component");
    kind->alternate = make_string_literal(arena_, "object");
    parts.push_back(make_string_literal(arena_, "Expected "));
    parts.push_back(kind);
    parts.push_back(make_string_literal(arena_, " `"));
    parts.push_back(make_identifier(arena_, "id"));
    parts.push_back(make_string_literal(arena_, "` to be defined: you likely forgot to import, pass, or provide it."));
    if (development_) {
      // Closes the backtick opened before the place and, if the path is known, names the file
      // after it.
      std::string tail = path_ ? "` in `" + *path_ + "`" : "`";
      es::Node* place_parts[] = {make_string_literal(arena_, "\nIt\u2019s referenced in your code at `"),
                                 make_identifier(arena_, "place"), make_string_literal(arena_, tail)};
      auto* place = es::make<es::ConditionalExpression>(arena_);
      place->test = make_identifier(arena_, "place");
      place->consequent = esforge_utils::join_with_operator(arena_, place_parts, es::BinaryOperator::Add).value();
      // A call without a place adds an empty string, so the message does not end in "undefined".
      place->alternate = make_string_literal(arena_, "");
      parts.push_back(place);
    }
    auto* error = es::make<es::CallExpression>(arena_, es::NodeKind::NewExpression);
    error->callee = make_identifier(arena_, "Error");
    error->arguments.push_back(arena_, esforge_utils::join_with_operator(arena_, parts, es::BinaryOperator::Add).value());
    auto* throw_statement = es::make<es::ThrowStatement>(arena_);
    throw_statement->argument = error;
    auto* body = es::make<es::BlockStatement>(arena_, es::NodeKind::BlockStatement);
    body->body.push_back(arena_, throw_statement);
    auto* function = es::make<es::Function>(arena_, es::NodeKind::FunctionDeclaration);
    function->id = make_identifier(arena_, "_missingMdxReference");
    function->params.push_back(arena_, make_identifier(arena_, "id"));
    function->params.push_back(arena_, make_identifier(arena_, "component"));
    // Has to go with the argument that finish_function adds under the same development_ flag.
    if (development_) function->params.push_back(arena_, make_identifier(arena_, "place"));
    function->body = body;
    return function;
  }
};

}  // namespace

void mdx_plugin_recma_jsx_rewrite(Arena& arena, EsProgram& program, const RewriteOptions& options,
                                  const markdown::LineIndex* line_index) {
  JsxRewriter rewriter(arena, program, options, line_index);
  // Runs before anything is added to the module, so the walk does not visit the import or the
  // helper, and the two flags are settled when they are read below.
  rewriter.run(*program.module);
  es::NodeList& body = program.module->body;
  // The result is import {useMDXComponents as _provideComponents} from the given source, added
  // once and only if some function calls it.
  if (options.provider_import_source && rewriter.provider_import_needed) {
    auto* specifier = es::make<es::ImportSpecifier>(arena);
    specifier->imported = make_identifier(arena, "useMDXComponents");
    specifier->local = make_identifier(arena, "_provideComponents");
    auto* import = es::make<es::ImportDeclaration>(arena);
    import->specifiers.push_back(arena, specifier);
    import->source = make_string_literal(arena, *options.provider_import_source);
    body.insert(arena, 0, import);
  }
  // A function declaration is hoisted, so the checks can call the helper although it stands at the
  // end of the module.
  if (rewriter.missing_reference_needed) body.push_back(arena, rewriter.missing_reference_function());
}

}  // namespace vellum
