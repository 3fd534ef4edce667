// The main module: compile and compileSync.
#include <node_api.h>

#include "entry_points.h"
#include "registration.h"

namespace {

// A failed creation reports the second name, such as compile_sync; JavaScript sees the first, such
// as compileSync.
constexpr vellum::binding::ExportRecord kExports[] = {
    {"compile", "compile", vellum::binding::compile},
    {"compileSync", "compile_sync", vellum::binding::compile_sync},
};

}  // namespace

NAPI_MODULE_INIT() { return vellum::binding::register_exports(env, exports, kExports); }
