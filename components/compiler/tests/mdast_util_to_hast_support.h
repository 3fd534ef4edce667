// The conversion tests' helpers: hand-built Markdown trees converted, and the
// result in the HTML tree's compact text form.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "hast/hast.h"
#include "hast/testing/builder.h"
#include "markdown/mdast.h"
#include "markdown/testing/builder.h"
#include "mdast_util_to_hast/mdast_util_to_hast.h"

namespace vellum::testing {

using hast::testing::dump;
using markdown::Align;
using markdown::NodeType;
using Md = markdown::testing::TreeBuilder;
using MdNode = markdown::Node;

// Converts and fails the test on an error.
inline hast::Node* convert(Md& md, const MdNode* root) {
  Result<hast::Node*> result = mdast_util_to_hast(*root, md.arena);
  EXPECT_TRUE(result.ok()) << (result.ok() ? "" : result.error().message);
  return result.ok() ? result.value() : hast::make_root(md.arena);
}

inline std::string convert_to_text(Md& md, const MdNode* root) { return dump(*convert(md, root)); }

// One row of a table of conversion cases: a tree and the dump it must give.
struct ConversionCase {
  const char* name;
  MdNode* tree;
  std::string expected;
};

inline void run_cases(Md& md, std::initializer_list<ConversionCase> cases) {
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convert_to_text(md, c.tree), c.expected);
  }
}

// The position a Md-built node received.
inline hast::Position position_of(const MdNode* node) { return node->position; }

inline bool same_position(const std::optional<hast::Position>& p, const MdNode* node) {
  return p && p->start.offset == node->position.start.offset && p->end.offset == node->position.end.offset;
}

}  // namespace vellum::testing
