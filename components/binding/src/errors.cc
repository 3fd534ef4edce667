/*
 * Builds a JavaScript Error from a status and a message, and throws it unless an exception is
 * already pending. The status name becomes the Error's code, which is how scripts can tell
 * failures apart.
 */
#include "errors.h"

namespace vellum::binding {

std::string_view status_name(napi_status status) {
  // Indexed by the status's numeric value, so the order must follow napi_status:
  // napi_generic_failure is 9 and finds "GenericFailure".
  static constexpr std::string_view kNames[] = {
      "Ok",
      "InvalidArg",
      "ObjectExpected",
      "StringExpected",
      "NameExpected",
      "FunctionExpected",
      "NumberExpected",
      "BooleanExpected",
      "ArrayExpected",
      "GenericFailure",
      "PendingException",
      "Cancelled",
      "EscapeCalledTwice",
      "HandleScopeMismatch",
      "CallbackScopeMismatch",
      "QueueFull",
      "Closing",
      "BigintExpected",
      "DateExpected",
      "ArrayBufferExpected",
      "DetachableArraybufferExpected",
      "WouldDeadlock",
      "NoExternalBuffersAllowed",
  };
  // As unsigned, a negative status becomes a huge index, so the single bound check covers both
  // ends; 23, one past the last entry, gives "Unknown".
  auto index = static_cast<unsigned>(status);
  if (index < sizeof(kNames) / sizeof(kNames[0])) return kNames[index];
  return "Unknown";
}

napi_value to_js_error(napi_env env, const BindingError& error) {
  std::string_view name = status_name(error.status);
  napi_value code = nullptr;
  napi_value message = nullptr;
  napi_value js_error = nullptr;
  // Any failed step gives nullptr, which callers must check before throwing or rejecting.
  if (napi_create_string_utf8(env, name.data(), name.size(), &code) != napi_ok) return nullptr;
  if (napi_create_string_utf8(env, error.message.data(), error.message.size(), &message) != napi_ok) return nullptr;
  if (napi_create_error(env, code, message, &js_error) != napi_ok) return nullptr;
  return js_error;
}

void throw_error(napi_env env, const BindingError& error) {
  bool pending = false;
  // This status already reports a pending exception, so that one is left to reach the caller.
  if (error.status == napi_pending_exception) return;
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending) return;
  napi_value js_error = to_js_error(env, error);
  if (js_error != nullptr) napi_throw(env, js_error);
}

}  // namespace vellum::binding
