/*
 * Feeds the values of one compile result to a batched JavaScript call while tracking which
 * property or list element comes next. The constructor makes the three arrays, then the caller
 * alternates begin_value with add or add_toc_item, and finish sends what is left. phase_ and
 * index_ move only when a value is added, so values must arrive in Phase order. After a failure,
 * the adds do nothing and finish returns nullptr.
 */
#include "result_builder.h"

#include <string>

namespace vellum::binding {
namespace {

// Indexed by Phase, so the order must match that enum. kDone has no entry: no value may begin
// after frontmatter.
const char* const kFields[] = {"code", "links", "html", "title", "toc", "languages", "frontmatter"};

}  // namespace

ResultBuilder::ResultBuilder(napi_env env, std::size_t links, std::size_t toc, std::size_t languages,
                             BindingError* error)
    : call_(env, BatchScript::kResult, 6, error), lengths_{links, toc, languages} {
  if (!call_.ok()) return;
  for (int i = 0; i < 3; ++i) {
    napi_value list = nullptr;
    napi_status status = napi_create_array_with_length(env, lengths_[i], &list);
    if (status != napi_ok) {
      call_.fail(status, "Failed to create napi Array");
      return;
    }
    // Slots 3, 4 and 5 take the arrays in the order of lengths_; begin_value fills slots 0 to 2
    // for each batch.
    call_.set_leading(3 + i, list);
  }
  advance_over_done_lists();
}

void ResultBuilder::begin_value(std::size_t count) {
  if (!call_.begin(count)) return;
  ++batches_;
  // A batch begins here: the function learns where, and the numbers made for
  // the last one are gone with its scope.
  napi_value place[2] = {nullptr, nullptr};
  napi_status status = napi_create_uint32(call_.env(), phase_, &place[0]);
  if (status == napi_ok) status = napi_create_uint32(call_.env(), index_, &place[1]);
  if (status != napi_ok) return call_.fail(status, "Failed to create napi Number");
  call_.set_leading(0, call_.first_returned());
  call_.set_leading(1, place[0]);
  call_.set_leading(2, place[1]);
  for (napi_value& depth : depths_) depth = nullptr;
  if (phase_ == kLinks || phase_ == kToc || phase_ == kLanguages) {
    call_.describe_batch("Failed to set element with index `" + std::to_string(index_) + "`");
  } else {
    call_.describe_batch(std::string("Failed to set property with field `") + kFields[phase_] + "`");
  }
}

void ResultBuilder::add(napi_value value) {
  if (!call_.ok()) return;
  call_.add(value);
  if (phase_ == kLinks || phase_ == kLanguages) {
    ++index_;
  } else {
    ++phase_;
  }
  advance_over_done_lists();
}

void ResultBuilder::add_toc_item(napi_value text, napi_value id, std::uint8_t depth) {
  if (!call_.ok()) return;
  // Depths of 8 and more do not fit the cache and get a new number each time.
  napi_value number = depth < 8 ? depths_[depth] : nullptr;
  if (text != nullptr && id != nullptr && number == nullptr) {
    napi_status status = napi_create_uint32(call_.env(), depth, &number);
    if (status != napi_ok) return call_.fail(status, "Failed to create napi Number");
    if (depth < 8) depths_[depth] = number;
  }
  call_.add(text);
  call_.add(id);
  call_.add(number);
  // Counts items, not the three values each one adds, so it compares with the toc length.
  ++index_;
  advance_over_done_lists();
}

// Past a list whose last element is set (or an empty one), the function has
// set the list on the result: the next value is the next property's.
void ResultBuilder::advance_over_done_lists() {
  // A loop, because toc and languages are adjacent: with both empty, adding the title moves phase_
  // from 3 to 4, then on to 6, frontmatter.
  while ((phase_ == kLinks && index_ == lengths_[0]) || (phase_ == kToc && index_ == lengths_[1]) ||
         (phase_ == kLanguages && index_ == lengths_[2])) {
    ++phase_;
    index_ = 0;
  }
}

napi_value ResultBuilder::finish() {
  if (!call_.ok()) return nullptr;
  // The last batch may still be waiting, so it is sent before the object is returned.
  if (call_.pending() && call_.call() == nullptr) return nullptr;
  return call_.first_returned();
}

}  // namespace vellum::binding
