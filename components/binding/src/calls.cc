/*
 * Carries failures at either end of a call over to JavaScript. Arguments are read while the caller
 * is still on the stack, so a failure there is thrown; a failed write on the pool path has no
 * caller left and rejects the Promise instead.
 */
#include "calls.h"

namespace vellum::binding {

std::optional<CompileOptions> read_argument(napi_env env, napi_callback_info info) {
  size_t argc = 1;
  napi_value argv[1] = {nullptr};
  napi_status status = napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr);
  if (status != napi_ok) {
    throw_error(env, {status, "Failed to initialize napi function call."});
    return std::nullopt;
  }
  napi_value argument = argv[0];
  // With no argument passed argc comes back as 0, and undefined is read in its place, so
  // read_compile_options decides what a bare call means.
  if (argc < 1 || argument == nullptr) {
    status = napi_get_undefined(env, &argument);
    if (status != napi_ok) {
      throw_error(env, {status, "Failed to initialize napi function call."});
      return std::nullopt;
    }
  }
  BindingError error;
  std::optional<CompileOptions> options = read_compile_options(env, argument, &error);
  if (!options) throw_error(env, error);
  return options;
}

void reject_with(napi_env env, napi_deferred deferred, const BindingError& error) {
  bool pending = false;
  napi_value exception = nullptr;
  // The exception is cleared as it is fetched, so it ends up only in the Promise. If it can't be
  // fetched, the error is used.
  if (napi_is_exception_pending(env, &pending) == napi_ok && pending &&
      napi_get_and_clear_last_exception(env, &exception) == napi_ok && exception != nullptr) {
    napi_reject_deferred(env, deferred, exception);
  } else if (napi_value js_error = to_js_error(env, error)) {
    napi_reject_deferred(env, deferred, js_error);
  }
}

}  // namespace vellum::binding
