// Every input the fuzzers ever found a fault with (fuzz/regressions/<target>/),
// run through its target as libFuzzer runs it, so that each stays fixed in
// every build, with or without clang and sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "targets.h"

namespace vellum::fuzz {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> fixtures(std::string_view target) {
  std::vector<fs::path> out;
  fs::path dir = fs::path(VELLUM_FUZZ_REGRESSIONS) / target;
  if (!fs::exists(dir)) return out;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.is_regular_file() && entry.path().filename() != "README.md") out.push_back(entry.path());
  }
  std::sort(out.begin(), out.end());
  return out;
}

std::string read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void run_fixtures(std::string_view target, std::optional<std::string> (*run)(std::string_view)) {
  std::vector<fs::path> paths = fixtures(target);
  if (paths.empty()) GTEST_SKIP() << "no regression fixture for " << target << " yet";
  for (const fs::path& path : paths) {
    SCOPED_TRACE(path.filename().string());
    std::string input = read(path);
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    std::optional<std::string> problem = run(input);
    ::testing::internal::GetCapturedStdout();
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(problem, std::nullopt);
  }
}

TEST(FuzzRegressions, Markdown) { run_fixtures("markdown", markdown_input); }
TEST(FuzzRegressions, Ecmascript) { run_fixtures("ecmascript", ecmascript_input); }
TEST(FuzzRegressions, Compile) { run_fixtures("compile", compile_input); }

}  // namespace
}  // namespace vellum::fuzz
