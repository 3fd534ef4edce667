// Writing a CompileResult as a plain JavaScript object.
#pragma once

#include <node_api.h>

#include <cstdint>
#include <memory>
#include <span>

#include "compiler/compile.h"
#include "errors.h"
#include "js_text.h"
#include "utils/arena.h"

namespace vellum::binding {

// A CompileResult whose texts are ready for JavaScript, made where the
// compilation ran, so that writing it on the JavaScript thread only copies.
// Its lists and every converted text lie in one block: the JavaScript thread
// frees it once, for freeing what another thread allocated takes that
// thread's allocator lock, which the busy pool threads then wait for, and a
// result has many small texts (links, table of contents). A long ASCII text
// needs no conversion: it is moved into the block's owner and the string is
// made over it. A result written on the thread that made it also keeps its
// short ASCII texts, and the strings are made from them.
struct JsCompileResult {
  struct TocEntry {
    JsString text;
    JsString id;
    std::uint8_t depth = 0;
  };
  JsString code;
  std::span<const JsString> links;
  JsString html;
  JsString title;
  std::span<const TocEntry> toc;
  std::span<const JsString> languages;
  JsString frontmatter;
  // Shared with the external strings made over it (see make_string); it
  // also owns the texts adopted.
  std::shared_ptr<const void> block;
  // The result whose texts are viewed in place, if any.
  std::unique_ptr<CompileResult> kept;
};

// Consumes the result; its own texts are released as they are converted, or,
// with in_place, kept for the ASCII ones to be read where they lie (for a
// result written on the thread that made it: the rest is freed there too).
// With `memory`, the compilation's, a large block takes the pages it has
// already written (ArenaBlocks::hand_over).
JsCompileResult prepare_compile_result(CompileResult&& result, bool in_place = false, ArenaBlocks* memory = nullptr);

// Writes the result's object. Returns nullptr with *error set when Node-API
// fails. on_pool says the result was made on a pool thread: the JavaScript
// thread then only writes results, copying is most of its work, and texts
// become external strings from a shorter length on (see make_string).
napi_value write_compile_result(napi_env env, const JsCompileResult& result, bool on_pool, BindingError* error);

}  // namespace vellum::binding
