// Writing a CompileResult as a plain JavaScript object.
#pragma once

#include <node_api.h>

#include <cstdint>
#include <vector>

#include "compiler/compile.h"
#include "errors.h"
#include "js_text.h"

namespace vellum::binding {

// A CompileResult whose texts are ready for JavaScript; made where the
// compilation ran, so that writing it on the JavaScript thread only copies.
struct JsCompileResult {
  struct TocEntry {
    JsText text;
    JsText id;
    std::uint8_t depth = 0;
  };
  JsText code;
  std::vector<JsText> links;
  JsText html;
  JsText title;
  std::vector<TocEntry> toc;
  std::vector<JsText> languages;
  JsText frontmatter;
};

// Consumes the result, converting each text as it goes.
JsCompileResult prepare_compile_result(CompileResult&& result);

// Consumes the result: its strings and lists are released as they are written.
// Returns nullptr with *error set when Node-API fails.
napi_value write_compile_result(napi_env env, JsCompileResult&& result, BindingError* error);

}  // namespace vellum::binding
