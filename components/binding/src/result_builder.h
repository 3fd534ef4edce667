// The result object built by a small JavaScript function of our own, fed its
// values in a few calls, instead of a Node-API call per property and element:
// on the JavaScript thread, which the worker pool waits for, setting a
// property through Node-API costs several times what the assignment itself
// costs in JavaScript.
//
// The function makes exactly what the property by property writing made: the
// same objects (plain objects of this context), the properties set in the same
// order with [[Set]], as Node-API does, the arrays made by Node-API with their
// lengths and filled at 0, 1, 2 and so on. It reads only its own arguments
// and touches no global and no built-in method, so that code that patches
// built-ins sees what it saw before, and nothing else.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <array>
#include <cstdint>
#include <string>

#include "errors.h"

namespace vellum::binding {

// The result's values, given in the order they are set: code, each link, html,
// title, each TOC item (text, id, depth), each language, frontmatter. They go
// to the function in calls of a bounded number of arguments (a few hundred,
// well within any stack), whatever the length of the lists; every call after
// the first runs in a handle scope of its own.
class ResultBuilder {
 public:
  // The lists' lengths fix where each value goes.
  ResultBuilder(napi_env env, std::size_t links, std::size_t toc, std::size_t languages, BindingError* error);
  ResultBuilder(const ResultBuilder&) = delete;
  ResultBuilder& operator=(const ResultBuilder&) = delete;
  ~ResultBuilder();

  // For each value (or TOC item): begin_value with the number of values it
  // makes, then, while ok(), make them (in the scope begin_value opened) and
  // add them. A null value is a creation that failed with the error set.
  bool ok() const { return !failed_; }
  void begin_value(std::size_t count = 1);
  void add(napi_value value);
  void add_toc_item(napi_value text, napi_value id, std::uint8_t depth);

  // The result object, or nullptr with the error set.
  napi_value finish();

 private:
  enum Phase : std::uint32_t { kCode, kLinks, kHtml, kTitle, kToc, kLanguages, kFrontmatter, kDone };
  void advance_over_done_lists();
  bool flush();
  void fail(napi_status status, std::string text);
  void close_scope();

  napi_env env_;
  BindingError* error_;
  bool failed_ = false;
  napi_value function_ = nullptr;
  napi_value undefined_ = nullptr;
  napi_value lists_[3] = {nullptr, nullptr, nullptr};  // links, toc, languages
  std::size_t lengths_[3] = {0, 0, 0};
  napi_value depths_[8] = {};  // made once per handle scope
  napi_value result_ = nullptr;
  // Where the next value goes, and where the first pending one went.
  std::uint32_t phase_ = kCode;
  std::uint32_t index_ = 0;
  std::uint32_t start_phase_ = kCode;
  std::uint32_t start_index_ = 0;
  // Values per call past the six leading arguments: a few kilobytes of stack.
  static constexpr std::size_t kValuesPerCall = 510;
  // The six leading arguments, then the pending values.
  std::array<napi_value, 6 + kValuesPerCall> arguments_;
  std::size_t count_ = 6;
  napi_handle_scope scope_ = nullptr;
};

}  // namespace vellum::binding
