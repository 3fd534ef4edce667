// bench_markdown DIR...: parses every .md and .mdx file under the directories
// (all read into memory first) over and over for a fixed minimum time and, as
// speed anchors on the same files, renders them to HTML with cmark-gfm (with
// its GFM extensions) and with md4c (GitHub dialect) when the bench was built
// with them. Prints one JSON object; an anchor that is not built is null.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "markdown/parse.h"

#ifdef VELLUM_BENCH_CMARK_GFM
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>
#endif
#ifdef VELLUM_BENCH_MD4C
#include <md4c-html.h>
#endif

namespace md = vellum::markdown;
using Clock = std::chrono::steady_clock;

namespace {

double min_seconds() {
  const char* text = std::getenv("BENCH_SECONDS");
  double seconds = text ? std::atof(text) : 0;
  return seconds > 0 ? seconds : 2.0;
}

struct File {
  std::string text;
  bool mdx;
};

md::ParseSettings settings_for(bool mdx) {
  return md::gfm_settings(mdx ? md::mdx_constructs() : md::commonmark_constructs());
}

// Runs one pass over all files until the minimum time has passed; returns passes per second.
template <class F>
double passes_per_second(F pass) {
  pass();  // warm up
  auto start = Clock::now();
  std::size_t passes = 0;
  double elapsed = 0;
  do {
    pass();
    ++passes;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < min_seconds());
  return static_cast<double>(passes) / elapsed;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<File> files;
  std::size_t bytes = 0;
  bool anchor = true;  // --no-anchor: only our parser (for profiling)
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--no-anchor") {
      anchor = false;
      continue;
    }
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(argv[i], error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (!it->is_regular_file()) continue;
      std::string ext = it->path().extension().string();
      if (ext != ".md" && ext != ".mdx") continue;
      std::ifstream in(it->path(), std::ios::binary);
      File file{std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), ext == ".mdx"};
      bytes += file.text.size();
      files.push_back(std::move(file));
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "bench_markdown: no .md or .mdx files found\n");
    return 2;
  }
  md::ParseSettings markdown = settings_for(false);
  md::ParseSettings mdx = settings_for(true);

  std::size_t arena_bytes = 0;
  std::size_t failures = 0;
  for (const File& file : files) {
    // Small first block: what the arena reserves then follows what the parse uses (within 2x).
    vellum::Arena arena(1024);
    auto result = md::parse(file.text, file.mdx ? mdx : markdown, arena);
    if (!result.ok()) ++failures;
    arena_bytes += arena.bytes_reserved();
  }

  double vellum_rate = passes_per_second([&] {
    for (const File& file : files) {
      vellum::Arena arena;
      auto result = md::parse(file.text, file.mdx ? mdx : markdown, arena);
      (void)result;
    }
  });
  double mb = static_cast<double>(bytes) / 1e6;
  double vellum_mb_s = vellum_rate * mb;

  auto field = [](double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return std::string(buffer);
  };
  std::string cmark_field = "null";
  std::string ratio_field = "null";
  std::string md4c_field = "null";
  (void)anchor;
#ifdef VELLUM_BENCH_CMARK_GFM
  if (anchor) {
    cmark_gfm_core_extensions_ensure_registered();
    double cmark_rate = passes_per_second([&] {
      for (const File& file : files) {
        cmark_parser* parser = cmark_parser_new(CMARK_OPT_DEFAULT);
        for (const char* name : {"table", "strikethrough", "autolink", "tasklist"}) {
          cmark_syntax_extension* extension = cmark_find_syntax_extension(name);
          if (extension) cmark_parser_attach_syntax_extension(parser, extension);
        }
        cmark_parser_feed(parser, file.text.data(), file.text.size());
        cmark_node* document = cmark_parser_finish(parser);
        char* html = cmark_render_html(document, CMARK_OPT_DEFAULT, cmark_parser_get_syntax_extensions(parser));
        std::free(html);
        cmark_node_free(document);
        cmark_parser_free(parser);
      }
    });
    double cmark_mb_s = cmark_rate * mb;
    cmark_field = field(cmark_mb_s);
    ratio_field = field(vellum_mb_s / cmark_mb_s);
  }
#endif
#ifdef VELLUM_BENCH_MD4C
  if (anchor) {
    std::string html;
    double md4c_rate = passes_per_second([&] {
      for (const File& file : files) {
        html.clear();
        md_html(
            file.text.data(), static_cast<MD_SIZE>(file.text.size()),
            [](const MD_CHAR* text, MD_SIZE size, void* out) { static_cast<std::string*>(out)->append(text, size); },
            &html, MD_DIALECT_GITHUB, 0);
      }
    });
    md4c_field = field(md4c_rate * mb);
  }
#endif
  std::printf(
      "{\"files\":%zu,\"bytes\":%zu,\"vellum_parse_mb_per_s\":%.3f,\"cmark_gfm_mb_per_s\":%s,\"ratio\":%s,"
      "\"md4c_mb_per_s\":%s,\"vellum_arena_bytes_per_input_byte\":%.3f}\n",
      files.size(), bytes, vellum_mb_s, cmark_field.c_str(), ratio_field.c_str(), md4c_field.c_str(),
      static_cast<double>(arena_bytes) / static_cast<double>(bytes));
  if (failures) std::fprintf(stderr, "bench_markdown: %zu files failed to parse\n", failures);
  return 0;
}
