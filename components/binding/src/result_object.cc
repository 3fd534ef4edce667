#include "result_object.h"

#include <string>
#include <utility>
#include <vector>

namespace vellum::binding {
namespace {

// Strings are created with their byte length so that NUL characters survive.
napi_value make_string(napi_env env, std::string&& text, BindingError* error) {
  napi_value value = nullptr;
  napi_status status = napi_create_string_utf8(env, text.data(), text.size(), &value);
  if (status != napi_ok) {
    *error = {status, "Failed to create a JavaScript string of " + std::to_string(text.size()) + " bytes"};
    return nullptr;
  }
  std::string().swap(text);
  return value;
}

bool set_property(napi_env env, napi_value object, const char* name, napi_value value, BindingError* error) {
  if (value == nullptr) return false;
  napi_status status = napi_set_named_property(env, object, name, value);
  if (status != napi_ok) {
    *error = {status, std::string("Failed to set property with field `").append(name).append("`")};
    return false;
  }
  return true;
}

template <class T, class WriteItem>
napi_value make_array(napi_env env, std::vector<T>&& items, WriteItem write_item, BindingError* error) {
  napi_value array = nullptr;
  napi_status status = napi_create_array_with_length(env, items.size(), &array);
  if (status != napi_ok) {
    *error = {status, "Failed to create napi Array"};
    return nullptr;
  }
  for (size_t i = 0; i < items.size(); ++i) {
    napi_value item = write_item(std::move(items[i]));
    if (item == nullptr) return nullptr;
    status = napi_set_element(env, array, static_cast<uint32_t>(i), item);
    if (status != napi_ok) {
      *error = {status, "Failed to set element with index `" + std::to_string(i) + "`"};
      return nullptr;
    }
  }
  std::vector<T>().swap(items);
  return array;
}

napi_value make_toc_item(napi_env env, TocItem&& item, BindingError* error) {
  napi_value object = nullptr;
  napi_status status = napi_create_object(env, &object);
  if (status != napi_ok) {
    *error = {status, "Failed to create napi Object"};
    return nullptr;
  }
  if (!set_property(env, object, "text", make_string(env, std::move(item.text), error), error)) return nullptr;
  if (!set_property(env, object, "id", make_string(env, std::move(item.id), error), error)) return nullptr;
  napi_value depth = nullptr;
  status = napi_create_uint32(env, item.depth, &depth);
  if (status != napi_ok) {
    *error = {status, "Failed to create napi Number"};
    return nullptr;
  }
  if (!set_property(env, object, "depth", depth, error)) return nullptr;
  return object;
}

}  // namespace

napi_value write_compile_result(napi_env env, CompileResult&& result, BindingError* error) {
  napi_value object = nullptr;
  napi_status status = napi_create_object(env, &object);
  if (status != napi_ok) {
    *error = {status, "Failed to create napi Object"};
    return nullptr;
  }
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
