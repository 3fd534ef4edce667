// Named character references of JSX text (the XHTML entity set).
#pragma once

#include <string_view>

namespace vellum::ecmascript {

// The code point of an entity name without "&" and ";", or 0 when unknown.
char32_t lookup_xhtml_entity(std::string_view name);

}  // namespace vellum::ecmascript
