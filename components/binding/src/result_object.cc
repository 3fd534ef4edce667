#include "result_object.h"

#include <string>
#include <utility>
#include <vector>

#include "js_values.h"

namespace vellum::binding {
namespace {

std::vector<JsText> prepare_texts(std::vector<std::string>&& texts) {
  std::vector<JsText> out;
  out.reserve(texts.size());
  for (std::string& text : texts) out.emplace_back(std::move(text));
  std::vector<std::string>().swap(texts);
  return out;
}

// The three property names of every TOC item, made once per result.
struct TocKeys {
  napi_value text = nullptr;
  napi_value id = nullptr;
  napi_value depth = nullptr;
};

napi_value make_toc_item(napi_env env, const TocKeys& keys, JsCompileResult::TocEntry&& item, BindingError* error) {
  napi_value object = make_object(env, error);
  if (object == nullptr) return nullptr;
  if (!set_property(env, object, keys.text, "text", make_string(env, std::move(item.text), error), error)) return nullptr;
  if (!set_property(env, object, keys.id, "id", make_string(env, std::move(item.id), error), error)) return nullptr;
  if (!set_property(env, object, keys.depth, "depth", make_uint32(env, item.depth, error), error)) return nullptr;
  return object;
}

}  // namespace

JsCompileResult prepare_compile_result(CompileResult&& result) {
  JsCompileResult out;
  out.code = JsText(std::move(result.code));
  out.links = prepare_texts(std::move(result.links));
  out.html = JsText(std::move(result.html));
  out.title = JsText(std::move(result.title));
  out.toc.reserve(result.toc.size());
  for (TocItem& item : result.toc) out.toc.push_back({JsText(std::move(item.text)), JsText(std::move(item.id)), item.depth});
  std::vector<TocItem>().swap(result.toc);
  out.languages = prepare_texts(std::move(result.languages));
  out.frontmatter = JsText(std::move(result.frontmatter));
  return out;
}

napi_value write_compile_result(napi_env env, JsCompileResult&& result, BindingError* error) {
  napi_value object = make_object(env, error);
  if (object == nullptr) return nullptr;
  auto string_item = [&](JsText&& s) { return make_string(env, std::move(s), error); };
  TocKeys keys;
  if (!result.toc.empty()) {
    keys.text = make_key(env, "text", error);
    keys.id = keys.text ? make_key(env, "id", error) : nullptr;
    keys.depth = keys.id ? make_key(env, "depth", error) : nullptr;
    if (keys.depth == nullptr) return nullptr;
  }
  auto toc_item = [&](JsCompileResult::TocEntry&& item) { return make_toc_item(env, keys, std::move(item), error); };

  if (!set_property(env, object, "code", make_string(env, std::move(result.code), error), error)) return nullptr;
  if (!set_property(env, object, "links", make_array(env, std::move(result.links), string_item, error), error))
    return nullptr;
  if (!set_property(env, object, "html", make_string(env, std::move(result.html), error), error)) return nullptr;
  if (!set_property(env, object, "title", make_string(env, std::move(result.title), error), error)) return nullptr;
  if (!set_property(env, object, "toc", make_array(env, std::move(result.toc), toc_item, error), error))
    return nullptr;
  if (!set_property(env, object, "languages", make_array(env, std::move(result.languages), string_item, error),
                    error))
    return nullptr;
  if (!set_property(env, object, "frontmatter", make_string(env, std::move(result.frontmatter), error), error))
    return nullptr;
  return object;
}

}  // namespace vellum::binding
