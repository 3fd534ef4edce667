#pragma once

#include <string_view>

namespace vellum {

// "http://", "https://", "mailto:", "tel:", "javascript:" or "#", byte for byte.
bool has_external_prefix(std::string_view url);

}  // namespace vellum
