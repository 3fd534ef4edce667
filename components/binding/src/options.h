// Reading the CompileOptions argument into owned texts and a flag.
#pragma once

#include <node_api.h>

#include <optional>
#include <string>

#include "errors.h"

namespace vellum::binding {

struct CompileOptions {
  std::string value;
  std::string filepath;
  bool development = false;
  std::string root;
};

// Reads value, filepath, development and root in this order and stops at the
// first error. On failure returns nothing and sets *error.
std::optional<CompileOptions> read_compile_options(napi_env env, napi_value argument, BindingError* error);

}  // namespace vellum::binding
