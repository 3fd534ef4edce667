#include "lib/diagnostics.h"

#include <cstdio>
#include <string>

namespace vellum {
namespace {

void write_locked(const std::string& text) {
  flockfile(stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
  funlockfile(stderr);
}

}  // namespace

void report_file_error(std::string_view filepath, std::string_view message) {
  std::string text;
  text.reserve(filepath.size() + message.size() + 16);
  text.append("File: ").append(filepath).append("\n");
  text.append("Error: ").append(message).append("\n");
  write_locked(text);
}

void report_failed_file(std::string_view filepath) {
  std::string text;
  text.append("Failed to process file: ").append(filepath).append("\n");
  write_locked(text);
}

}  // namespace vellum
