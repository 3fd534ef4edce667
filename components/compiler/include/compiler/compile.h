// The compiler's one entry point: one document in, one complete result out.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "utils/mapped_text.h"
#include "utils/result.h"
#include "utils/toc_item.h"

namespace vellum {

// The seven outputs of one compilation, in the order the binding writes them.
struct CompileResult {
  std::string code;
  std::vector<std::string> links;
  std::string html;
  std::string title;
  std::vector<TocItem> toc;
  std::vector<std::string> languages;
  std::string frontmatter = "{}";
  // With compile_document's ArenaBlocks overload, a long document's code and
  // HTML lie here instead, in pages the compilation had already written (see
  // MappedText), and `code` and `html` are empty.
  MappedText code_pages;
  MappedText html_pages;

  std::string_view code_text() const { return code_pages.mapped() ? code_pages.view() : std::string_view(code); }
  std::string_view html_text() const { return html_pages.mapped() ? html_pages.view() : std::string_view(html); }
};

// The memory one compilation may take for its trees. Memory grows linearly
// with the document, but by several hundred bytes per byte of a document made
// of tiny blocks; this bound keeps a hostile document from exhausting the host.
inline constexpr std::size_t kMaxCompilationMemory = std::size_t(2) << 30;

// The failure of a compilation that would exceed kMaxCompilationMemory or
// finds the system out of memory.
inline constexpr char kOutOfMemoryMessage[] =
    "Out of memory: the document needs more memory to compile than a compilation may use (2 GiB)";

// Compiles one document. Problems in the document are written to standard
// error and the result is still complete; the exceptions are frontmatter that
// is not valid YAML, which fails the call with "Failed to parse yaml: ...",
// and running out of memory (kOutOfMemoryMessage). Never throws. Safe to call
// from any number of threads at once.
Result<CompileResult> compile_document(const std::string& value, const std::string& filepath, bool development,
                               const std::string& root);

class ArenaBlocks;

// The same, with the arenas' memory taken from `memory` and left there when
// the call returns, so that the caller can take the pages the compilation has
// written for what it makes of the result (ArenaBlocks::hand_over). Where the
// texts hold characters outside ASCII, the blocks the trees release are kept
// for that, rather than given back to the system before the code is printed.
Result<CompileResult> compile_document(std::string_view value, const std::string& filepath, bool development,
                                       const std::string& root, ArenaBlocks& memory);

}  // namespace vellum
