#include "registration.h"

#include <string>

namespace vellum::binding {

napi_value register_exports(napi_env env, napi_value exports, std::span<const ExportRecord> records) {
  for (const ExportRecord& record : records) {
    BindingError error;
    napi_value function = record.create(env, &error);
    if (function == nullptr) {
      throw_error(env, error);
      return nullptr;
    }
    napi_status status = napi_set_named_property(env, exports, record.name, function);
    if (status != napi_ok) {
      throw_error(env, {status, std::string("Failed to register function `").append(record.name).append("`")});
      return nullptr;
    }
  }
  return exports;
}

}  // namespace vellum::binding
