// Errors of the binding: a Node-API status and a message, turned into a
// JavaScript Error whose `code` is the status name.
#pragma once

#include <node_api.h>

#include <string>
#include <string_view>

namespace vellum::binding {

struct BindingError {
  napi_status status = napi_generic_failure;
  std::string message;
};

// "Ok", "InvalidArg", ... as Node-API numbers its statuses; "Unknown" past the table.
std::string_view status_name(napi_status status);

// Creates the JavaScript Error for the error (message, and `code` = status name).
napi_value to_js_error(napi_env env, const BindingError& error);

// Throws the error unless Node.js already holds a pending exception, which then
// is the one the caller receives.
void throw_error(napi_env env, const BindingError& error);

}  // namespace vellum::binding
