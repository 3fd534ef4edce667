#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "plugin_normalize_link/plugin_normalize_link.h"
#include "unicode/unicode.h"
#include "url_kinds.h"

namespace vellum {
namespace {

constexpr std::string_view kMarkdownExtensions[] = {".md", ".mdx"};
constexpr std::string_view kImageExtensions[] = {".png", ".jpg", ".gif", ".svg", ".jpeg", ".webp"};

template <std::size_t N>
bool is_one_of(std::string_view text, const std::string_view (&set)[N]) {
  for (std::string_view item : set) {
    if (text == item) return true;
  }
  return false;
}

// Removes every occurrence of `part` (none when it is empty), left to right,
// in place; with `unslash`, the same scan turns every backslash into "/" (the
// two do not interact when `part` has neither kind of slash in it). Most URLs
// have nothing to change, or one extension near the end: the scan that moves
// the kept bytes down starts at the first thing to change.
void remove_all(std::string& text, std::string_view part, bool unslash) {
  std::size_t i = unslash ? text.find('\\') : std::string::npos;
  const bool removing = !part.empty() && text.size() >= part.size();
  if (removing) i = std::min(i, text.find(part));
  if (i == std::string::npos) return;
  const std::size_t last = removing ? text.size() - part.size() : 0;  // the last place a match can start
  std::size_t out = i;
  while (i < text.size()) {
    if (removing && i <= last && text[i] == part[0] && std::memcmp(text.data() + i, part.data(), part.size()) == 0) {
      i += part.size();
      continue;
    }
    char c = text[i++];
    text[out++] = unslash && c == '\\' ? '/' : c;  // out <= i: the bytes still to compare are not written over
  }
  text.resize(out);
}

bool has_dot_slash(std::string_view text) {
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (text[i] == '/' && text[i - 1] == '.') return true;
  }
  return false;
}

// A path's components one at a time, the way file systems compare them: a
// leading "/" is a component of its own, empty components and "." (except a
// leading one of a relative path) are skipped.
class PathComponents {
 public:
  explicit PathComponents(std::string_view path) : path_(path) {}

  bool next(std::string_view& part) {
    if (!started_) {
      started_ = true;
      if (!path_.empty() && path_[0] == '/') {
        pos_ = 1;
        first_ = false;
        part = "/";
        return true;
      }
    }
    while (pos_ <= path_.size()) {
      std::size_t slash = path_.find('/', pos_);
      std::size_t end = slash == std::string_view::npos ? path_.size() : slash;
      std::string_view candidate = path_.substr(pos_, end - pos_);
      pos_ = slash == std::string_view::npos ? path_.size() + 1 : slash + 1;
      if (candidate.empty()) continue;
      bool keep = candidate != "." || first_;
      first_ = false;
      if (keep) {
        part = candidate;
        return true;
      }
    }
    return false;
  }

