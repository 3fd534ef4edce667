/*
 * Tells MDX paths from Markdown ones, picks the parser's constructs accordingly, and passes ESM
 * checks on to esforge.
 */
#include "compiler/parse_settings.h"

#include "esforge/esforge.h"

namespace vellum {

bool is_mdx_path(std::string_view filepath) {
  // The size test comes first: on a shorter path size() - 4 would wrap around and substr would
  // throw.
  return filepath.size() > 3 && filepath.substr(filepath.size() - 4) == ".mdx";
}

markdown::ParseSettings parse_settings_for(std::string_view filepath) {
  markdown::ParseSettings settings = markdown::gfm_settings(
      is_mdx_path(filepath) ? markdown::mdx_constructs() : markdown::commonmark_constructs());
  settings.constructs.math_flow = false;
  settings.constructs.math_text = false;
  settings.math_text_single_dollar = false;
  return settings;
}

markdown::EsmCheckSignal check_esm(std::string_view text) { return esforge::check_esm(text); }

}  // namespace vellum
