// A small cache of the node made for a key of addresses (a text's, a node's),
// for the passes that meet a few keys again and again among many that come
// once: bounded, two entries to a set, the one put last first. The keys are
// mixed before they pick a set, so that a few hot keys seldom share one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vellum::esforge_utils {

// Key: equality-comparable. Value: a pointer; null marks an empty entry.
template <class Key, class Value, std::size_t kSets = 32>
class AddressCache {
  static_assert((kSets & (kSets - 1)) == 0, "a power of two");

 public:
  // `hash` is any number derived from the key (its addresses, its sizes).
  Value find(const Key& key, std::uintptr_t hash) const {
    const Entry* set = &entries_[index(hash) * 2];
    if (set[0].value != nullptr && set[0].key == key) return set[0].value;
    if (set[1].value != nullptr && set[1].key == key) return set[1].value;
    return nullptr;
  }

  void put(const Key& key, std::uintptr_t hash, Value value) {
    Entry* set = &entries_[index(hash) * 2];
    set[1] = set[0];
    set[0] = Entry{key, value};
  }

 private:
  struct Entry {
    Key key{};
    Value value = nullptr;
  };

  static std::size_t index(std::uintptr_t hash) {
    return static_cast<std::size_t>((std::uint64_t(hash) * 0x9E3779B97F4A7C15ull) >> 40) & (kSets - 1);
  }

  Entry entries_[kSets * 2] = {};
};

// A text's address and size as a key.
struct TextKey {
  const char* data = nullptr;
  std::size_t size = 0;
  bool operator==(const TextKey&) const = default;
};

inline std::uintptr_t address_hash(const void* address) { return reinterpret_cast<std::uintptr_t>(address); }

}  // namespace vellum::esforge_utils
