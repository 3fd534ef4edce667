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

  std::shared_ptr<char16_t[]> write() {
    if (pending_.empty()) return nullptr;
    std::shared_ptr<char16_t[]> block(new char16_t[units_ == 0 ? 1 : units_]);
    char16_t* at = block.get();
    for (const Pending& p : pending_) {
      write_js_form(*p.text, p.form, at);
      *p.target = JsString{at, p.form};
      at += p.form.two_byte ? p.form.length : (p.form.length + 1) / 2;
    }
    return block;
  }

 private:
  struct Pending {
    const std::string* text;
    JsString* target;
    JsForm form;
  };
  std::vector<Pending> pending_;
  std::size_t units_ = 0;
  bool in_place_;
};

// The three property names of every TOC item, made once per result.
struct TocKeys {
  napi_value text = nullptr;
  napi_value id = nullptr;
  napi_value depth = nullptr;
};

napi_value make_toc_item(napi_env env, const TocKeys& keys, const JsCompileResult::TocEntry& item,
                         BindingError* error) {
  napi_value object = make_object(env, error);
  if (object == nullptr) return nullptr;
  if (!set_property(env, object, keys.text, "text", make_string(env, item.text, error), error)) return nullptr;
  if (!set_property(env, object, keys.id, "id", make_string(env, item.id, error), error)) return nullptr;
  if (!set_property(env, object, keys.depth, "depth", make_uint32(env, item.depth, error), error)) return nullptr;
  return object;
}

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

}  // namespace

JsCompileResult prepare_compile_result(CompileResult&& moved, bool in_place) {
  JsCompileResult out;
  // Texts viewed in place are viewed in their final place.
  if (in_place) out.kept = std::make_unique<CompileResult>(std::move(moved));
  CompileResult& result = in_place ? *out.kept : moved;
  out.links.resize(result.links.size());
  out.toc.resize(result.toc.size());
  out.languages.resize(result.languages.size());
  BlockWriter writer(in_place);
  writer.add(result.code, &out.code);
  for (std::size_t i = 0; i < result.links.size(); ++i) writer.add(result.links[i], &out.links[i]);
  writer.add(result.html, &out.html);
  writer.add(result.title, &out.title);
  for (std::size_t i = 0; i < result.toc.size(); ++i) {
    writer.add(result.toc[i].text, &out.toc[i].text);
    writer.add(result.toc[i].id, &out.toc[i].id);
    out.toc[i].depth = result.toc[i].depth;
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
  TocKeys keys;
  if (!result.toc.empty()) {
    keys.text = make_key(env, "text", error);
    keys.id = keys.text ? make_key(env, "id", error) : nullptr;
    keys.depth = keys.id ? make_key(env, "depth", error) : nullptr;
    if (keys.depth == nullptr) return nullptr;
  }
  auto toc_item = [&](const JsCompileResult::TocEntry& item) { return make_toc_item(env, keys, item, error); };

  ExternalUse external = on_pool ? ExternalUse::Long : ExternalUse::Large;
  if (!set_property(env, object, "code", make_string(env, result.code, result.block, external, error), error))
    return nullptr;
  if (!set_property(env, object, "links", make_list(env, result.links, string_item, error), error)) return nullptr;
  if (!set_property(env, object, "html", make_string(env, result.html, result.block, external, error), error))
    return nullptr;
  if (!set_property(env, object, "title", make_string(env, result.title, error), error)) return nullptr;
  if (!set_property(env, object, "toc", make_list(env, result.toc, toc_item, error), error)) return nullptr;
  if (!set_property(env, object, "languages", make_list(env, result.languages, string_item, error), error))
    return nullptr;
  if (!set_property(env, object, "frontmatter", make_string(env, result.frontmatter, error), error)) return nullptr;
  return object;
}

}  // namespace vellum::binding
