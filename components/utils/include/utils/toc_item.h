// One entry of a page's table of contents: made by plugin_toc, handed out in
// the compile result.
#pragma once

#include <cstdint>
#include <string>

namespace vellum {

struct TocItem {
  std::string text;
  std::string id;
  std::uint8_t depth = 0;  // 2, 3 or 4
};

}  // namespace vellum
