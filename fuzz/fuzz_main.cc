// The libFuzzer entry of one target, chosen by VELLUM_FUZZ_TARGET at build time.
#include <sanitizer/common_interface_defs.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  if (std::optional<std::string> problem = vellum::fuzz::VELLUM_FUZZ_TARGET(input)) {
    // Written where the sanitizers report, which stays open when libFuzzer
    // closes the program's own standard error (-close_fd_mask).
    std::string summary = "SUMMARY: broken promise: " + *problem;
    __sanitizer_report_error_summary(summary.c_str());
    std::abort();  // libFuzzer saves the input as a crash
  }
  return 0;
}
