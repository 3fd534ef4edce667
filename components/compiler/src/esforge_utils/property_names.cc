/*
 * Maps a property name to its attribute spelling by trying three rules in turn: data names are
 * hyphenated by their capitals, a fixed table renames a few others, and listed ARIA names are
 * lowercased after "aria-". The first rule that matches decides, and a name that none matches
 * comes back as the caller's own view.
 */
#include "esforge_utils/property_names.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace vellum::esforge_utils {

namespace {

// ASCII only and independent of the locale, so bytes of non-ASCII characters are never changed.
bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
char lower(char c) { return is_upper(c) ? static_cast<char>(c - 'A' + 'a') : c; }
bool is_alnum(char c) { return is_upper(c) || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Property name first, attribute name second, matched exactly. A new entry must start with a
// letter that the lookup below tests for, or it is never found.
constexpr std::pair<std::string_view, std::string_view> kRenamed[] = {
    {"classId", "classID"},
    {"itemId", "itemID"},
    {"strokeDashArray", "strokeDasharray"},
    {"strokeDashOffset", "strokeDashoffset"},
    {"strokeLineCap", "strokeLinecap"},
    {"strokeLineJoin", "strokeLinejoin"},
    {"strokeMiterLimit", "strokeMiterlimit"},
    {"typeOf", "typeof"},
    {"xLinkActuate", "xlinkActuate"},
    {"xLinkArcRole", "xlinkArcrole"},
    {"xLinkHref", "xlinkHref"},
    {"xLinkRole", "xlinkRole"},
    {"xLinkShow", "xlinkShow"},
    {"xLinkTitle", "xlinkTitle"},
    {"xLinkType", "xlinkType"},
    {"xmlnsXLink", "xmlnsXlink"},
};

constexpr std::string_view kAria[] = {
    "ariaActiveDescendant", "ariaAtomic",          "ariaAutoComplete", "ariaBusy",         "ariaChecked",
    "ariaColCount",         "ariaColIndex",        "ariaColSpan",      "ariaControls",     "ariaCurrent",
    "ariaDescribedBy",      "ariaDetails",         "ariaDisabled",     "ariaDropEffect",   "ariaErrorMessage",
    "ariaExpanded",         "ariaFlowTo",          "ariaGrabbed",      "ariaHasPopup",     "ariaHidden",
    "ariaInvalid",          "ariaKeyShortcuts",    "ariaLabel",        "ariaLabelledBy",   "ariaLevel",
    "ariaLive",             "ariaModal",           "ariaMultiLine",    "ariaMultiSelectable",
    "ariaOrientation",      "ariaOwns",            "ariaPlaceholder",  "ariaPosInSet",     "ariaPressed",
    "ariaReadOnly",         "ariaRelevant",        "ariaRequired",     "ariaRoleDescription",
    "ariaRowCount",         "ariaRowIndex",        "ariaRowSpan",      "ariaSelected",     "ariaSetSize",
    "ariaSort",             "ariaValueMax",        "ariaValueMin",     "ariaValueNow",     "ariaValueText",
};
// Adding or removing a name above means changing this number too.
static_assert(std::size(kAria) == 48);

bool is_data_property(std::string_view name) {
  // The length test makes sure that name[4] exists for the caller; "data" alone is not a data
  // property.
  if (name.size() < 5 || name.substr(0, 4) != "data") return false;
  return std::all_of(name.begin() + 4, name.end(),
                     [](char c) { return is_alnum(c) || c == '-' || c == '.' || c == ':'; });
}

}  // namespace

std::string_view attribute_name_for_property(Arena& arena, std::string_view name) {
  if (is_data_property(name)) {
    std::string out = "data";
    char first = name[4];
    // The first character is handled apart so that exactly one hyphen follows "data": both dataFoo
    // and data-foo give data-foo.
    if (first != '-') out += '-';
    out += lower(first);
    for (char c : name.substr(5)) {
      if (is_upper(c)) {
        out += '-';
        out += lower(c);
      } else {
        out += c;
      }
    }
    // A name already in its final form needs no copy. Otherwise the text must go to the arena,
    // since `out` dies with this call.
    return out == name ? name : arena.copy(out);
  }
  // Every renamed name starts with one of these letters, every ARIA name with "aria".
  if (!name.empty() && std::string_view("cistx").find(name[0]) != std::string_view::npos) {
    for (const auto& [from, to] : kRenamed) {
      // The result views a string literal, which outlives any arena.
      if (name == from) return to;
    }
  }
  if (name.starts_with("aria") && std::find(std::begin(kAria), std::end(kAria), name) != std::end(kAria)) {
    // The only hyphen is the one after "aria": ariaValueNow gives aria-valuenow. An ARIA name
    // missing from the list is left as it is.
    std::string out = "aria-";
    for (char c : name.substr(4)) out += lower(c);
    return arena.copy(out);
  }
  return name;
}

}  // namespace vellum::esforge_utils
