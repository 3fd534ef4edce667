#include "lib/parse_settings.h"

namespace vellum {

bool is_mdx_path(std::string_view filepath) {
  return filepath.size() > 3 && filepath.substr(filepath.size() - 4) == ".mdx";
}

markdown::ParseSettings parse_settings_for(std::string_view filepath) {
  markdown::ParseSettings settings;
  settings.constructs = is_mdx_path(filepath) ? markdown::mdx_constructs() : markdown::commonmark_constructs();
  markdown::Constructs& c = settings.constructs;
  c.frontmatter = true;
  c.gfm_autolink_literal = true;
  c.gfm_footnote_definition = true;
  c.gfm_label_start_footnote = true;
  c.gfm_strikethrough = true;
  c.gfm_table = true;
  c.gfm_task_list_item = true;
  c.math_flow = false;
  c.math_text = false;
  settings.gfm_strikethrough_single_tilde = false;
  settings.math_text_single_dollar = false;
  return settings;
}

}  // namespace vellum
