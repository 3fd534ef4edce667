// The two JavaScript functions: compileSync on the JavaScript thread, compile
// on the Node.js worker pool behind a Promise.
#pragma once

#include <node_api.h>

namespace vellum::binding {

napi_value compile_sync(napi_env env, napi_callback_info info);
napi_value compile(napi_env env, napi_callback_info info);

}  // namespace vellum::binding
