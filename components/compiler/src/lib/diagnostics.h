// Compile diagnostics on standard error. Each message is written whole while
// holding the stream's lock, so concurrent compilations never interleave.
#pragma once

#include <string_view>

namespace vellum {

// "File: <path>\nError: <message>\n"
void report_file_error(std::string_view filepath, std::string_view message);
// "Failed to process file: <path>\n"
void report_failed_file(std::string_view filepath);

}  // namespace vellum
