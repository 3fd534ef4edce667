#include "entry_points.h"

#include <memory>
#include <optional>
#include <utility>

#include "compiler/compile.h"
#include "errors.h"
#include "options.h"
#include "result_object.h"

namespace vellum::binding {
namespace {

// Steps shared by both functions: the argument, read into owned options.
std::optional<CompileOptions> read_argument(napi_env env, napi_callback_info info) {
  size_t argc = 1;
  napi_value argv[1] = {nullptr};
  napi_status status = napi_get_cb_info(env, info, &argc, argv, nullptr, nullptr);
  if (status != napi_ok) {
    throw_error(env, {status, "Failed to initialize napi function call."});
    return std::nullopt;
  }
  napi_value argument = argv[0];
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

Result<CompileResult> run(const CompileOptions& options) {
  return compile_document(options.value, options.filepath, options.development, options.root);
}

// The one document problem that fails a call: invalid YAML frontmatter.
BindingError compile_error(const Error& error) { return {napi_generic_failure, error.message}; }

// Owned by the system from queueing until the completion callback has run.
struct WorkContext {
  CompileOptions options;
  napi_deferred deferred = nullptr;
  napi_async_work work = nullptr;
  std::optional<Result<CompileResult>> outcome;
};

void execute(napi_env, void* data) {
  auto* context = static_cast<WorkContext*>(data);
  context->outcome = run(context->options);
}

void complete(napi_env env, napi_status status, void* data) {
  std::unique_ptr<WorkContext> context(static_cast<WorkContext*>(data));
  if (status == napi_cancelled) {
    // A cancelled work leaves its Promise pending.
  } else if (status != napi_ok) {
    napi_value error = to_js_error(env, {status, ""});
    if (error != nullptr) napi_reject_deferred(env, context->deferred, error);
  } else if (!context->outcome->ok()) {
    napi_value error = to_js_error(env, compile_error(context->outcome->error()));
    if (error != nullptr) napi_reject_deferred(env, context->deferred, error);
  } else {
    BindingError error;
    napi_value result = write_compile_result(env, std::move(context->outcome->value()), &error);
    if (result != nullptr) {
      napi_resolve_deferred(env, context->deferred, result);
    } else {
      // A failed Node-API call may have left an exception pending; it must not
      // escape from a completion callback, so it becomes the rejection instead.
      bool pending = false;
      napi_value exception = nullptr;
      if (napi_is_exception_pending(env, &pending) == napi_ok && pending &&
          napi_get_and_clear_last_exception(env, &exception) == napi_ok && exception != nullptr) {
        napi_reject_deferred(env, context->deferred, exception);
      } else if (napi_value js_error = to_js_error(env, error)) {
        napi_reject_deferred(env, context->deferred, js_error);
      }
    }
  }
  napi_delete_async_work(env, context->work);
}

}  // namespace

napi_value compile_sync(napi_env env, napi_callback_info info) {
  std::optional<CompileOptions> options = read_argument(env, info);
  if (!options) return nullptr;
  Result<CompileResult> result = run(*options);
  if (!result.ok()) {
    throw_error(env, compile_error(result.error()));
    return nullptr;
  }
  BindingError error;
  napi_value object = write_compile_result(env, std::move(result.value()), &error);
  if (object == nullptr) throw_error(env, error);
  return object;
}

napi_value compile(napi_env env, napi_callback_info info) {
  std::optional<CompileOptions> options = read_argument(env, info);
  if (!options) return nullptr;

  napi_value resource = nullptr;
  napi_status status = napi_create_object(env, &resource);
  if (status != napi_ok) {
    throw_error(env, {status, ""});
    return nullptr;
  }
  napi_deferred deferred = nullptr;
  napi_value promise = nullptr;
  status = napi_create_promise(env, &deferred, &promise);
  if (status != napi_ok) {
    throw_error(env, {status, ""});
    return nullptr;
  }
  auto context = std::make_unique<WorkContext>();
  context->options = std::move(*options);
  context->deferred = deferred;

  // A failure past this point leaves a Promise nobody receives; it is rejected
  // so that Node-API can release it, and the call throws.
  auto fail = [&](napi_status failed) -> napi_value {
    if (napi_value error = to_js_error(env, {failed, ""})) napi_reject_deferred(env, deferred, error);
    throw_error(env, {failed, ""});
    return nullptr;
  };
  static constexpr char kResourceName[] = "vellum_mdx_compile";
  napi_value resource_name = nullptr;
  status = napi_create_string_utf8(env, kResourceName, sizeof(kResourceName) - 1, &resource_name);
  if (status != napi_ok) return fail(status);
  status = napi_create_async_work(env, resource, resource_name, execute, complete, context.get(), &context->work);
  if (status != napi_ok) return fail(status);
  status = napi_queue_async_work(env, context->work);
  if (status != napi_ok) {
    napi_delete_async_work(env, context->work);
    return fail(status);
  }
  context.release();  // owned by the completion callback from here on
  return promise;
}

}  // namespace vellum::binding
