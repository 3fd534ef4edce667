// bench_ecmascript FILE|DIR...
// Parses every file (module goal, falling back to script) repeatedly for a
// fixed minimum time and prints one JSON object:
//   {"files":N,"bytes":B,"parse_mb_per_s":X,"print_mb_per_s":Y}
// Printing is measured on the parsed trees, in megabytes of source per second,
// so the two figures compare directly.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ecmascript/parser.h"
#include "ecmascript/printer.h"

using namespace vellum;
using namespace vellum::ecmascript;

namespace {

// A source text with the goal it parsed under. The goal is settled before the clock starts, so a
// timed round parses each input once and never pays for a failed first attempt.
struct Input {
  std::string source;
  Goal goal = Goal::Module;
};

// The match is exact and case-sensitive, and it applies only to files found inside a directory.
bool is_script_file(const std::filesystem::path& p) {
  auto ext = p.extension().string();
  return ext == ".js" || ext == ".mjs" || ext == ".cjs" || ext == ".jsx";
}

// A directory is searched recursively and filtered by extension; any other path is taken as given,
// whatever its extension.
void collect(const std::filesystem::path& p, std::vector<std::filesystem::path>& out) {
  std::error_code ec;
  if (std::filesystem::is_directory(p, ec)) {
    for (auto& entry : std::filesystem::recursive_directory_iterator(p, ec))
      if (entry.is_regular_file() && is_script_file(entry.path())) out.push_back(entry.path());
  } else {
    out.push_back(p);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::filesystem::path> paths;
  for (int i = 1; i < argc; ++i) collect(argv[i], paths);
  // Directory iteration has no specified order, so sorting gives the same inputs the same sequence
  // on each run.
  std::sort(paths.begin(), paths.end());
  std::vector<Input> inputs;
  std::size_t bytes = 0;
  for (auto& p : paths) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    Input input{ss.str(), Goal::Module};
    // Files that only parse as scripts are measured as scripts; files that
    // parse as neither are left out.
    {
      // The trial trees live in this block's arenas and are gone before timing starts.
      Arena arena;
      ParseOptions options;
      if (!parse(input.source, options, arena).ok) {
        Arena arena2;
        options.goal = Goal::Script;
        if (!parse(input.source, options, arena2).ok) continue;
        input.goal = Goal::Script;
      }
    }
    bytes += input.source.size();
    inputs.push_back(std::move(input));
  }
  using clock = std::chrono::steady_clock;
  const double min_seconds = 1.0;
  std::size_t rounds = 0;
  auto begin = clock::now();
  double elapsed = 0;
  // Only whole rounds are timed and at least one runs, so bytes * rounds is the exact amount
  // parsed. For example, 2,000,000 bytes over 30 rounds in 1.2 seconds gives 50 MB/s.
  do {
    for (auto& input : inputs) {
      // A fresh arena per parse puts its setup and release inside the measured time and keeps
      // memory from growing with the rounds.
      Arena arena;
      ParseOptions options;
      options.goal = input.goal;
      ParseResult r = parse(input.source, options, arena);
      if (!r.node && r.ok) std::abort();
    }
    ++rounds;
    elapsed = std::chrono::duration<double>(clock::now() - begin).count();
  } while (elapsed < min_seconds);
  double parse_mb_per_s = elapsed > 0 ? (static_cast<double>(bytes) * rounds / 1e6) / elapsed : 0;

  // The trees point into these arenas, which must outlive the print loop. Holding them by pointer
  // keeps each arena at a fixed address while the vector grows.
  std::vector<std::unique_ptr<Arena>> arenas;
  std::vector<const Node*> trees;
  for (auto& input : inputs) {
    arenas.push_back(std::make_unique<Arena>());
    ParseOptions options;
    options.goal = input.goal;
    trees.push_back(parse(input.source, options, *arenas.back()).node);
  }
  std::size_t printed_bytes = 0;
  rounds = 0;
  begin = clock::now();
  do {
    // The output size only decides whether a rate is reported; the rate itself is computed from
    // the source bytes.
    for (const Node* tree : trees) printed_bytes += print(*tree).size();
    ++rounds;
    elapsed = std::chrono::duration<double>(clock::now() - begin).count();
  } while (elapsed < min_seconds);
  double print_mb_per_s = elapsed > 0 && printed_bytes > 0 ? (static_cast<double>(bytes) * rounds / 1e6) / elapsed : 0;
  std::printf("{\"files\":%zu,\"bytes\":%zu,\"parse_mb_per_s\":%.2f,\"print_mb_per_s\":%.2f}\n", inputs.size(), bytes,
              parse_mb_per_s, print_mb_per_s);
  return 0;
}
