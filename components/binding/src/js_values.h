// Building JavaScript values, each failure of Node-API turned into a
// BindingError with the status and the fixed text callers see.
#pragma once

#include <node_api.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "errors.h"

namespace vellum::binding {

// Created with its byte length, so that NUL characters survive; the text is
// released once it is copied.
napi_value make_string(napi_env env, std::string&& text, BindingError* error);
napi_value make_object(napi_env env, BindingError* error);
napi_value make_uint32(napi_env env, std::uint32_t number, BindingError* error);
napi_value make_null(napi_env env, BindingError* error);  // null

// Sets object[name] = value; a null value (a failed creation) fails at once.
bool set_property(napi_env env, napi_value object, const char* name, napi_value value, BindingError* error);

napi_value make_array_with_length(napi_env env, std::size_t length, BindingError* error);
bool set_element(napi_env env, napi_value array, std::size_t index, napi_value value, BindingError* error);

// An array of write_item(item) for each item, in order; the items are
// released as they are written.
template <class T, class WriteItem>
napi_value make_array(napi_env env, std::vector<T>&& items, WriteItem write_item, BindingError* error) {
  napi_value array = make_array_with_length(env, items.size(), error);
  if (array == nullptr) return nullptr;
  for (std::size_t i = 0; i < items.size(); ++i) {
    napi_value item = write_item(std::move(items[i]));
    if (item == nullptr) return nullptr;
    if (!set_element(env, array, i, item, error)) return nullptr;
  }
  std::vector<T>().swap(items);
  return array;
}

}  // namespace vellum::binding
