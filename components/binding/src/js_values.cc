#include "js_values.h"

namespace vellum::binding {
namespace {

// The value a Node-API call created, or null with the error set from its status.
napi_value created(napi_status status, napi_value value, const char* failure, BindingError* error) {
  if (status == napi_ok) return value;
  *error = {status, failure};
  return nullptr;
}

}  // namespace

napi_value make_string(napi_env env, JsText&& text, BindingError* error) {
  napi_value value = nullptr;
  napi_status status = text.one_byte()
                           ? napi_create_string_latin1(env, text.latin1().data(), text.latin1().size(), &value)
                           : napi_create_string_utf16(env, text.utf16().data(), text.utf16().size(), &value);
  if (status != napi_ok) {
    *error = {status, "Failed to create a JavaScript string of " + std::to_string(text.length()) + " characters"};
    return nullptr;
  }
  text = JsText();
  return value;
}

napi_value make_string(napi_env env, std::string&& text, BindingError* error) {
  return make_string(env, JsText(std::move(text)), error);
}

napi_value make_key(napi_env env, const char* name, BindingError* error) {
  napi_value key = nullptr;
  napi_status status = napi_create_string_latin1(env, name, NAPI_AUTO_LENGTH, &key);
  if (status != napi_ok) {
    *error = {status, std::string("Failed to create the property name `").append(name).append("`")};
    return nullptr;
  }
  return key;
}

napi_value make_object(napi_env env, BindingError* error) {
  napi_value object = nullptr;
  napi_status status = napi_create_object(env, &object);
  return created(status, object, "Failed to create napi Object", error);
}

napi_value make_uint32(napi_env env, std::uint32_t number, BindingError* error) {
  napi_value value = nullptr;
  napi_status status = napi_create_uint32(env, number, &value);
  return created(status, value, "Failed to create napi Number", error);
}

napi_value make_null(napi_env env, BindingError* error) {
  napi_value value = nullptr;
  napi_status status = napi_get_null(env, &value);
  return created(status, value, "Failed to get napi null", error);
}

bool set_property(napi_env env, napi_value object, const char* name, napi_value value, BindingError* error) {
  if (value == nullptr) return false;
  napi_status status = napi_set_named_property(env, object, name, value);
  if (status != napi_ok) {
    *error = {status, std::string("Failed to set property with field `").append(name).append("`")};
    return false;
  }
  return true;
}

bool set_property(napi_env env, napi_value object, napi_value key, const char* name, napi_value value,
                  BindingError* error) {
  if (value == nullptr || key == nullptr) return false;
  napi_status status = napi_set_property(env, object, key, value);
  if (status != napi_ok) {
    *error = {status, std::string("Failed to set property with field `").append(name).append("`")};
    return false;
  }
  return true;
}

napi_value make_array_with_length(napi_env env, std::size_t length, BindingError* error) {
  napi_value array = nullptr;
  napi_status status = napi_create_array_with_length(env, length, &array);
  return created(status, array, "Failed to create napi Array", error);
}

bool set_element(napi_env env, napi_value array, std::size_t index, napi_value value, BindingError* error) {
  napi_status status = napi_set_element(env, array, static_cast<std::uint32_t>(index), value);
  if (status != napi_ok) {
    *error = {status, "Failed to set element with index `" + std::to_string(index) + "`"};
    return false;
  }
  return true;
}

}  // namespace vellum::binding
