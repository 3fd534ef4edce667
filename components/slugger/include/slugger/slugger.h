// Heading ids: lowercased heading texts, cleaned of punctuation and symbols,
// with a counter suffix when a lowercased text repeats within one document.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vellum {

class Slugger {
 public:
  Slugger() = default;
  // Room for that many texts at once (each text slugged adds one key), so
  // the table does not grow step by step.
  explicit Slugger(std::size_t expected_texts);

  // The id for the heading text; records it so that a repeat gets a suffix.
  // The view stays valid as long as the slugger.
  std::string_view slug(std::string_view text);

 private:
  // Keys are lowercased texts and the suffixed candidates made from them, so
  // de-duplication works on the text before characters are removed. Each
  // key keeps its cleaned form: cleaning works code point by code point and
  // keeps "-" and digits, so a repeat's id is the cleaned key plus "-n".
  // A candidate given out is not stored: "base-n" is taken while the base's
  // counter is n or more (the counter passes only taken candidates). It gets
  // an entry of its own, its counter 0, only when a text of that key comes.
  struct Entry {
    std::string_view key;
    std::string_view cleaned;
    std::size_t hash = 0;
    std::uint32_t counter = 0;  // the last n given to a repeat of the key
  };
  // A slot of the table: the entry's number plus one (0: a free slot) and the
  // high half of its hash, which tells most keys apart without the entry.
  struct Slot {
    std::uint32_t entry = 0;
    std::uint32_t tag = 0;
  };

  // The slot of the key head + tail, or the free slot where it belongs.
  std::size_t find_slot(std::string_view head, std::string_view tail, std::size_t hash) const;
  // slot: where find_slot() put the key, in the table as it is now.
  // cleaned_is_key: the cleaned form is the key's text, and its storage
  // serves as the key's (a key viewing its cleaned form is one).
  void insert(std::string_view head, std::string_view tail, std::size_t hash, std::string_view cleaned,
              bool cleaned_is_key, std::size_t slot);
  // Copies head + tail into storage that lives as long as the slugger.
  std::string_view keep(std::string_view head, std::string_view tail);
  // When key is a candidate given out ("base-n"), gives it its entry at slot
  // (where find_slot() put it) and returns true.
  bool enter_given_candidate(std::string_view key, std::size_t hash, std::size_t slot);

  // Open addressing with linear probing over slots of eight bytes, at most
  // half full: one probe or two per lookup and no allocation per key. The
  // entries lie apart, in the order they were made, so that a page of many
  // headings (a table of megabytes) has its few hot entries together, and a
  // probe touches one small slot.
  std::vector<Slot> table_;
  std::vector<Entry> entries_;
  std::vector<std::unique_ptr<char[]>> chunks_;
  char* cursor_ = nullptr;
  std::size_t left_ = 0;
  std::string lowered_;  // the text being slugged, lowercased
  std::string cleaned_;  // a new key's cleaned form
};

// The cleaning step alone: a space or "-" becomes "-", other punctuation,
// symbols (unless Alphabetic), separators, controls, format, private-use and
// unassigned code points are removed; letters, marks, digits, letter numbers
// and connector punctuation stay.
std::string clean_slug(std::string_view text);

}  // namespace vellum
