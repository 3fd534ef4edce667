// The main module: compile and compileSync.
#include <node_api.h>

#include "entry_points.h"
#include "registration.h"

namespace vellum::binding {
namespace {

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
}  // namespace vellum::binding

NAPI_MODULE_INIT() { return vellum::binding::register_exports(env, exports, vellum::binding::kExports); }
