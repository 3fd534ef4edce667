// Module registration: the two exports are recorded as (name, creator) pairs
// when the shared object loads; Node.js then calls the registration entry,
// which creates each function and sets it on the exports object.
#include <node_api.h>

#include <string>

#include "entry_points.h"
#include "errors.h"

namespace vellum::binding {
namespace {

using Creator = napi_value (*)(napi_env env, BindingError* error);

struct ExportRecord {
  const char* name;
  Creator create;
};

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

napi_value create_compile(napi_env env, BindingError* error) {
  return create_function<compile>(env, "compile", "compile", error);
}
napi_value create_compile_sync(napi_env env, BindingError* error) {
  return create_function<compile_sync>(env, "compileSync", "compile_sync", error);
}

constexpr ExportRecord kExports[] = {
    {"compile", create_compile},
    {"compileSync", create_compile_sync},
};

}  // namespace

napi_value register_exports(napi_env env, napi_value exports) {
  for (const ExportRecord& record : kExports) {
    BindingError error;
    napi_value function = record.create(env, &error);
    if (function == nullptr) {
      throw_error(env, error);
      return nullptr;
    }
    napi_status status = napi_set_named_property(env, exports, record.name, function);
    if (status != napi_ok) {
      throw_error(env, {status, std::string("Failed to register function `").append(record.name).append("`")});
      return nullptr;
    }
  }
  return exports;
}

}  // namespace vellum::binding

NAPI_MODULE_INIT() { return vellum::binding::register_exports(env, exports); }
