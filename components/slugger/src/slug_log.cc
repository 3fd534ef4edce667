/*
 * Records one pass's headings in a single character buffer and lets a second pass read the ids
 * back. The follower compares each heading with the entry at next_. An empty own_ means it still
 * follows; once diverge() fills it, the log is no longer consulted.
 */
#include "slugger/slug_log.h"

#include "utils/byte_copy.h"

namespace vellum {

void SlugLog::reserve(std::size_t headings, std::size_t bytes_each) {
  entries_.reserve(headings);
  chars_.reserve(headings * bytes_each);
}

void SlugLog::slugged(std::string_view text, std::string_view id) {
  const std::size_t start = chars_.size();
  // "Setup" with id "setup" at start 0 is stored as "Setup#setup", and href() reads the 6
  // characters from offset 5.
  entries_.push_back(Entry{start, text.size(), id.size(), false});
  // One write of the three parts, into room made at once.
  chars_.resize(start + text.size() + 1 + id.size());
  char* to = chars_.data() + start;
  copy_bytes(to, text.data(), text.size());
  to[text.size()] = '#';
  copy_bytes(to + text.size() + 1, id.data(), id.size());
}

void SlugLog::bypassed() { entries_.push_back(Entry{chars_.size(), 0, 0, true}); }

FollowingSlugger::FollowingSlugger(const SlugLog* log, std::size_t expected_texts)
    : log_(log), expected_texts_(expected_texts) {
  if (log_ == nullptr) own_.emplace(expected_texts_);
}

const SlugLog::Entry* FollowingSlugger::next_entry() const {
  // own_ is tested first because it is set whenever log_ is null.
  if (own_ || next_ >= log_->entries_.size()) return nullptr;
  return &log_->entries_[next_];
}

void FollowingSlugger::diverge() {
  if (own_) return;
  own_.emplace(expected_texts_);
  // Replaying the matched texts brings the repeat counters to where they would stand.
  for (std::size_t i = 0; i < next_ && i < log_->entries_.size(); ++i) {
    const SlugLog::Entry& entry = log_->entries_[i];
    if (!entry.bypassed) own_->slug(log_->text(entry));
  }
}

std::string_view FollowingSlugger::slug(std::string_view text) {
  const SlugLog::Entry* entry = next_entry();
  if (entry != nullptr && !entry->bypassed && log_->text(*entry) == text) {
    ++next_;
    logged_href_ = log_->href(*entry);
    return logged_href_.substr(1);
  }
  diverge();
  ++next_;
  logged_href_ = {};
  return own_->slug(text);
}

void FollowingSlugger::bypass() {
  logged_href_ = {};
  const SlugLog::Entry* entry = next_entry();
  if (entry == nullptr || !entry->bypassed) diverge();
  ++next_;
}

}  // namespace vellum
