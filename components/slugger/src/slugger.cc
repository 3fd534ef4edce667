#include "slugger/slugger.h"

#include <charconv>
#include <cstring>
#include <stdexcept>

#include "unicode/unicode.h"
#include "utils/byte_copy.h"

namespace vellum {
namespace {

using unicode::GeneralCategory;

// The categories of the cleaning class: other number, open/close/initial/final/
// dash/other punctuation, every symbol, control, private use, format,
// unassigned and every separator.
bool in_cleaning_class(char32_t cp) {
  switch (unicode::general_category(cp)) {
    case GeneralCategory::No:
    case GeneralCategory::Pd:
    case GeneralCategory::Ps:
    case GeneralCategory::Pe:
    case GeneralCategory::Pi:
    case GeneralCategory::Pf:
    case GeneralCategory::Po:
    case GeneralCategory::Sm:
    case GeneralCategory::Sc:
    case GeneralCategory::Sk:
    case GeneralCategory::So:
    case GeneralCategory::Cc:
    case GeneralCategory::Co:
    case GeneralCategory::Cf:
    case GeneralCategory::Cn:
    case GeneralCategory::Zs:
    case GeneralCategory::Zl:
    case GeneralCategory::Zp:
      return true;
    default:
      return false;
  }
}

}  // namespace

namespace {

// The cleaning step, appended to out; true when it changed nothing (the text
// is its own cleaned form). Cleaning never lengthens a text: each kept byte is
// written where it was looked at, or before.
bool append_cleaned(std::string& out, std::string_view text) {
  const std::size_t start = out.size();
  out.resize(start + text.size());
  char* const begin = out.data() + start;
  char* to = begin;
  bool same = true;
  std::size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      // ASCII fast path: letters, digits, "_" and "-" stay; a space becomes "-".
      if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-') {
        *to++ = static_cast<char>(c);
      } else {
        if (c == ' ') *to++ = '-';
        same = false;
      }
      ++i;
      continue;
    }
    std::size_t length;
    char32_t cp = unicode::decode_utf8(text, i, &length);
    if (!in_cleaning_class(cp) || unicode::is_alphabetic(cp)) {
      std::memmove(to, text.data() + i, length);
      to += length;
    } else {
      same = false;
    }
    i += length;
  }
  out.resize(start + static_cast<std::size_t>(to - begin));
  return same;
}

constexpr std::size_t kChunkSize = 16 * 1024;

// FNV-1a, which can go on from a text's hash to that of the text with a
// suffix, then a 64-bit finalizer that spreads every bit of it over the slot
// index.
constexpr std::uint64_t kHashStart = 14695981039346656037ull;
constexpr std::uint64_t kHashPrime = 1099511628211ull;
std::uint64_t hash_more(std::uint64_t state, std::string_view text) {
  for (char c : text) {
    state ^= static_cast<unsigned char>(c);
    state *= kHashPrime;
  }
  return state;
}
std::size_t finish_hash(std::uint64_t state) {
  state ^= state >> 33;
  state *= 0xff51afd7ed558ccdull;
  state ^= state >> 33;
  state *= 0xc4ceb9fe1a85ec53ull;
  state ^= state >> 33;
  return static_cast<std::size_t>(state);
}

// Lowercases into out (its text replaced) and gives the hash state of the
// result. An ASCII text, nearly every heading, is lowercased and hashed in
// the one pass that copies it, without a decode or an allocation; any other
// is lowercased again by the Unicode rules.
std::uint64_t lower_and_hash(std::string& out, std::string_view text) {
  out.resize(text.size());
  char* to = out.data();
  std::uint64_t state = kHashStart;
  unsigned char seen = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    seen |= c;
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c + 32);
    to[i] = static_cast<char>(c);
    state ^= c;
    state *= kHashPrime;
  }
  if (seen < 0x80) return state;
  out = unicode::to_lower(text);
  return hash_more(kHashStart, out);
}

}  // namespace

std::string clean_slug(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  append_cleaned(out, text);
  return out;
}

Slugger::Slugger(std::size_t expected_texts) {
  std::size_t size = 16;
  while (size < expected_texts * 2 && size < (std::size_t(1) << 40)) size *= 2;
  table_.assign(size, Slot{});
  entries_.reserve(expected_texts);
}

namespace {

std::uint32_t tag_of(std::size_t hash) { return static_cast<std::uint32_t>(std::uint64_t(hash) >> 32); }

}  // namespace

std::string_view Slugger::keep(std::string_view head, std::string_view tail) {
  const std::size_t size = head.size() + tail.size();
  if (size == 0) return {};
  if (size > left_) {
    std::size_t chunk = size > kChunkSize / 4 ? size : kChunkSize;
    // Left uninitialized (make_unique would zero it): every byte given out
    // is written first.
    chunks_.push_back(std::unique_ptr<char[]>(new char[chunk]));
    cursor_ = chunks_.back().get();
    left_ = chunk;
  }
  char* start = cursor_;
  copy_bytes(start, head.data(), head.size());
  copy_bytes(start + head.size(), tail.data(), tail.size());
  cursor_ += size;
  left_ -= size;
  return {start, size};
}

