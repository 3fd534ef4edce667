// The result object made by a JavaScript function of the binding's (see
// batched_call.h), which makes exactly what writing it property by property
// made: the same objects (plain objects of this context), the properties set
// in the same order by assignment, the arrays made by Node-API with their
// lengths and filled at 0, 1, 2 and so on.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <cstdint>

#include "batched_call.h"
#include "errors.h"

namespace vellum::binding {

// The result's values, given in the order they are set: code, each link, html,
// title, each TOC item (text, id, depth), each language, frontmatter. They go
// to the function in batches, each beginning with the place its first value
// goes.
class ResultBuilder {
 public:
  // The lists' lengths fix where each value goes.
  ResultBuilder(napi_env env, std::size_t links, std::size_t toc, std::size_t languages, BindingError* error);
  ResultBuilder(const ResultBuilder&) = delete;
  ResultBuilder& operator=(const ResultBuilder&) = delete;

  // For each value (or TOC item): begin_value with the number of values it
  // makes, then, while ok(), make them (in the scope begin_value opened) and
  // add them. A null value is a creation that failed with the error set.
  bool ok() const { return call_.ok(); }
  void begin_value(std::size_t count = 1);
  void add(napi_value value);
  void add_toc_item(napi_value text, napi_value id, std::uint8_t depth);
  // The batch the values being made go to: a value made for one batch lives
  // in its handle scope, and may be given again only within that batch.
  std::size_t batch() const { return batches_; }

  // The result object, or nullptr with the error set.
  napi_value finish();

 private:
  enum Phase : std::uint32_t { kCode, kLinks, kHtml, kTitle, kToc, kLanguages, kFrontmatter, kDone };
  void advance_over_done_lists();

  BatchedCall call_;
  std::size_t lengths_[3] = {0, 0, 0};  // links, toc, languages
  napi_value depths_[8] = {};           // made once per batch
  // Where the next value goes.
  std::uint32_t phase_ = kCode;
  std::uint32_t index_ = 0;
  std::size_t batches_ = 0;
};

}  // namespace vellum::binding
