#include "result_object.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "js_values.h"
#include "result_builder.h"

namespace vellum::binding {
namespace {

// Lays the result's lists and texts out in one block: the texts' forms first
// (a cheap scan, which stops early for a two-byte text), then one allocation
// with room for each text, then the lists and the characters, each text right
// after the one before. An ASCII text is already in V8's one-byte form: a long
// one is adopted, moved to the block's owner and viewed where it lies, for
// copying it would only write its bytes again, into fresh memory; with
// in_place, a short one is viewed where it lies too (V8 copies it).
class BlockWriter {
 public:
  explicit BlockWriter(bool in_place) : in_place_(in_place) {}

  // Notes a text; its JsString is filled here, or by write().
  void add(std::string& text, JsString* target) {
    JsForm form = js_form(text);
    if (long_ascii(text, form)) {
      // A string's characters stay where they are when the string is moved
      // (a text this long is never held inside the string itself).
      adopted_.push_back(std::move(text));
      *target = JsString{adopted_.back().data(), form};
      return;
    }
    add(text, form, target);
  }
  // The same for a text in pages of its own, which never move.
  void add(MappedText& text, JsString* target) {
    JsForm form = js_form(text.view());
    if (long_ascii(text.view(), form)) {
      *target = JsString{text.data(), form};
      adopted_pages_.push_back(std::move(text));
      return;
    }
    add(text.view(), form, target);
  }

  // A block of list_bytes (a multiple of 8) for the lists, then the characters,
  // which write() places there.
  // A large block is handed over from the compilation's memory, if given.
  std::shared_ptr<std::uint64_t[]> allocate(std::size_t list_bytes, ArenaBlocks* memory) {
    characters_at_ = list_bytes;
    std::size_t words = (list_bytes + 2 * units_ + 7) / 8;
    const std::size_t bytes = 8 * words;
    if (memory != nullptr && bytes >= ArenaBlocks::kMappedBlockSize) {
      auto* block = static_cast<std::uint64_t*>(memory->hand_over(bytes));
      return std::shared_ptr<std::uint64_t[]>(block, [bytes](std::uint64_t* mapped) {
        ArenaBlocks::free_handed_over(mapped, bytes);
      });
    }
    return std::make_shared_for_overwrite<std::uint64_t[]>(words == 0 ? 1 : words);
  }

  void add(std::string_view text, const JsForm& form, JsString* target) {
    if (in_place_ && ascii(text, form)) {
      *target = JsString{text.data(), form};
      return;
    }
    units_ += form.two_byte ? form.length : (form.length + 1) / 2;  // one-byte texts take half a unit each
    pending_.push_back({text, target, form});
  }

  void write(std::uint64_t* block) {
    char16_t* at = reinterpret_cast<char16_t*>(reinterpret_cast<std::byte*>(block) + characters_at_);
    for (const Pending& p : pending_) {
      const JsForm written{write_js_form(p.text, p.form, at), p.form.two_byte};
      *p.target = JsString{at, written};
      at += written.two_byte ? written.length : (written.length + 1) / 2;
    }
  }

  // What the strings made over the block keep alive: the block, and the
  // texts adopted, if any.
  std::shared_ptr<const void> owner(std::shared_ptr<std::uint64_t[]> block) {
    if (adopted_.empty() && adopted_pages_.empty()) return block;
    struct Held {
      std::shared_ptr<std::uint64_t[]> block;
      std::vector<std::string> adopted;
      std::vector<MappedText> adopted_pages;
    };
    return std::make_shared<const Held>(Held{std::move(block), std::move(adopted_), std::move(adopted_pages_)});
  }

 private:
  static bool ascii(std::string_view text, const JsForm& form) { return !form.two_byte && form.length == text.size(); }
  static bool long_ascii(std::string_view text, const JsForm& form) {
    return ascii(text, form) && form.length >= kExternalLarge;
  }

  struct Pending {
    std::string_view text;
    JsString* target;
    JsForm form;
  };
  std::vector<Pending> pending_;
  std::vector<std::string> adopted_;
  std::vector<MappedText> adopted_pages_;
  std::size_t units_ = 0;
  std::size_t characters_at_ = 0;
  bool in_place_;
};

// The bytes a list of items takes in the block, kept a multiple of 8 so that
// what follows stays aligned.
template <class T>
std::size_t list_bytes(const std::vector<T>& items) {
  static_assert(std::is_trivially_copyable_v<T> && alignof(T) <= alignof(std::uint64_t));
  return (items.size() * sizeof(T) + 7) / 8 * 8;
}

// Copies the list into the block at *at, advancing *at past it.
template <class T>
std::span<const T> place_list(const std::vector<T>& items, std::byte** at) {
  T* placed = reinterpret_cast<T*>(*at);
  if (!items.empty()) std::memcpy(static_cast<void*>(placed), items.data(), items.size() * sizeof(T));
  *at += list_bytes(items);
  return {placed, items.size()};
}

// Equal short texts of one result in a row (a page's headings of one name,
// its links to one page, its code blocks in one language) become one
// JavaScript string: a string is a value, so sharing it cannot be observed.
// The string is given again only within the batch it was made for, whose
// handle scope holds it.
class RepeatedText {
 public:
  napi_value make(napi_env env, const JsString& text, std::size_t batch, BindingError* error) {
    if (value_ != nullptr && batch == batch_ && same(text)) return value_;
    value_ = make_string(env, text, error);
    last_ = text;
    batch_ = batch;
    return value_;
  }

