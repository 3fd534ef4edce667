#include "ecmascript/json.h"
#include "ecmascript/parser.h"
#include "ecmascript/printer.h"
#include "ecmascript/walk.h"
#include "targets.h"

namespace vellum::fuzz {
namespace {

// The tree without its places, which printing does not keep.
std::string shape(ecmascript::Node* tree) {
  ecmascript::for_each_node(tree, [](ecmascript::Node* node) { node->span = ecmascript::Span{}; });
  return ecmascript::to_estree_json(*tree);
}

}  // namespace

std::optional<std::string> ecmascript_input(std::string_view input) {
  if (input.empty()) return std::nullopt;
  ecmascript::ParseOptions options;
  switch (input[0] & 3) {
    case 0: options.goal = ecmascript::Goal::Script; break;
    case 2: options.goal = ecmascript::Goal::Expression; break;
    default: options.goal = ecmascript::Goal::Module; break;
  }
  options.jsx = !(input[0] & 4);
  std::string_view source = input.substr(1);

  Arena arena;
  ecmascript::ParseResult first = ecmascript::parse(source, options, arena);
  if (!first.ok) return std::nullopt;
  // With the expression goal the parse stops where the expression ends; only
  // the expression is printed and compared.
  Result<std::string> printed = ecmascript::print_checked(*first.node);
  if (!printed.ok()) return std::nullopt;  // nested too deep to print: reported, not a fault

  ecmascript::ParseResult second = ecmascript::parse(printed.value(), options, arena);
  if (!second.ok) {
    return "the printed text does not parse (" + second.error.message + " at " + std::to_string(second.error.offset) +
           "):\n" + printed.value();
  }
  std::string before = shape(first.node);
  std::string after = shape(second.node);
  if (before != after) {
    return "the printed text parses to another tree:\n" + printed.value() + "\n--- before\n" + before +
           "\n--- after\n" + after;
  }
  return std::nullopt;
}

}  // namespace vellum::fuzz
