// The two ways a function of the binding runs a compilation: at once on the
// JavaScript thread, or on the Node.js worker pool behind a Promise. A Job
// says what runs and how its outcome becomes a JavaScript value:
//
//   struct Job {
//     using Outcome = ...;
//     static constexpr char kResourceName[] = "...";  // names the async work
//     // Any thread, no Node-API; the options' document is converted by then.
//     // on_pool says the outcome goes to the JavaScript thread to be written.
//     static Outcome run(const CompileOptions& options, bool on_pool);
//     // On the JavaScript thread; nullptr with *error set on failure. on_pool
//     // says the outcome was made on a pool thread (see write_compile_result).
//     static napi_value write(napi_env env, Outcome&& outcome, bool on_pool, BindingError* error);
//   };
#pragma once

#include <node_api.h>

#include <memory>
#include <optional>
#include <utility>

#include "errors.h"
#include "options.h"

namespace vellum::binding {

// The argument, read into owned options; on failure the error is thrown and
// nothing is returned.
std::optional<CompileOptions> read_argument(napi_env env, napi_callback_info info);

// Rejects with the exception a failed Node-API call left pending, or else with
// the error: an exception must not escape from a completion callback.
void reject_with(napi_env env, napi_deferred deferred, const BindingError& error);

template <class Job>
napi_value call_sync(napi_env env, napi_callback_info info) {
  std::optional<CompileOptions> options = read_argument(env, info);
  if (!options) return nullptr;
  finish_reading(*options);
  release_copies(*options);
  BindingError error;
  napi_value value = Job::write(env, Job::run(*options, false), false, &error);
  if (value == nullptr) throw_error(env, error);
  return value;
}

namespace detail {

// Owned by the system from queueing until the completion callback has run.
template <class Job>
struct WorkContext {
  CompileOptions options;
  napi_deferred deferred = nullptr;
  napi_async_work work = nullptr;
  std::optional<typename Job::Outcome> outcome;
};

template <class Job>
void execute(napi_env, void* data) {
  auto* context = static_cast<WorkContext<Job>*>(data);
  // The copies go with the context, on the JavaScript thread that made them;
  // the UTF-8 texts made here go here.
  finish_reading(context->options);
  context->outcome.emplace(Job::run(context->options, true));
  release_texts(context->options);
}

template <class Job>
void complete(napi_env env, napi_status status, void* data) {
  std::unique_ptr<WorkContext<Job>> context(static_cast<WorkContext<Job>*>(data));
  if (status == napi_cancelled) {
    // A cancelled work leaves its Promise pending.
  } else if (status != napi_ok) {
    napi_value error = to_js_error(env, {status, ""});
    if (error != nullptr) napi_reject_deferred(env, context->deferred, error);
  } else {
    BindingError error;
    napi_value value = Job::write(env, std::move(*context->outcome), true, &error);
    if (value != nullptr) {
      napi_resolve_deferred(env, context->deferred, value);
    } else {
      reject_with(env, context->deferred, error);
    }
  }
  napi_delete_async_work(env, context->work);
}

}  // namespace detail

template <class Job>
napi_value call_async(napi_env env, napi_callback_info info) {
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
  auto context = std::make_unique<detail::WorkContext<Job>>();
  context->options = std::move(*options);
  context->deferred = deferred;

  // A failure past this point leaves a Promise nobody receives; it is rejected
  // so that Node-API can release it, and the call throws.
  auto fail = [&](napi_status failed) -> napi_value {
    if (napi_value error = to_js_error(env, {failed, ""})) napi_reject_deferred(env, deferred, error);
    throw_error(env, {failed, ""});
    return nullptr;
  };
  napi_value resource_name = nullptr;
  status = napi_create_string_utf8(env, Job::kResourceName, sizeof(Job::kResourceName) - 1, &resource_name);
  if (status != napi_ok) return fail(status);
  status = napi_create_async_work(env, resource, resource_name, detail::execute<Job>, detail::complete<Job>,
                                  context.get(), &context->work);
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
