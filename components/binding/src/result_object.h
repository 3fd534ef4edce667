// Writing a CompileResult as a plain JavaScript object (its table of contents
// packed, see JsCompileResult).
#pragma once

#include <node_api.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "compiler/compile.h"
#include "errors.h"
#include "js_text.h"

namespace vellum::binding {

// A CompileResult whose texts are ready for JavaScript, made where the
// compilation ran, so that writing it on the JavaScript thread only copies.
// Every text lies in one block: the JavaScript thread frees it once, for
// freeing what another thread allocated takes that thread's allocator lock,
// and a result has many small texts (links, table of contents). A result
// written on the thread that made it also keeps its own ASCII texts, which
// need no conversion, and the strings are made from them.
struct JsCompileResult {
  JsString code;
  // The links packed: all in one string, and each one's length.
  JsString links_text;
  std::vector<std::uint32_t> link_lengths;
  JsString html;
  JsString title;
  // The table of contents packed: every item's text and id one after the
  // other in one string, and per item the two lengths and the depth. The
  // lists are made in lib/result.js, where V8 builds the items at a fraction
  // of what setting each property and element through Node-API costs (a
  // page of headings spent more there than in its compilation).
  JsString toc_text;
  std::vector<std::uint32_t> toc_numbers;
  std::vector<JsString> languages;
  JsString frontmatter;
  // Shared with the external strings made over it (see make_string).
  std::shared_ptr<char16_t[]> block;
  // The result whose texts are viewed in place, if any.
  std::unique_ptr<CompileResult> kept;
};

// Consumes the result; its own texts are released as they are converted, or,
// with in_place, kept for the ASCII ones to be read where they lie (for a
// result written on the thread that made it: the rest is freed there too).
JsCompileResult prepare_compile_result(CompileResult&& result, bool in_place = false);

// Writes the result's object. Returns nullptr with *error set when Node-API
// fails. on_pool says the result was made on a pool thread: the JavaScript
// thread then only writes results, copying is most of its work, and texts
// become external strings from a shorter length on (see make_string).
napi_value write_compile_result(napi_env env, const JsCompileResult& result, bool on_pool, BindingError* error);

}  // namespace vellum::binding
