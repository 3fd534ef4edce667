// Reading the CompileOptions argument into owned texts and a flag.
#pragma once

#include <node_api.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "errors.h"
#include "utils/arena.h"

namespace vellum::binding {

struct CompileOptions {
  // UTF-8, once finish_reading has run; a long value's is in a block of
  // memory instead (see document).
  std::string value;
  std::string filepath;
  bool development = false;
  std::string root;
  // The strings as the JavaScript thread copied them, UTF-16: a plain copy
  // there, and the conversion to UTF-8 where the compilation runs.
  struct Copy {
    std::unique_ptr<char16_t[]> owned;
    const char16_t* units = nullptr;  // owned's, or a block borrowed from memory
    std::size_t length = 0;
  };
  Copy copied_value;
  Copy copied_filepath;
  Copy copied_root;
  // The compilation's memory, made for a long value: its copy is a block the
  // arenas then take, once converted, so that they write pages the copy has
  // already written instead of fresh ones.
  std::unique_ptr<ArenaBlocks> memory;
  // A long document's UTF-8, in a block borrowed from memory too, which the
  // result's block takes once the passes no longer read it (lend_document).
  char* document_block = nullptr;
  std::size_t document_size = 0;

  // The document as UTF-8, once finish_reading has run.
  std::string_view document() const {
    return document_block != nullptr ? std::string_view(document_block, document_size) : std::string_view(value);
  }
};

// Reads value, filepath, development and root in this order and stops at the
// first error. On failure returns nothing and sets *error.
std::optional<CompileOptions> read_compile_options(napi_env env, napi_value argument, BindingError* error);

// Converts the copied strings into the document, filepath and root (no
// Node-API: any thread); a copy borrowed from memory is given back to it.
void finish_reading(CompileOptions& options);

// Frees the UTF-16 copies, and the UTF-8 texts. Each is best freed by the
// thread that made it: freeing what another thread allocated takes that
// thread's allocator lock, which busy pool threads then contend for.
void release_copies(CompileOptions& options);

// Lends a long document's block to the compilation's memory: nothing reads
// the document after this.
void lend_document(const CompileOptions& options);
void release_texts(CompileOptions& options);

}  // namespace vellum::binding
