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

// Removes every occurrence of `part`, left to right, in place: one pass that
// moves each kept byte down (URLs are short, where a search per match costs
// more than the scan).
void remove_all(std::string& text, std::string_view part) {
  if (part.empty() || text.size() < part.size()) return;
  const std::size_t last = text.size() - part.size();  // the last place a match can start
  std::size_t out = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (i <= last && text[i] == part[0] && std::memcmp(text.data() + i, part.data(), part.size()) == 0) {
      i += part.size();
      continue;
    }
    text[out++] = text[i++];  // out <= i: the bytes still to compare are not written over
  }
  text.resize(out);
}

void replace_backslashes(std::string& text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
}

// A path as its components, the way file systems compare them: a leading "/"
// is a component of its own, empty components and "." (except a leading one
// of a relative path) are dropped.
struct PathComponents {
  std::vector<std::string_view> parts;
};

PathComponents split_path(std::string_view path) {
  PathComponents out;
  std::size_t pos = 0;
  if (!path.empty() && path[0] == '/') {
    out.parts.push_back("/");
    pos = 1;
  }
  bool first = out.parts.empty();
  while (pos <= path.size()) {
    std::size_t slash = path.find('/', pos);
    std::size_t end = slash == std::string_view::npos ? path.size() : slash;
    std::string_view part = path.substr(pos, end - pos);
    if (!part.empty() && (part != "." || first)) out.parts.push_back(part);
    if (!part.empty()) first = false;
    if (slash == std::string_view::npos) break;
    pos = slash + 1;
  }
  return out;
}

// The document's location below the root, or nothing when it is not under it.
bool relative_location(std::string_view root, std::string_view filepath, std::vector<std::string_view>& location) {
  PathComponents root_parts = split_path(root);
  PathComponents file_parts = split_path(filepath);
  if (root_parts.parts.size() > file_parts.parts.size()) return false;
  for (std::size_t i = 0; i < root_parts.parts.size(); ++i) {
    if (root_parts.parts[i] != file_parts.parts[i]) return false;
  }
  location.assign(file_parts.parts.begin() + root_parts.parts.size(), file_parts.parts.end());
  return true;
}

// The parent directory of the path's first `size` components: false when
// there is none (the empty path, or "/").
bool to_parent(const std::vector<std::string_view>& path, std::size_t& size) {
  if (size == 0 || (size == 1 && path[0] == "/")) return false;
  --size;
  return true;
}

std::string join_components(const std::vector<std::string_view>& path, std::size_t size) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) {
    if (i > 0 && out.back() != '/') out.push_back('/');
    out.append(path[i]);
  }
  return out;
}

// File-system join: an absolute `relative` replaces the base; an empty base
// leaves it as it is; otherwise one "/" between them.
std::string join_path(const std::string& base, std::string_view relative) {
  if (!relative.empty() && relative[0] == '/') return std::string(relative);
  if (base.empty()) return std::string(relative);
  std::string out = base;
  if (out.back() != '/') out.push_back('/');
  out.append(relative);
  return out;
}

}  // namespace

bool has_external_prefix(std::string_view url) {
  constexpr std::string_view kExternalPrefixes[] = {"http://", "https://", "mailto:", "tel:", "javascript:", "#"};
  for (std::string_view prefix : kExternalPrefixes) {
    if (url.starts_with(prefix)) return true;
  }
  return false;
}

UrlNormalizer::UrlNormalizer(std::string_view root, std::string_view filepath)
    : under_root_(relative_location(root, filepath, location_)) {}

std::string UrlNormalizer::normalize(std::string_view url, bool* above_root) const {
  if (has_external_prefix(url)) return std::string(url);

  // The extension is looked for before the fragment, from the last "." on,
  // even when that "." lies in a directory name.
  std::string_view before_fragment = url.substr(0, url.rfind('#'));
  std::size_t dot = before_fragment.rfind('.');
  std::string extension = dot == std::string_view::npos ? std::string() : unicode::to_lower(before_fragment.substr(dot));
  bool markdown = is_one_of(extension, kMarkdownExtensions);
  bool image = is_one_of(extension, kImageExtensions);

  std::string u(url);
  if (!under_root_) {
    replace_backslashes(u);
    return u;
  }

  if (!u.empty() && u[0] == '.') {
    if (image) return u;
    // The base directory: the location's first base_size components.
    std::size_t base_size = location_.size();
    to_parent(location_, base_size);  // a location equal to the root has no parent: the base stays empty
    if (u.size() >= 2 && u.starts_with("./")) remove_all(u, "./");
    while (u.size() >= 3 && u.starts_with("../")) {
      u.erase(0, 3);
      if (!to_parent(location_, base_size)) {
        if (above_root != nullptr) *above_root = true;
        break;
      }
    }
    u = join_path(join_components(location_, base_size), u);
  }

  // Site paths start with one "/": a leading "//" loses one, a path without
  // a leading "/" gets one (so a relative URL is taken from the root).
  if (u.starts_with("//")) {
    u.erase(0, 1);
  } else if (!u.starts_with("/")) {
    u = "/" + u;
  }

  if (markdown) remove_all(u, extension);
  replace_backslashes(u);
  return u;
}

std::string normalize_url(std::string_view url, std::string_view root, std::string_view filepath, bool* above_root) {
  return UrlNormalizer(root, filepath).normalize(url, above_root);
}

}  // namespace vellum
