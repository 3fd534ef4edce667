#include "batched_call.h"

#include <cstdint>
#include <utility>

namespace vellum::binding {
namespace {

// Called with (result, phase, index, links, toc, languages, ...values): the
// values set from the place (phase, index) on, the phases numbered as
// ResultBuilder::Phase; the first call (phase 0) makes the result object. A
// list is set on the result once its last element is. Only syntax and the
// function's own arguments: no global, no built-in method, no iteration.
constexpr char kResultSource[] = R"js((function (result, phase, index, links, toc, languages) {
  'use strict';
  const values = arguments;
  const end = values.length;
  let next = 6;
  let i = index;
  if (phase === 0) result = {};
  while (phase !== 7) {
    if (phase === 1 || phase === 5) {
      const list = phase === 1 ? links : languages;
      const length = list.length;
      while (i < length && next < end) list[i++] = values[next++];
      if (i < length) break;
      if (phase === 1) result.links = list;
      else result.languages = list;
      i = 0;
    } else if (phase === 4) {
      const length = toc.length;
      while (i < length && next < end) {
        const item = {};
        item.text = values[next];
        item.id = values[next + 1];
        item.depth = values[next + 2];
        toc[i++] = item;
        next += 3;
      }
      if (i < length) break;
      result.toc = toc;
      i = 0;
    } else {
      if (next === end) break;
      const value = values[next++];
      if (phase === 0) result.code = value;
      else if (phase === 2) result.html = value;
      else if (phase === 3) result.title = value;
      else result.frontmatter = value;
    }
    ++phase;
  }
  return result;
}))js";

constexpr char kStringsSource[] = R"js((function (list, index) {
  'use strict';
  const values = arguments;
  const end = values.length;
  let i = index;
  for (let next = 2; next < end; ++next) list[i++] = values[next];
}))js";

// Called with (list, index, places, ...pairs): list[index + k] = { url, start,
// end, written } from the pair (url, written) k and the places of the link
// index + k, seven numbers from places[7 * (index + k)] on (a Uint32Array): 1
// when it has a place, then the start's line, column and offset, then the
// end's; the points are null without one.
constexpr char kLinksSource[] = R"js((function (list, index, places) {
  'use strict';
  const values = arguments;
  const end = values.length;
  let i = index;
  for (let next = 3; next < end; next += 2) {
    const link = {};
    link.url = values[next];
    const at = i * 7;
    if (places[at] === 1) {
      const start = {};
      start.line = places[at + 1];
      start.column = places[at + 2];
      start.offset = places[at + 3];
      link.start = start;
      const finish = {};
      finish.line = places[at + 4];
      finish.column = places[at + 5];
      finish.offset = places[at + 6];
      link.end = finish;
    } else {
      link.start = null;
      link.end = null;
    }
    link.written = values[next + 1];
    list[i++] = link;
  }
}))js";

constexpr int kScripts = 3;

struct Functions {
  napi_ref references[kScripts] = {};
};

void release_functions(napi_env env, void* data, void*) {
  auto* functions = static_cast<Functions*>(data);
  for (napi_ref reference : functions->references) {
    if (reference != nullptr) napi_delete_reference(env, reference);
  }
  delete functions;
}

// The function, compiled on first use in the environment and kept in the
// module's instance data (which holds nothing else).
napi_status batch_function(napi_env env, BatchScript script, napi_value* function) {
  void* data = nullptr;
  napi_status status = napi_get_instance_data(env, &data);
  if (status != napi_ok) return status;
  auto* functions = static_cast<Functions*>(data);
  if (functions == nullptr) {
    functions = new Functions;
    status = napi_set_instance_data(env, functions, release_functions, nullptr);
    if (status != napi_ok) {
      delete functions;
      return status;
    }
  }
  napi_ref& reference = functions->references[static_cast<int>(script)];
  if (reference != nullptr) return napi_get_reference_value(env, reference, function);
  const char* text = script == BatchScript::kResult ? kResultSource
                     : script == BatchScript::kStrings ? kStringsSource
                                                       : kLinksSource;
  napi_value source = nullptr;
  status = napi_create_string_latin1(env, text, NAPI_AUTO_LENGTH, &source);
  if (status == napi_ok) status = napi_run_script(env, source, function);
  if (status == napi_ok) status = napi_create_reference(env, *function, 1, &reference);
  return status;
}

}  // namespace

BatchedCall::BatchedCall(napi_env env, BatchScript script, std::size_t leading, BindingError* error)
    : env_(env), error_(error), leading_(leading), count_(leading) {
  napi_status status = batch_function(env, script, &function_);
  if (status == napi_ok) status = napi_get_undefined(env, &undefined_);
  first_returned_ = undefined_;
  if (status != napi_ok) fail(status, "Failed to create napi Object");
}

BatchedCall::~BatchedCall() { close_scope(); }

void BatchedCall::fail(napi_status status, std::string text) {
  if (failed_) return;
  failed_ = true;
  *error_ = {status, std::move(text)};
}

void BatchedCall::close_scope() {
  if (scope_ == nullptr) return;
  napi_close_handle_scope(env_, scope_);
  scope_ = nullptr;
}

bool BatchedCall::begin(std::size_t count) {
  if (failed_) return false;
  if (count_ + count > arguments_.size() && call() == nullptr) return false;
  if (count_ > leading_) return false;
  if (called_) {
    napi_status status = napi_open_handle_scope(env_, &scope_);
    if (status != napi_ok) fail(status, "Failed to create napi Object");
  }
  return true;
}

void BatchedCall::add(napi_value value) {
  if (failed_) return;
  if (value == nullptr) {
    failed_ = true;  // the error is the creation's
    return;
  }
  arguments_[count_++] = value;
}

bool BatchedCall::begin_element(std::size_t count, napi_value list, std::size_t index) {
  if (!begin(count)) return ok();
  napi_value at = nullptr;
  napi_status status = napi_create_uint32(env_, static_cast<std::uint32_t>(index), &at);
  if (status != napi_ok) {
    fail(status, "Failed to create napi Number");
    return false;
  }
  arguments_[0] = list;
  arguments_[1] = at;
  describe_batch("Failed to set element with index `" + std::to_string(index) + "`");
  return true;
}

napi_value BatchedCall::call() {
  if (failed_) return nullptr;
  napi_value returned = nullptr;
  napi_status status = napi_call_function(env_, undefined_, function_, count_, arguments_.data(), &returned);
  if (status != napi_ok) {
    fail(status, std::move(batch_text_));
    return nullptr;
  }
  if (!called_) first_returned_ = returned;
  called_ = true;
  count_ = leading_;
  close_scope();
  return returned;
}

}  // namespace vellum::binding
