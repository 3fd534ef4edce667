/*
 * Turns a table of export records into functions set on a module's exports object, in table order.
 * The first failure throws and returns null, so the records after it are not reached.
 */
#include "registration.h"

#include <string>

#include "errors.h"

namespace vellum::binding {

napi_value register_exports(napi_env env, napi_value exports, std::span<const ExportRecord> records) {
  for (const ExportRecord& record : records) {
    napi_value function = nullptr;
    // NAPI_AUTO_LENGTH has Node-API measure the name, so it must end in NUL.
    napi_status status = napi_create_function(env, record.name, NAPI_AUTO_LENGTH, record.callback, nullptr, &function);
    if (status != napi_ok) {
      throw_error(env, {status, std::string("Failed to register function `").append(record.native_name).append("`")});
      return nullptr;
    }
    status = napi_set_named_property(env, exports, record.name, function);
    if (status != napi_ok) {
      throw_error(env, {status, std::string("Failed to register function `").append(record.name).append("`")});
      return nullptr;
    }
  }
  return exports;
}

}  // namespace vellum::binding
