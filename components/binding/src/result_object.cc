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
    units_ += form.two_byte ? form.length : (form.length + 1) / 2;  // one-byte texts take half a unit each
    pending_.push_back({&text, target, form});
  }

  // Notes the table of contents' texts and ids as one text, each written in
  // the form of the whole (UTF-16 if any needs it), so that no two of them
  // decode differently joined than apart; numbers gets per item its text's
  // and id's lengths and its depth.
  void add_toc(const std::vector<TocItem>& toc, JsString* target, std::vector<std::uint32_t>* numbers) {
    if (toc.empty()) {
      *target = JsString{"", {}};
      return;
    }
    JsForm whole;
    numbers->reserve(toc.size() * 3);
    for (const TocItem& item : toc) {
      JsForm text = js_form(item.text);
      JsForm id = js_form(item.id);
      whole.length += text.length + id.length;
      whole.two_byte = whole.two_byte || text.two_byte || id.two_byte;
      numbers->push_back(static_cast<std::uint32_t>(text.length));
      numbers->push_back(static_cast<std::uint32_t>(id.length));
      numbers->push_back(item.depth);
    }
    units_ += whole.two_byte ? whole.length : (whole.length + 1) / 2;
    toc_ = {&toc, target, whole};
  }

  std::shared_ptr<char16_t[]> write() {
    if (pending_.empty() && toc_.items == nullptr) return nullptr;
    std::shared_ptr<char16_t[]> block(new char16_t[units_ == 0 ? 1 : units_]);
    char16_t* at = block.get();
    for (const Pending& p : pending_) {
      write_js_form(*p.text, p.form, at);
      *p.target = JsString{at, p.form};
      at += units_of(p.form);
    }
    if (toc_.items != nullptr) write_toc(at);
    return block;
  }

 private:
  struct Pending {
    const std::string* text;
    JsString* target;
    JsForm form;
  };
  struct PendingToc {
    const std::vector<TocItem>* items = nullptr;
    JsString* target = nullptr;
    JsForm form;
  };

  static std::size_t units_of(const JsForm& form) { return form.two_byte ? form.length : (form.length + 1) / 2; }

  void write_toc(char16_t* at) {
    *toc_.target = JsString{at, toc_.form};
    auto* bytes = reinterpret_cast<unsigned char*>(at);
    for (const TocItem& item : *toc_.items) {
      for (const std::string* text : {&item.text, &item.id}) {
        JsForm form = js_form(*text);
        form.two_byte = toc_.form.two_byte;
        if (form.two_byte) {
          write_js_form(*text, form, at);
          at += form.length;
        } else {
          write_js_form(*text, form, bytes);
          bytes += form.length;
        }
      }
    }
  }

  std::vector<Pending> pending_;
  PendingToc toc_;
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
napi_value make_toc(napi_env env, const JsCompileResult& result, BindingError* error) {
  napi_value packed = make_array_with_length(env, 2, error);
  if (packed == nullptr) return nullptr;
  napi_value text = make_string(env, result.toc_text, error);
  if (text == nullptr || !set_element(env, packed, 0, text, error)) return nullptr;
  napi_value numbers = make_uint32_array(env, result.toc_numbers, error);
  if (numbers == nullptr || !set_element(env, packed, 1, numbers, error)) return nullptr;
  return packed;
}

}  // namespace

JsCompileResult prepare_compile_result(CompileResult&& moved, bool in_place) {
  JsCompileResult out;
  // Texts viewed in place are viewed in their final place.
  if (in_place) out.kept = std::make_unique<CompileResult>(std::move(moved));
  CompileResult& result = in_place ? *out.kept : moved;
  out.links.resize(result.links.size());
  out.languages.resize(result.languages.size());
  BlockWriter writer(in_place);
  writer.add(result.code, &out.code);
  for (std::size_t i = 0; i < result.links.size(); ++i) writer.add(result.links[i], &out.links[i]);
  writer.add(result.html, &out.html);
  writer.add(result.title, &out.title);
  writer.add_toc(result.toc, &out.toc_text, &out.toc_numbers);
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
  if (!set_property(env, object, "links", make_list(env, result.links, string_item, error), error)) return nullptr;
  if (!set_property(env, object, "html", make_string(env, result.html, result.block, external, error), error))
    return nullptr;
  if (!set_property(env, object, "title", make_string(env, result.title, error), error)) return nullptr;
  if (!set_property(env, object, "toc", make_toc(env, result, error), error)) return nullptr;
  if (!set_property(env, object, "languages", make_list(env, result.languages, string_item, error), error))
    return nullptr;
  if (!set_property(env, object, "frontmatter", make_string(env, result.frontmatter, error), error)) return nullptr;
  return object;
}

}  // namespace vellum::binding
