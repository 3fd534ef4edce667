// The tooling module, for our own tools (the command line, the bundler
// plugins): compileReport and compileReportSync. Same options and results as
// the main module; problems come back as records and nothing is printed.
#include <node_api.h>

#include "registration.h"
#include "report_entry_points.h"

namespace {

constexpr vellum::binding::ExportRecord kExports[] = {
    {"compileReport", "compile_report", vellum::binding::compile_report},
    {"compileReportSync", "compile_report_sync", vellum::binding::compile_report_sync},
};

}  // namespace

NAPI_MODULE_INIT() { return vellum::binding::register_exports(env, exports, kExports); }
