// Registering a module's functions: each export is recorded as a (name,
// creator) pair when the shared object loads; Node.js then calls the
// registration entry, which creates each function and sets it on the exports.
#pragma once

#include <node_api.h>

#include <span>
#include <string>

#include "errors.h"

namespace vellum::binding {

using Creator = napi_value (*)(napi_env env, BindingError* error);

struct ExportRecord {
  const char* name;
  Creator create;
};

// A creator for the function `name`, whose messages call it `native_name`.
template <napi_callback Callback>
napi_value create_function(napi_env env, const char* name, const char* native_name, BindingError* error) {
  napi_value function = nullptr;
  napi_status status = napi_create_function(env, name, NAPI_AUTO_LENGTH, Callback, nullptr, &function);
  if (status != napi_ok) {
    *error = {status, std::string("Failed to register function `").append(native_name).append("`")};
    return nullptr;
  }
  return function;
}

// Creates and sets every recorded export; a failure throws and gives null, so
// that loading the module fails with its message.
napi_value register_exports(napi_env env, napi_value exports, std::span<const ExportRecord> records);

}  // namespace vellum::binding
