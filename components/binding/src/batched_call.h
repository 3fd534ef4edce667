// Calls of a small JavaScript function of our own, compiled once per
// environment, with values made through Node-API passed as its arguments, in
// batches of a bounded number (a few hundred: a few kilobytes of stack, so no
// stack limit is near however long the list). On the JavaScript thread, which
// the worker pool waits for, setting a property through Node-API costs
// several times what the assignment costs in JavaScript.
//
// The functions use only syntax and their own arguments: no global, no
// built-in method, no iteration protocol, so that code that patches
// built-ins changes nothing. They assign, as Node-API's set calls do ([[Set]]).
#pragma once

#include <node_api.h>

#include <array>
#include <cstddef>
#include <string>
#include <utility>

#include "errors.h"

namespace vellum::binding {

enum class BatchScript {
  kResult,   // the compile result (see ResultBuilder)
  kStrings,  // (list, index, ...texts): list[index + k] = texts[k]
  kLinks,    // the link entries of a report
};

class BatchedCall {
 public:
  // The function takes `leading` fixed arguments, then the batch's values.
  BatchedCall(napi_env env, BatchScript script, std::size_t leading, BindingError* error);
  BatchedCall(const BatchedCall&) = delete;
  BatchedCall& operator=(const BatchedCall&) = delete;
  ~BatchedCall();

  bool ok() const { return !failed_; }
  // Before making `count` values: calls the function with the pending ones if
  // the new ones would not fit. True when the values begin a batch; they are
  // then made in a handle scope of the batch's own (the first batch's, in the
  // caller's, so that what its call returns outlives the calls).
  bool begin(std::size_t count);
  // begin() for a list filled by a function taking (list, index, ...): sets
  // those two when a batch begins. False once anything failed.
  bool begin_element(std::size_t count, napi_value list, std::size_t index);
  // A value made for the batch; nullptr is a creation that failed with the
  // error set.
  void add(napi_value value);
  void set_leading(std::size_t index, napi_value value) { arguments_[index] = value; }
  bool pending() const { return count_ > leading_; }
  // The error's text should the batch's call fail (an exception a user's
  // setter threw is pending then, and is what the binding's caller receives).
  void describe_batch(std::string text) { batch_text_ = std::move(text); }
  // Calls the function with the leading arguments and the pending values.
  // Returns what it returned, or nullptr with the error set.
  napi_value call();
  // Sets the error, unless one is set already.
  void fail(napi_status status, std::string text);

  napi_env env() const { return env_; }
  // What the first call returned (undefined before it): in the caller's scope.
  napi_value first_returned() const { return first_returned_; }

  static constexpr std::size_t kValuesPerCall = 510;
  static constexpr std::size_t kMaxLeading = 6;

 private:
  void close_scope();

  napi_env env_;
  BindingError* error_;
  bool failed_ = false;
  bool called_ = false;
  napi_value function_ = nullptr;
  napi_value undefined_ = nullptr;
  napi_value first_returned_ = nullptr;
  std::size_t leading_;
  std::array<napi_value, kMaxLeading + kValuesPerCall> arguments_;
  std::size_t count_;
  std::string batch_text_;
  napi_handle_scope scope_ = nullptr;
};

}  // namespace vellum::binding
