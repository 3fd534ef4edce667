// Downcasts check the record in debug builds.
#include <gtest/gtest.h>

#include "ecmascript/ast.h"

namespace vellum::ecmascript {
namespace {

TEST(Ast, DowncastsCheckTheRecordInDebugBuilds) {
  Arena arena;
  Node* arrow = make<Function>(arena, NodeKind::ArrowFunctionExpression);
  Node* rest = make<SpreadElement>(arena, NodeKind::RestElement);
  // Kinds that share a record cast to it.
  EXPECT_EQ(as<Function>(arrow), static_cast<Function*>(arrow));
  EXPECT_EQ(as<SpreadElement>(rest), static_cast<SpreadElement*>(rest));
  EXPECT_EQ(as<Identifier>(static_cast<Node*>(nullptr)), nullptr);
#ifdef NDEBUG
  GTEST_SKIP() << "release build: the check is compiled out";
#else
  EXPECT_DEATH(as<Identifier>(arrow), "record_holds");
  EXPECT_DEATH(as<Class>(rest), "record_holds");
#endif
}

}  // namespace
}  // namespace vellum::ecmascript
