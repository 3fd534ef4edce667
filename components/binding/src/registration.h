// Registering a module's functions: the exports are recorded in a table when
// the shared object loads; Node.js then calls the registration entry, which
// creates each function and sets it on the exports object.
#pragma once

#include <node_api.h>

#include <span>

namespace vellum::binding {

struct ExportRecord {
  const char* name;         // the export's name, also the function's own name
  const char* native_name;  // how messages name it
  napi_callback callback;
};

// Creates and sets every recorded export; a failure throws ("Failed to
// register function `<native name>`") and gives null, so that loading the
// module fails with that message.
napi_value register_exports(napi_env env, napi_value exports, std::span<const ExportRecord> records);

}  // namespace vellum::binding
