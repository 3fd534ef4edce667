/*
 * Turns the JavaScript options object into C++ texts in two stages. read_compile_options uses
 * Node-API to copy each string as UTF-16, along with the development flag; finish_reading then
 * converts the copies to UTF-8 without it. A long value travels through blocks borrowed from
 * options.memory, one for its UTF-16 and one for its UTF-8, while other texts use the heap.
 * lend_document comes after the last use of document(), and the release functions free what the
 * heap held.
 */
#include "options.h"

#include <new>
#include <string_view>

#include "js_text.h"

namespace vellum::binding {
namespace {

std::string_view type_name(napi_valuetype type) {
  switch (type) {
    case napi_undefined: return "undefined";
    case napi_null: return "null";
    case napi_boolean: return "boolean";
    case napi_number: return "number";
    case napi_string: return "string";
    case napi_symbol: return "symbol";
    case napi_object: return "object";
    case napi_function: return "function";
    case napi_external: return "external";
    case napi_bigint: return "bigint";
  }
  return "unknown";
}

std::string suffix(std::string_view field) { return std::string(" on CompileOptions.").append(field); }

// The property, or nothing with *error set. A missing (undefined) property is
// the "Missing field" error, which gets no suffix.
std::optional<std::pair<napi_value, napi_valuetype>> read_property(napi_env env, napi_value object,
                                                                   const char* field, BindingError* error) {
  napi_value property = nullptr;
  napi_status status = napi_get_named_property(env, object, field, &property);
  if (status != napi_ok) {
    *error = {status, std::string("Failed to get property with field `").append(field).append("`") + suffix(field)};
    return std::nullopt;
  }
  napi_valuetype type = napi_undefined;
  status = napi_typeof(env, property, &type);
  if (status != napi_ok) {
    *error = {status, std::string("Failed to get the type of field `").append(field).append("`") + suffix(field)};
    return std::nullopt;
  }
  // An absent property reads as undefined with napi_ok, so absent and explicitly undefined fields
  // both end here. A null goes on and is refused by the typed read, with null as the received type
  // in the message.
  if (type == napi_undefined) {
    *error = {napi_invalid_arg, std::string("Missing field `").append(field).append("`")};
    return std::nullopt;
  }
  return std::make_pair(property, type);
}

// Strings are copied as UTF-16, which for V8 is a plain copy of the string's
// characters; finish_reading makes the UTF-8. With `memory`, a long string's
// copy is a block borrowed from the compilation's memory, made here.
bool read_string(napi_env env, napi_value object, const char* field, CompileOptions::Copy* out,
                 BindingError* error, std::unique_ptr<ArenaBlocks>* memory = nullptr) {
  auto property = read_property(env, object, field, error);
  if (!property) return false;
  size_t length = 0;
  // With no buffer the call gives just the length in units, without the terminator, and doubles as
  // the type check: a number fails here.
  napi_status status = napi_get_value_string_utf16(env, property->first, nullptr, 0, &length);
  if (status != napi_ok) {
    *error = {status, std::string("Expected a string, received ").append(type_name(property->second)) + suffix(field)};
    return false;
  }
  char16_t* units = nullptr;
  // One unit more for the terminator Node-API writes: a 5-unit string takes 12 bytes.
  const std::size_t bytes = (length + 1) * sizeof(char16_t);
  if (memory != nullptr && bytes >= ArenaBlocks::kMappedBlockSize) {
    *memory = std::make_unique<ArenaBlocks>();
    try {
      units = static_cast<char16_t*>((*memory)->borrow(bytes));
    } catch (const std::bad_alloc&) {
      // No block mapped: the copy is the allocator's, as a short one's.
    }
  }
  // owned stays empty for a borrowed block, which is how finish_reading tells the two kinds apart.
  // An empty string still gets a one-unit array, so its units are not null.
  if (units == nullptr) out->owned.reset(units = new char16_t[length + 1]);
  out->units = units;
  status = napi_get_value_string_utf16(env, property->first, units, length + 1, &out->length);
  if (status != napi_ok) {
    *error = {status, std::string("Failed to read the string") + suffix(field)};
    return false;
  }
  return true;
}

bool read_bool(napi_env env, napi_value object, const char* field, bool* out, BindingError* error) {
  auto property = read_property(env, object, field, error);
  if (!property) return false;
  // No coercion takes place: 0 or an empty string is an error, not false.
  napi_status status = napi_get_value_bool(env, property->first, out);
  if (status != napi_ok) {
    *error = {status, std::string("Expected a boolean, received ").append(type_name(property->second)) + suffix(field)};
    return false;
  }
  return true;
}

}  // namespace

std::optional<CompileOptions> read_compile_options(napi_env env, napi_value argument, BindingError* error) {
  CompileOptions options;
  if (!read_string(env, argument, "value", &options.copied_value, error, &options.memory)) return std::nullopt;
  if (!read_string(env, argument, "filepath", &options.copied_filepath, error)) return std::nullopt;
  if (!read_bool(env, argument, "development", &options.development, error)) return std::nullopt;
  if (!read_string(env, argument, "root", &options.copied_root, error)) return std::nullopt;
  return options;
}

void finish_reading(CompileOptions& options) {
  auto convert = [](const CompileOptions::Copy& copy, std::string& out) {
    if (copy.units) out = utf8_from_utf16(copy.units, copy.length);
  };
  CompileOptions::Copy& value = options.copied_value;
  if (value.units != nullptr && !value.owned) {
    // A long document's UTF-8 goes into a block of the compilation's memory
    // too, with room for three bytes a unit, of which the pages not written
    // are never taken.
    try {
      // Three bytes a unit is the worst case, since a surrogate pair spends two units on four
      // bytes; the extra byte holds the NUL. For 1000 units that asks for 3001 bytes.
      options.document_block = static_cast<char*>(options.memory->borrow(3 * value.length + 1, false));
      options.document_size = write_utf8_from_utf16(value.units, value.length, options.document_block);
      options.document_block[options.document_size] = '\0';
    } catch (const std::bad_alloc&) {
      // borrow threw before document_block was assigned, so it is still null and document() falls
      // back to options.value.
      convert(value, options.value);
    }
    options.memory->give_back(const_cast<char16_t*>(value.units));
    value = {};
  } else {
    convert(value, options.value);
  }
  convert(options.copied_filepath, options.filepath);
  convert(options.copied_root, options.root);
}

void lend_document(const CompileOptions& options) {
  if (options.document_block != nullptr) {
    // The size passed is the text plus its NUL, not the larger size borrowed. document_block stays
    // set, so call this once.
    options.memory->give_back(options.document_block, options.document_size + 1);
  }
}

// A borrowed pointer would just be dropped here, so finish_reading, which gives that block back,
// has to come first.
void release_copies(CompileOptions& options) {
  options.copied_value = {};
  options.copied_filepath = {};
  options.copied_root = {};
}

// Swapping with an empty temporary frees the buffer, where clear() would keep its capacity.
void release_texts(CompileOptions& options) {
  std::string().swap(options.value);
  std::string().swap(options.filepath);
  std::string().swap(options.root);
}

}  // namespace vellum::binding
