#include "js_values.h"

#include <dlfcn.h>

#include <cstdint>

namespace vellum::binding {
namespace {

// The value a Node-API call created, or null with the error set from its status.
napi_value created(napi_status status, napi_value value, const char* failure, BindingError* error) {
  if (status == napi_ok) return value;
  *error = {status, failure};
  return nullptr;
}

}  // namespace

napi_value make_string(napi_env env, const JsString& text, BindingError* error) {
  napi_value value = nullptr;
  napi_status status =
      text.form.two_byte
          ? napi_create_string_utf16(env, static_cast<const char16_t*>(text.data), text.form.length, &value)
          : napi_create_string_latin1(env, static_cast<const char*>(text.data), text.form.length, &value);
  if (status != napi_ok) {
    *error = {status, "Failed to create a JavaScript string of " + std::to_string(text.form.length) + " characters"};
    return nullptr;
  }
  return value;
}

namespace {

// External strings are newer Node-API functions, looked up in the running
// Node.js so that the module still loads where they are missing.
using ExternalLatin1 = napi_status (*)(napi_env, char*, std::size_t, napi_finalize, void*, napi_value*, bool*);
using ExternalUtf16 = napi_status (*)(napi_env, char16_t*, std::size_t, napi_finalize, void*, napi_value*, bool*);

struct ExternalStrings {
  ExternalLatin1 latin1 = nullptr;
  ExternalUtf16 utf16 = nullptr;
};

void release_external(napi_env env, void*, void* hint);

// V8 may release an external string after Node.js has unloaded the module
// (a worker thread's isolate is torn down last), calling a finalizer that is
// gone. So the module is first kept loaded for the life of the process; where
// that cannot be done, no external string is made.
bool keep_module_loaded() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&release_external), &info) == 0 || info.dli_fname == nullptr) return false;
  return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;  // never closed
}

const ExternalStrings& external_strings() {
  static const ExternalStrings found = [] {
    ExternalStrings api;
    if (!keep_module_loaded()) return api;
    api.latin1 = reinterpret_cast<ExternalLatin1>(dlsym(RTLD_DEFAULT, "node_api_create_external_string_latin1"));
    api.utf16 = reinterpret_cast<ExternalUtf16>(dlsym(RTLD_DEFAULT, "node_api_create_external_string_utf16"));
    return api;
  }();
  return found;
}

// The shortest texts made external (see ExternalUse).
constexpr std::size_t kExternalLong = 4 * 1024;

// What an external string keeps alive: the block, and the bytes V8 was told of.
struct ExternalHold {
  std::shared_ptr<const void> block;
  std::int64_t reported = 0;
};

void release_external(napi_env env, void*, void* hint) {
  auto* hold = static_cast<ExternalHold*>(hint);
  std::int64_t ignored = 0;
  // No environment: Node.js is tearing it down and there is nothing to tell.
  if (env != nullptr && hold->reported != 0) napi_adjust_external_memory(env, -hold->reported, &ignored);
  delete hold;
}

}  // namespace

napi_value make_string(napi_env env, const JsString& text, const std::shared_ptr<const void>& block,
                       ExternalUse use, BindingError* error) {
  const ExternalStrings& external = external_strings();
  bool available = text.form.two_byte ? external.utf16 != nullptr : external.latin1 != nullptr;
  std::size_t minimum = use == ExternalUse::Long ? kExternalLong : kExternalLarge;
  if (!available || text.form.length < minimum) return make_string(env, text, error);
  auto* hold = new ExternalHold{block};
  napi_value value = nullptr;
  bool copied = false;
  // V8 only reads the characters; the functions take them as non-const.
  napi_status status =
      text.form.two_byte
          ? external.utf16(env, static_cast<char16_t*>(const_cast<void*>(text.data)), text.form.length,
                           release_external, hold, &value, &copied)
          : external.latin1(env, static_cast<char*>(const_cast<void*>(text.data)), text.form.length,
                            release_external, hold, &value, &copied);
  if (status != napi_ok) {
    delete hold;
    return make_string(env, text, error);
  }
  // A copy (a V8 built with its sandbox) is V8's own: nothing to report.
  if (!copied) {
    std::int64_t bytes = static_cast<std::int64_t>(text.form.length * (text.form.two_byte ? 2 : 1));
    std::int64_t ignored = 0;
    if (napi_adjust_external_memory(env, bytes, &ignored) == napi_ok) hold->reported = bytes;
  }
  return value;
}

napi_value make_string(napi_env env, std::string&& text, BindingError* error) {
  JsForm form = js_form(text);
  std::u16string characters(form.two_byte ? form.length : (form.length + 1) / 2, u'\0');
  const JsForm written{write_js_form(text, form, characters.data()), form.two_byte};
  std::string().swap(text);
  return make_string(env, JsString{characters.data(), written}, error);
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