std::size_t Slugger::find_slot(std::string_view head, std::string_view tail, std::size_t hash) const {
  const std::size_t mask = table_.size() - 1;
  const std::uint32_t tag = tag_of(hash);
  for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
    const Slot& at = table_[slot];
    if (at.entry == 0) return slot;
    if (at.tag != tag) continue;
    const Entry& entry = entries_[at.entry - 1];
    if (entry.hash == hash && entry.key.size() == head.size() + tail.size() && entry.key.starts_with(head) &&
        entry.key.ends_with(tail)) {
      return slot;
    }
  }
}

void Slugger::insert(std::string_view head, std::string_view tail, std::size_t hash, std::string_view cleaned,
                     bool cleaned_is_key, std::size_t slot) {
  if ((entries_.size() + 1) * 2 > table_.size()) {
    table_.assign(table_.empty() ? 16 : table_.size() * 2, Slot{});
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
      // Every key is there once: its slot is the first free one from its hash.
      std::size_t at = entries_[i].hash & mask;
      while (table_[at].entry != 0) at = (at + 1) & mask;
      table_[at] = Slot{static_cast<std::uint32_t>(i + 1), tag_of(entries_[i].hash)};
    }
    slot = find_slot(head, tail, hash);  // the one found was in the old table
  }
  // A page's keys are counted in 32 bits (one for each of its headings at most).
  if (entries_.size() >= UINT32_MAX) throw std::length_error("too many headings");
  // Most texts are their own cleaned form ("same", "same-1"): then one copy
  // is both the key and the id.
  // Written field by field where it lies: an entry built aside and copied
  // over was read back before its own stores had landed.
  Entry& entry = entries_.emplace_back();
  entry.key = cleaned_is_key ? cleaned : keep(head, tail);
  entry.cleaned = cleaned;
  entry.hash = hash;
  table_[slot] = Slot{static_cast<std::uint32_t>(entries_.size()), tag_of(hash)};
}

bool Slugger::enter_given_candidate(std::string_view key, std::size_t hash, std::size_t slot) {
  // "base-n": n in decimal as given out, from 1, without leading zeros. Most
  // new keys end in no digit.
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t dash = key.size();
  while (dash > 0 && is_digit(key[dash - 1])) --dash;
  if (dash == key.size() || dash == 0 || key[dash - 1] != '-' || key.size() - dash > 10 || key[dash] == '0') {
    return false;
  }
  std::uint64_t n = 0;
  for (std::size_t i = dash; i < key.size(); ++i) n = n * 10 + static_cast<std::uint64_t>(key[i] - '0');
  --dash;
  const std::string_view base = key.substr(0, dash);
  const std::string_view suffix = key.substr(dash);
  const std::size_t base_slot = find_slot(base, {}, finish_hash(hash_more(kHashStart, base)));
  if (table_[base_slot].entry == 0) return false;
  const Entry& base_entry = entries_[table_[base_slot].entry - 1];
  if (base_entry.counter < n) return false;
  // The cleaned form it was given out with.
  const bool cleaned_is_key = base_entry.cleaned.data() == base_entry.key.data();
  std::string_view cleaned = keep(base_entry.cleaned, suffix);
  insert(base, suffix, hash, cleaned, cleaned_is_key, slot);
  return true;
}

std::string_view Slugger::slug(std::string_view text) {
  const std::uint64_t base_state = lower_and_hash(lowered_, text);
  const std::string_view base = lowered_;
  const std::size_t base_hash = finish_hash(base_state);
  if (table_.empty()) table_.assign(16, Slot{});
  std::size_t slot = find_slot(base, {}, base_hash);
  if (table_[slot].entry == 0 && enter_given_candidate(base, base_hash, slot)) {
    slot = find_slot(base, {}, base_hash);  // the table may have grown
  }
  if (table_[slot].entry == 0) {
    cleaned_.clear();
    const bool cleaned_is_key = append_cleaned(cleaned_, base);
    std::string_view cleaned = keep(cleaned_, {});
    insert(base, {}, base_hash, cleaned, cleaned_is_key, slot);
    return cleaned;
  }
  // A repeat: the next free "base-n", counting on from the last n given for
  // this base. Candidates are looked up as base and suffix, their hash going
  // on from the base's, so that none is built as a string.
  Entry& base_entry = entries_[table_[slot].entry - 1];
  std::uint32_t counter = base_entry.counter;
  const std::string_view base_cleaned = base_entry.cleaned;
  char digits[16] = {'-'};
  std::string_view suffix;
  std::size_t candidate_slot;
  do {
    ++counter;
    char* end = std::to_chars(digits + 1, digits + sizeof digits, counter).ptr;
    suffix = std::string_view(digits, static_cast<std::size_t>(end - digits));
    candidate_slot = find_slot(base, suffix, finish_hash(hash_more(base_state, suffix)));
  } while (table_[candidate_slot].entry != 0);
  base_entry.counter = counter;  // which gives the candidate out
  // The candidate's cleaned form is the base's with the same suffix.
  return keep(base_cleaned, suffix);
}

}  // namespace vellum
