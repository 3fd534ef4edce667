// Building JavaScript values, each failure of Node-API turned into a
// BindingError with the status and the fixed text callers see.
#pragma once

#include <node_api.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "errors.h"
#include "js_text.h"

namespace vellum::binding {

// Created with its length, so that NUL characters survive: a copy of the
// prepared characters, which are then released. (External strings would save
// the copy, but V8 does not count their memory, so a loop of calls that keeps
// nothing would still pile up texts until a collection it never triggers.)
napi_value make_string(napi_env env, const JsString& text, BindingError* error);
// The same for a text that lies in a shared block: a long one becomes an
// external string over the block where Node-API offers them, so the
// JavaScript thread copies nothing and V8 allocates no large string; V8 is
// told of the memory it holds (napi_adjust_external_memory), so that a loop
// of calls that keeps nothing still prompts the collections that free it.
// Long: from 4K characters on, for results written on the pool's behalf,
// where the JavaScript thread is the one that limits how far the pool
// scales: a copy there costs it the copy, then the young generation's
// copying of a result the caller keeps, then its promotion, where an external
// string costs a finalizer and the memory accounting. Large: from 64K, where
// V8 would map a large object of its own anyway, for compileSync, whose
// copies land in V8's young generation, whose memory it reuses, while an
// external string keeps the block (memory faulted in afresh for every call)
// until a collection.
enum class ExternalUse { Long, Large };
inline constexpr std::size_t kExternalLarge = 64 * 1024;
napi_value make_string(napi_env env, const JsString& text, const std::shared_ptr<const void>& block,
                       ExternalUse use, BindingError* error);
napi_value make_string(napi_env env, std::string&& text, BindingError* error);  // UTF-8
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
