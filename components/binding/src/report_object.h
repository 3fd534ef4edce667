// Writing a CompileReport as the plain JavaScript object the tooling entry
// returns: { result, problems, links, headingIds, exportedNames, ids }.
#pragma once

#include <node_api.h>

#include "compiler/report.h"
#include "errors.h"

namespace vellum::binding {

// Consumes the report. Returns nullptr with *error set when Node-API fails.
napi_value write_compile_report(napi_env env, CompileReport&& report, BindingError* error);

}  // namespace vellum::binding
