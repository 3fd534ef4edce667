#include <gtest/gtest.h>

#include "esforge_utils/address_cache.h"

namespace vellum::esforge_utils {
namespace {

// The hash is the caller's: one hash for every key puts them all in one set,
// as two hot names whose addresses mix alike are (they must not evict each other).
TEST(AddressCache, FindsByKeyKeepsTwoToASetAndForgetsTheOldest) {
  static const char kText[] = "abc";
  int a = 0, b = 0, c = 0;
  AddressCache<TextKey, int*> cache;
  const std::uintptr_t hash = 7;
  EXPECT_EQ(cache.find(TextKey{kText, 3}, hash), nullptr);

  cache.put(TextKey{kText, 3}, hash, &a);
  cache.put(TextKey{kText, 2}, hash, &b);  // the same address, another size: another key
  EXPECT_EQ(cache.find(TextKey{kText, 3}, hash), &a);
  EXPECT_EQ(cache.find(TextKey{kText, 2}, hash), &b);
  EXPECT_EQ(cache.find(TextKey{kText, 1}, hash), nullptr);

  cache.put(TextKey{kText + 1, 2}, hash, &c);  // a third in the set: the first put goes
  EXPECT_EQ(cache.find(TextKey{kText, 3}, hash), nullptr);
  EXPECT_EQ(cache.find(TextKey{kText, 2}, hash), &b);
  EXPECT_EQ(cache.find(TextKey{kText + 1, 2}, hash), &c);
}

}  // namespace
}  // namespace vellum::esforge_utils