 private:
  std::string_view path_;
  std::size_t pos_ = 0;
  bool started_ = false;
  bool first_ = true;
};

// What the extension of a URL makes it: the text from the last "." before
// the last "#", lower-cased. Returns the Markdown extension (".md" or
// ".mdx") of a Markdown link, and empty otherwise.
std::string_view classify(std::string_view url, bool& image) {
  std::string_view before_fragment = url.substr(0, url.rfind('#'));
  std::size_t dot = before_fragment.rfind('.');
  image = false;
  if (dot == std::string_view::npos) return {};
  std::string_view written = before_fragment.substr(dot);
  constexpr std::size_t kLongest = 5;  // ".jpeg", ".webp"
  char buffer[kLongest];
  std::string full;
  std::string_view extension;
  bool ascii = true;
  for (char c : written) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii) {
    full = unicode::to_lower(written);
    extension = full;
  } else if (written.size() <= kLongest) {
    for (std::size_t i = 0; i < written.size(); ++i) {
      char c = written[i];
      buffer[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    extension = {buffer, written.size()};
  } else {
    return {};  // lower-casing keeps an ASCII text's length: longer than any extension
  }
  for (std::string_view markdown : kMarkdownExtensions) {
    if (extension == markdown) return markdown;
  }
  image = is_one_of(extension, kImageExtensions);
  return {};
}

}  // namespace

bool has_external_prefix(std::string_view url) {
  constexpr std::string_view kExternalPrefixes[] = {"http://", "https://", "mailto:", "tel:", "javascript:", "#"};
  for (std::string_view prefix : kExternalPrefixes) {
    if (url.starts_with(prefix)) return true;
  }
  return false;
}

UrlNormalizer::UrlNormalizer(std::string_view root, std::string_view filepath) {
  // The document's location is what follows the root's components in the
  // filepath's; it is kept joined, with where each component ends, so that
  // a base directory is a prefix of it.
  PathComponents root_parts(root), file_parts(filepath);
  std::string_view root_part, file_part;
  under_root_ = true;
  while (root_parts.next(root_part)) {
    if (!file_parts.next(file_part) || file_part != root_part) {
      under_root_ = false;
      return;
    }
  }
  ends_.push_back(0);
  while (file_parts.next(file_part)) {
    if (!location_.empty() && location_.back() != '/') location_.push_back('/');
    location_.append(file_part);
    ends_.push_back(location_.size());
  }
}

// The parent directory of the location's first `size` components: false when
// there is none (the empty path, or "/").
bool UrlNormalizer::to_parent(std::size_t& size) const {
  if (size == 0 || (size == 1 && location_[0] == '/')) return false;
  --size;
  return true;
}

std::string UrlNormalizer::normalize(std::string_view url, bool* above_root) const {
  if (has_external_prefix(url)) return std::string(url);

  // The extension is looked for before the fragment, from the last "." on,
  // even when that "." lies in a directory name.
  bool image = false;
  std::string_view markdown_extension = classify(url, image);

  std::string out;
  std::string without_dots;  // the URL without its "./"s, when it has more than a leading one
  if (!under_root_) {
    out.assign(url);
    remove_all(out, {}, true);
    return out;
  }

  if (!url.empty() && url[0] == '.') {
    if (image) return std::string(url);
    // The base directory: the location's first base_size components.
    std::size_t base_size = ends_.size() - 1;
    to_parent(base_size);  // a location equal to the root has no parent: the base stays empty
    // Every "./" goes; after the leading one there rarely is another.
    std::string_view rest = url;
    if (rest.starts_with("./")) {
      rest.remove_prefix(2);
      if (has_dot_slash(rest)) {
        without_dots.assign(rest);
        remove_all(without_dots, "./", false);
        rest = without_dots;
      }
    }
    while (rest.size() >= 3 && rest.starts_with("../")) {
      rest.remove_prefix(3);
      if (!to_parent(base_size)) {
        if (above_root != nullptr) *above_root = true;
        break;
      }
    }
    // File-system join: an absolute rest replaces the base; an empty base
    // leaves it as it is; otherwise one "/" between them.
    std::string_view base = std::string_view(location_).substr(0, ends_[base_size]);
    if (!base.empty() && !rest.starts_with("/")) {
      out.reserve(base.size() + rest.size() + 2);
      if (base[0] != '/') out.push_back('/');  // a site path starts with "/"
      out.append(base);
      if (base.back() != '/') out.push_back('/');
      out.append(rest);
      remove_all(out, markdown_extension, true);
      return out;
    }
    url = rest;
  }

  // Site paths start with one "/": a leading "//" loses one, a path without
  // a leading "/" gets one (so a relative URL is taken from the root).
  if (url.starts_with("//")) {
    url.remove_prefix(1);
  } else if (!url.starts_with("/")) {
    out.reserve(url.size() + 1);
    out.push_back('/');
  }
  out.append(url);
  remove_all(out, markdown_extension, true);
  return out;
}

std::string normalize_url(std::string_view url, std::string_view root, std::string_view filepath, bool* above_root) {
  return UrlNormalizer(root, filepath).normalize(url, above_root);
}

}  // namespace vellum
