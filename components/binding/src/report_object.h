// Writing a CompileReport as the plain JavaScript object the tooling entry
// returns: { result, problems, links, headingIds, exportedNames, ids }.
#pragma once

#include <node_api.h>

#include <optional>

#include "compiler/report.h"
#include "errors.h"
#include "result_object.h"

namespace vellum::binding {

// A report whose result is ready for JavaScript, made where the compilation
// ran (see prepare_compile_result; in_place for a report written on the
// thread that made it).
struct PreparedReport {
  CompileReport report;  // without its result
  std::optional<JsCompileResult> result;
};
PreparedReport prepare_compile_report(CompileReport&& report, bool in_place);

// Consumes the report. Returns nullptr with *error set when Node-API fails.
// on_pool as for write_compile_result.
napi_value write_compile_report(napi_env env, PreparedReport&& prepared, bool on_pool, BindingError* error);

}  // namespace vellum::binding
