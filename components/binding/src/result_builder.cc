#include "result_builder.h"

#include <string>
#include <utility>

namespace vellum::binding {
namespace {

// Called with (result, phase, index, links, toc, languages, ...values): the
// values set from the place (phase, index) on, the phases numbered as
// ResultBuilder::Phase; the first call (phase 0) makes the result object. A
// list is set on the result once its last element is. Only syntax and the
// function's own arguments: no global, no built-in method, no iteration.
constexpr char kSource[] = R"js((function (result, phase, index, links, toc, languages) {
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

void release_function(napi_env env, void* data, void*) {
  auto* reference = static_cast<napi_ref>(data);
  napi_delete_reference(env, reference);
}

// The function, compiled once per environment and kept as its instance data
// (this module keeps nothing else there).
napi_status builder_function(napi_env env, napi_value* function) {
  void* data = nullptr;
  napi_status status = napi_get_instance_data(env, &data);
  if (status != napi_ok) return status;
  if (data != nullptr) return napi_get_reference_value(env, static_cast<napi_ref>(data), function);
  napi_value source = nullptr;
  status = napi_create_string_latin1(env, kSource, sizeof(kSource) - 1, &source);
  if (status == napi_ok) status = napi_run_script(env, source, function);
  napi_ref reference = nullptr;
  if (status == napi_ok) status = napi_create_reference(env, *function, 1, &reference);
  if (status == napi_ok) status = napi_set_instance_data(env, reference, release_function, nullptr);
  if (status != napi_ok && reference != nullptr) napi_delete_reference(env, reference);
  return status;
}

const char* const kFields[] = {"code", "links", "html", "title", "toc", "languages", "frontmatter"};

}  // namespace

ResultBuilder::ResultBuilder(napi_env env, std::size_t links, std::size_t toc, std::size_t languages,
                             BindingError* error)
    : env_(env), error_(error), lengths_{links, toc, languages} {
  napi_status status = builder_function(env, &function_);
  if (status == napi_ok) status = napi_get_undefined(env, &undefined_);
  if (status != napi_ok) {
    fail(status, "Failed to create napi Object");
    return;
  }
  for (int i = 0; i < 3; ++i) {
    status = napi_create_array_with_length(env, lengths_[i], &lists_[i]);
    if (status != napi_ok) {
      fail(status, "Failed to create napi Array");
      return;
    }
  }
  arguments_[3] = lists_[0];
  arguments_[4] = lists_[1];
  arguments_[5] = lists_[2];
  advance_over_done_lists();
}

ResultBuilder::~ResultBuilder() { close_scope(); }

void ResultBuilder::fail(napi_status status, std::string text) {
  if (failed_) return;
  failed_ = true;
  *error_ = {status, std::move(text)};
}

void ResultBuilder::close_scope() {
  if (scope_ == nullptr) return;
  napi_close_handle_scope(env_, scope_);
  scope_ = nullptr;
  for (napi_value& depth : depths_) depth = nullptr;
}

void ResultBuilder::begin_value(std::size_t count) {
  if (failed_) return;
  if (count_ + count > arguments_.size() && !flush()) return;
  if (count_ > 6) return;
  start_phase_ = phase_;
  start_index_ = index_;
  // The first call's values, and the result it returns, live in the caller's
  // scope; each later call's in its own.
  if (result_ != nullptr) {
    napi_status status = napi_open_handle_scope(env_, &scope_);
    if (status != napi_ok) fail(status, "Failed to create napi Object");
  }
}

void ResultBuilder::add(napi_value value) {
  if (failed_) return;
  if (value == nullptr) {
    failed_ = true;  // the error is the creation's
    return;
  }
  arguments_[count_++] = value;
  if (phase_ == kLinks || phase_ == kLanguages) {
    ++index_;
  } else {
    ++phase_;
  }
  advance_over_done_lists();
}

void ResultBuilder::add_toc_item(napi_value text, napi_value id, std::uint8_t depth) {
  if (failed_) return;
  if (text == nullptr || id == nullptr) {
    failed_ = true;
    return;
  }
  napi_value number = depth < 8 ? depths_[depth] : nullptr;
  if (number == nullptr) {
    napi_status status = napi_create_uint32(env_, depth, &number);
    if (status != napi_ok) return fail(status, "Failed to create napi Number");
    if (depth < 8) depths_[depth] = number;
  }
  arguments_[count_++] = text;
  arguments_[count_++] = id;
  arguments_[count_++] = number;
  ++index_;
  advance_over_done_lists();
}

// Past a list whose last element is set (or an empty one), the function has
// set the list on the result: the next value is the next property's.
void ResultBuilder::advance_over_done_lists() {
  while ((phase_ == kLinks && index_ == lengths_[0]) || (phase_ == kToc && index_ == lengths_[1]) ||
         (phase_ == kLanguages && index_ == lengths_[2])) {
    ++phase_;
    index_ = 0;
  }
}

bool ResultBuilder::flush() {
  if (failed_) return false;
  napi_value phase = nullptr;
  napi_value index = nullptr;
  napi_status status = napi_create_uint32(env_, start_phase_, &phase);
  if (status == napi_ok) status = napi_create_uint32(env_, start_index_, &index);
  if (status != napi_ok) {
    fail(status, "Failed to create napi Number");
    return false;
  }
  arguments_[0] = result_ == nullptr ? undefined_ : result_;
  arguments_[1] = phase;
  arguments_[2] = index;
  napi_value returned = nullptr;
  status = napi_call_function(env_, undefined_, function_, count_, arguments_.data(), &returned);
  if (status != napi_ok) {
    // A user's setter that threw leaves its exception pending, which is what
    // the caller receives; otherwise this names where the call began.
    if (start_phase_ == kLinks || start_phase_ == kToc || start_phase_ == kLanguages) {
      fail(status, "Failed to set element with index `" + std::to_string(start_index_) + "`");
    } else {
      fail(status, std::string("Failed to set property with field `") + kFields[start_phase_] + "`");
    }
    return false;
  }
  if (result_ == nullptr) result_ = returned;
  count_ = 6;
  close_scope();
  return true;
}

napi_value ResultBuilder::finish() {
  if (failed_) return nullptr;
  if (count_ > 6 && !flush()) return nullptr;
  return result_;
}

}  // namespace vellum::binding
