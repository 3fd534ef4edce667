// Heading ids given once and taken again: the table of contents slugs a
// page's headings from the Markdown tree and the header anchors slug the same
// headings from the HTML tree. Their texts nearly always match, and a slugger
// fed the same texts in the same order gives the same ids, so the second pass
// takes the first pass's ids for as long as its texts match.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "slugger/slugger.h"

namespace vellum {

// What one pass gave each heading, in order: the text it slugged and the id,
// or that a custom id bypassed the slugger.
class SlugLog {
 public:
  // Room for that many headings of about that many bytes each, text and id.
  void reserve(std::size_t headings, std::size_t bytes_each);
  void slugged(std::string_view text, std::string_view id);
  void bypassed();
  // The headings logged.
  std::size_t size() const { return entries_.size(); }

 private:
  friend class FollowingSlugger;
  struct Entry {
    std::size_t start;  // the text, "#" and the id, in chars_
    std::size_t text_size;
    std::size_t id_size;
    bool bypassed;
  };
  std::string_view text(const Entry& entry) const { return std::string_view(chars_).substr(entry.start, entry.text_size); }
  // "#" and the id: the link to the heading.
  std::string_view href(const Entry& entry) const {
    return std::string_view(chars_).substr(entry.start + entry.text_size, entry.id_size + 1);
  }

  std::string chars_;
  std::vector<Entry> entries_;
};

// Slugs the second pass's headings as a slugger of its own would. While every
// heading so far matched the log's at the same place (the same text, or a
// custom id in both), that slugger would hold exactly the log's texts, so the
// logged id is its answer. At the first heading that differs, the slugger is
// made and fed the log's texts before that heading, and slugs from then on.
class FollowingSlugger {
 public:
  // log may be null (no first pass): then every heading is slugged.
  FollowingSlugger(const SlugLog* log, std::size_t expected_texts);

  // The next heading's id from its text; the view lives as long as the log
  // and this slugger.
  std::string_view slug(std::string_view text);
  // When the last id slug() gave is the logged one: "#" and that id, which
  // views the log and so lives as long as the log. Empty otherwise.
  std::string_view logged_href() const { return logged_href_; }
  // The next heading has a custom id: the slugger does not see it.
  void bypass();

 private:
  // The logged entry at the next heading, while still following.
  const SlugLog::Entry* next_entry() const;
  void diverge();

  const SlugLog* log_;
  std::size_t next_ = 0;  // headings seen so far
  std::size_t expected_texts_;
  std::optional<Slugger> own_;
  std::string_view logged_href_;
};

}  // namespace vellum
