// Link normalization, the link list and image imports, in one walk over the
// HTML tree: document-relative Markdown links become site paths without the
// ".md"/".mdx" extension, every link target is listed in document order, and
// local images become JSX <img src={image_N}> with `import image_N from "...";`
// statements at the front of the root.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "hast/hast.h"
#include "markdown/line_index.h"
#include "utils/arena.h"
#include "utils/diagnostic.h"

namespace vellum {

// The normalized form of one link or image URL; `root` and `filepath` are
// file-system paths with "/" as separator. A "../" that climbs above the root
// sets *above_root (when given); the URL is still normalized.
std::string normalize_url(std::string_view url, std::string_view root, std::string_view filepath,
                          bool* above_root = nullptr);

// normalize_url for the many URLs of one document: the document's place
// below the root is found once. It views the filepath, which must outlive it.
class UrlNormalizer {
 public:
  UrlNormalizer(std::string_view root, std::string_view filepath);
  std::string normalize(std::string_view url, bool* above_root = nullptr) const;

 private:
  bool to_parent(std::size_t& size) const;

  // The document's path components below the root, joined with "/", and
  // where the first k of them end (ends_[k]; ends_[0] is 0).
  std::string location_;
  std::vector<std::size_t> ends_;
  bool under_root_;
};

// A link or image whose target climbs above the root: the warning placed at
// the element ("The link is invalid: <url> because the target path is out of
// the root dir: <root>"), and the URL as written.
struct LinkWarning {
  Diagnostic diagnostic;
  std::string url;
};

// What the walk finds besides the link list.
struct LinkFindings {
  // With the document's line index given, one entry per listed link, in list
  // order: the position of its element, with lines and columns, and its href
  // as written, before normalization.
  const markdown::LineIndex* places = nullptr;
  std::vector<std::optional<Position>> positions;
  std::vector<std::string> written;
  std::vector<LinkWarning> warnings;  // in document order
};

// Another pass's work on every element "a" (JSX components' children and
// images' included), done in this walk to spare that pass its own. It is
// called before the element's href is normalized, with the element's "href"
// pair (null without one), which the walk finds once for both.
struct EveryLink {
  void (*visit)(hast::Node& link, const hast::Property* href, void* context) = nullptr;
  void* context = nullptr;
};

// Changes the tree in place and returns the normalized href of every link
// element outside JSX components, in document order, duplicates kept. The
// image imports are inserted only when the top node is a root. Nothing is
// printed: warnings go to *findings when given.
std::vector<std::string> plugin_normalize_link(hast::Node& tree, std::string_view root, std::string_view filepath,
                                               Arena& arena, LinkFindings* findings = nullptr,
                                               EveryLink every_link = {});

}  // namespace vellum
