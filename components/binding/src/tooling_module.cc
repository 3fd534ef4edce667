// The tooling module, for our own tools (the command line, the bundler
// plugins): compileReport and compileReportSync. Same options and results as
// the main module; problems come back as records and nothing is printed.
#include <node_api.h>

#include "registration.h"
#include "report_entry_points.h"

namespace vellum::binding {
namespace {

napi_value create_compile_report(napi_env env, BindingError* error) {
  return create_function<compile_report>(env, "compileReport", "compile_report", error);
}
napi_value create_compile_report_sync(napi_env env, BindingError* error) {
  return create_function<compile_report_sync>(env, "compileReportSync", "compile_report_sync", error);
}

constexpr ExportRecord kExports[] = {
    {"compileReport", create_compile_report},
    {"compileReportSync", create_compile_report_sync},
};

}  // namespace
}  // namespace vellum::binding

NAPI_MODULE_INIT() { return vellum::binding::register_exports(env, exports, vellum::binding::kExports); }
