#include "result_object.h"

#include <string>
#include <utility>
#include <vector>

#include "js_values.h"

namespace vellum::binding {
namespace {

napi_value make_toc_item(napi_env env, TocItem&& item, BindingError* error) {
  napi_value object = make_object(env, error);
  if (object == nullptr) return nullptr;
  if (!set_property(env, object, "text", make_string(env, std::move(item.text), error), error)) return nullptr;
  if (!set_property(env, object, "id", make_string(env, std::move(item.id), error), error)) return nullptr;
  if (!set_property(env, object, "depth", make_uint32(env, item.depth, error), error)) return nullptr;
  return object;
}

}  // namespace

napi_value write_compile_result(napi_env env, CompileResult&& result, BindingError* error) {
  napi_value object = make_object(env, error);
  if (object == nullptr) return nullptr;
  auto string_item = [&](std::string&& s) { return make_string(env, std::move(s), error); };
  auto toc_item = [&](TocItem&& item) { return make_toc_item(env, std::move(item), error); };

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
