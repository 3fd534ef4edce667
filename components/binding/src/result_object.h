// Writing a CompileResult as a plain JavaScript object.
#pragma once

#include <node_api.h>

#include "compiler/compile.h"
#include "errors.h"

namespace vellum::binding {

// Consumes the result: its strings and lists are released as they are written.
// Returns nullptr with *error set when Node-API fails.
napi_value write_compile_result(napi_env env, CompileResult&& result, BindingError* error);

}  // namespace vellum::binding
