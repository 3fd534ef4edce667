// The tooling module's two functions: compileReportSync on the JavaScript
// thread, compileReport on the Node.js worker pool behind a Promise.
#pragma once

#include <node_api.h>

namespace vellum::binding {

napi_value compile_report_sync(napi_env env, napi_callback_info info);
napi_value compile_report(napi_env env, napi_callback_info info);

}  // namespace vellum::binding