 private:
  bool same(const JsString& text) const {
    if (text.form.length != last_.form.length || text.form.two_byte != last_.form.two_byte) return false;
    const std::size_t bytes = text.form.two_byte ? 2 * text.form.length : text.form.length;
    return text.data == last_.data || std::memcmp(text.data, last_.data, bytes) == 0;
  }

  JsString last_;
  napi_value value_ = nullptr;
  std::size_t batch_ = 0;
};

}  // namespace

JsCompileResult prepare_compile_result(CompileResult&& moved, bool in_place, ArenaBlocks* memory) {
  JsCompileResult out;
  // Texts viewed in place are viewed in their final place.
  if (in_place) out.kept = std::make_unique<CompileResult>(std::move(moved));
  CompileResult& result = in_place ? *out.kept : moved;
  // The lists are filled here, then copied into the block.
  std::vector<JsString> links(result.links.size());
  std::vector<JsCompileResult::TocEntry> toc(result.toc.size());
  std::vector<JsString> languages(result.languages.size());
  BlockWriter writer(in_place);
  if (result.code_pages.mapped()) writer.add(result.code_pages, &out.code);
  else writer.add(result.code, &out.code);
  for (std::size_t i = 0; i < result.links.size(); ++i) writer.add(result.links[i], &links[i]);
  if (result.html_pages.mapped()) writer.add(result.html_pages, &out.html);
  else writer.add(result.html, &out.html);
  writer.add(result.title, &out.title);
  for (std::size_t i = 0; i < result.toc.size(); ++i) {
    writer.add(result.toc[i].text, &toc[i].text);
    writer.add(result.toc[i].id, &toc[i].id);
    toc[i].depth = result.toc[i].depth;
  }
  for (std::size_t i = 0; i < result.languages.size(); ++i) writer.add(result.languages[i], &languages[i]);
  writer.add(result.frontmatter, &out.frontmatter);
  std::shared_ptr<std::uint64_t[]> block = writer.allocate(list_bytes(links) + list_bytes(toc) + list_bytes(languages), memory);
  writer.write(block.get());
  auto* at = reinterpret_cast<std::byte*>(block.get());
  out.links = place_list(links, &at);
  out.toc = place_list(toc, &at);
  out.languages = place_list(languages, &at);
  out.block = writer.owner(std::move(block));
  if (!in_place) moved = CompileResult{};  // released here, by the thread that made it
  return out;
}

napi_value write_compile_result(napi_env env, const JsCompileResult& result, bool on_pool, BindingError* error) {
  ResultBuilder builder(env, result.links.size(), result.toc.size(), result.languages.size(), error);
  ExternalUse external = on_pool ? ExternalUse::Long : ExternalUse::Large;
  auto add_text = [&](const JsString& text) {
    builder.begin_value();
    if (builder.ok()) builder.add(make_string(env, text, error));
  };
  auto add_long_text = [&](const JsString& text) {
    builder.begin_value();
    if (builder.ok()) builder.add(make_string(env, text, result.block, external, error));
  };
  auto add_repeated_text = [&](const JsString& text, RepeatedText& repeated) {
    builder.begin_value();
    if (builder.ok()) builder.add(repeated.make(env, text, builder.batch(), error));
  };
  add_long_text(result.code);
  RepeatedText links;
  for (const JsString& link : result.links) add_repeated_text(link, links);
  add_long_text(result.html);
  add_text(result.title);
  RepeatedText toc_texts;  // the ids of a page differ
  for (const JsCompileResult::TocEntry& item : result.toc) {
    builder.begin_value(3);
    if (!builder.ok()) break;
    napi_value text = toc_texts.make(env, item.text, builder.batch(), error);
    napi_value id = text == nullptr ? nullptr : make_string(env, item.id, error);
    builder.add_toc_item(text, id, item.depth);
  }
  RepeatedText languages;
  for (const JsString& language : result.languages) add_repeated_text(language, languages);
  add_text(result.frontmatter);
  return builder.finish();
}

}  // namespace vellum::binding
