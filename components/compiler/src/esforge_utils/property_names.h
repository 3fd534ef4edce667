// The JSX attribute name of a hast property name.
#pragma once

#include <string_view>

#include "utils/arena.h"

namespace vellum::esforge_utils {

// dataFooBar gives data-foo-bar, ariaDescribedBy aria-describedby, xLinkHref
// xlinkHref; any other name is returned unchanged. A rewritten name lives in
// the arena.
std::string_view attribute_name_for_property(Arena& arena, std::string_view name);

}  // namespace vellum::esforge_utils
