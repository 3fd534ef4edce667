#include "result_object.h"

#include <string>
#include <utility>
#include <vector>

#include "js_values.h"

namespace vellum::binding {
namespace {

// Lays every text of the result out in one block: the forms first (a cheap
// scan), then one allocation, then the characters. An ASCII text is already
// in V8's one-byte form: with in_place, it is viewed where it lies.
class BlockWriter {
 public:
  explicit BlockWriter(bool in_place) : in_place_(in_place) {}

  // Notes a text; its JsString is filled here, or by write().
  void add(const std::string& text, JsString* target) {
    JsForm form = js_form(text);
    if (in_place_ && !form.two_byte && form.length == text.size() && form.length < kExternalLarge) {
      *target = JsString{text.data(), form};
      return;
    }
    units_ += units_of(form);
    pending_.push_back({&text, target, form});
  }

  // Notes texts as one, each written in the form of the whole (UTF-16 if
  // any needs it), so that none decodes differently joined than apart;
  // lengths gets each one's length in that string.
  void add_joined(std::vector<const std::string*>&& texts, JsString* target, std::vector<std::uint32_t>* lengths) {
    if (texts.empty()) {
      *target = JsString{"", {}};
      return;
    }
    Joined joined{std::move(texts), {}, target, {}};
    joined.lengths.reserve(joined.texts.size());
    for (const std::string* text : joined.texts) {
      JsForm form = js_form(*text);
      joined.form.length += form.length;
      joined.form.two_byte = joined.form.two_byte || form.two_byte;
      joined.lengths.push_back(static_cast<std::uint32_t>(form.length));
    }
    units_ += units_of(joined.form);
    *lengths = joined.lengths;
    joined_.push_back(std::move(joined));
  }

  std::shared_ptr<char16_t[]> write() {
    if (pending_.empty() && joined_.empty()) return nullptr;
    std::shared_ptr<char16_t[]> block(new char16_t[units_ == 0 ? 1 : units_]);
    char16_t* at = block.get();
    for (const Pending& p : pending_) {
      write_js_form(*p.text, p.form, at);
      *p.target = JsString{at, p.form};
      at += units_of(p.form);
    }
    for (const Joined& joined : joined_) at = write_joined(joined, at);
    return block;
  }

 private:
  struct Pending {
    const std::string* text;
    JsString* target;
    JsForm form;
  };
  struct Joined {
    std::vector<const std::string*> texts;
    std::vector<std::uint32_t> lengths;
    JsString* target;
    JsForm form;
  };

  // One-byte texts take half a unit each.
  static std::size_t units_of(const JsForm& form) { return form.two_byte ? form.length : (form.length + 1) / 2; }

  char16_t* write_joined(const Joined& joined, char16_t* start) {
    *joined.target = JsString{start, joined.form};
    char16_t* at = start;
    auto* bytes = reinterpret_cast<unsigned char*>(at);
    for (std::size_t i = 0; i < joined.texts.size(); ++i) {
      JsForm form{joined.lengths[i], joined.form.two_byte};
      if (form.two_byte) {
        write_js_form(*joined.texts[i], form, at);
        at += form.length;
      } else {
        write_js_form(*joined.texts[i], form, bytes);
        bytes += form.length;
      }
    }
    return start + units_of(joined.form);
  }

  std::vector<Pending> pending_;
  std::vector<Joined> joined_;
  std::size_t units_ = 0;
  bool in_place_;
};

template <class T, class WriteItem>
napi_value make_list(napi_env env, const std::vector<T>& items, WriteItem write_item, BindingError* error) {
  napi_value array = make_array_with_length(env, items.size(), error);
  if (array == nullptr) return nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    napi_value item = write_item(items[i]);
    if (item == nullptr) return nullptr;
    if (!set_element(env, array, i, item, error)) return nullptr;
  }
  return array;
}

// [text, numbers], as JsCompileResult describes.
napi_value make_packed(napi_env env, const JsString& text, const std::vector<std::uint32_t>& numbers,
                       BindingError* error) {
  napi_value packed = make_array_with_length(env, 2, error);
  if (packed == nullptr) return nullptr;
  napi_value string = make_string(env, text, error);
  if (string == nullptr || !set_element(env, packed, 0, string, error)) return nullptr;
  napi_value array = make_uint32_array(env, numbers, error);
  if (array == nullptr || !set_element(env, packed, 1, array, error)) return nullptr;
  return packed;
}

}  // namespace

JsCompileResult prepare_compile_result(CompileResult&& moved, bool in_place) {
  JsCompileResult out;
  // Texts viewed in place are viewed in their final place.
  if (in_place) out.kept = std::make_unique<CompileResult>(std::move(moved));
  CompileResult& result = in_place ? *out.kept : moved;
  out.languages.resize(result.languages.size());
  BlockWriter writer(in_place);
  writer.add(result.code, &out.code);
  std::vector<const std::string*> links;
  links.reserve(result.links.size());
  for (const std::string& link : result.links) links.push_back(&link);
  writer.add_joined(std::move(links), &out.links_text, &out.link_lengths);
  writer.add(result.html, &out.html);
  writer.add(result.title, &out.title);
  std::vector<const std::string*> toc_texts;
  toc_texts.reserve(result.toc.size() * 2);
  for (const TocItem& item : result.toc) {
    toc_texts.push_back(&item.text);
    toc_texts.push_back(&item.id);
  }
  std::vector<std::uint32_t> toc_lengths;
  writer.add_joined(std::move(toc_texts), &out.toc_text, &toc_lengths);
  out.toc_numbers.reserve(result.toc.size() * 3);
  for (std::size_t i = 0; i < result.toc.size(); ++i) {
    out.toc_numbers.insert(out.toc_numbers.end(), {toc_lengths[2 * i], toc_lengths[2 * i + 1], result.toc[i].depth});
  }
  for (std::size_t i = 0; i < result.languages.size(); ++i) writer.add(result.languages[i], &out.languages[i]);
  writer.add(result.frontmatter, &out.frontmatter);
  out.block = writer.write();
  if (!in_place) moved = CompileResult{};  // released here, by the thread that made it
  return out;
}

napi_value write_compile_result(napi_env env, const JsCompileResult& result, bool on_pool, BindingError* error) {
  napi_value object = make_object(env, error);
  if (object == nullptr) return nullptr;
  auto string_item = [&](const JsString& s) { return make_string(env, s, error); };

  ExternalUse external = on_pool ? ExternalUse::Long : ExternalUse::Large;
  if (!set_property(env, object, "code", make_string(env, result.code, result.block, external, error), error))
    return nullptr;
  if (!set_property(env, object, "links", make_packed(env, result.links_text, result.link_lengths, error), error))
    return nullptr;
  if (!set_property(env, object, "html", make_string(env, result.html, result.block, external, error), error))
    return nullptr;
  if (!set_property(env, object, "title", make_string(env, result.title, error), error)) return nullptr;
  if (!set_property(env, object, "toc", make_packed(env, result.toc_text, result.toc_numbers, error), error)) return nullptr;
  if (!set_property(env, object, "languages", make_list(env, result.languages, string_item, error), error))
    return nullptr;
  if (!set_property(env, object, "frontmatter", make_string(env, result.frontmatter, error), error)) return nullptr;
  return object;
}

}  // namespace vellum::binding
