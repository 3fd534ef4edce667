/*
 * Builds the tooling report in two stages. prepare_compile_report runs where the compilation ran
 * and readies the result's texts; write_compile_report then consumes the prepared report and makes
 * the JavaScript object from it. Single objects are set property by property, while the link and
 * string arrays are filled through a BatchedCall. A Node-API failure comes back as null with
 * *error set, and set_property refuses a null value, so a failed creation stops the nested calls
 * and its error reaches the caller.
 */
#include "report_object.h"

#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "batched_call.h"
#include "js_values.h"
#include "result_object.h"

namespace vellum::binding {
namespace {

const char* source_name(ProblemSource source) {
  switch (source) {
    case ProblemSource::Parse: return "parse";
    case ProblemSource::Expression: return "expression";
    case ProblemSource::Document: return "document";
    case ProblemSource::Frontmatter: return "frontmatter";
    case ProblemSource::Link: return "link";
  }
  return "parse";
}

napi_value make_text(napi_env env, const char* text, BindingError* error) { return make_string(env, text, error); }

// { line, column, offset }, or null.
napi_value make_point(napi_env env, const std::optional<Point>& point, BindingError* error) {
  if (!point) return make_null(env, error);
  napi_value object = make_object(env, error);
  if (object == nullptr) return nullptr;
  if (!set_property(env, object, "line", make_uint32(env, point->line, error), error)) return nullptr;
  if (!set_property(env, object, "column", make_uint32(env, point->column, error), error)) return nullptr;
  if (!set_property(env, object, "offset", make_uint32(env, point->offset, error), error)) return nullptr;
  return object;
}

napi_value make_problem(napi_env env, ReportedProblem&& problem, BindingError* error) {
  napi_value object = make_object(env, error);
  if (object == nullptr) return nullptr;
  const char* severity = problem.source == ProblemSource::Link ? "warning" : "error";
  if (!set_property(env, object, "severity", make_text(env, severity, error), error)) return nullptr;
  if (!set_property(env, object, "source", make_text(env, source_name(problem.source), error), error)) return nullptr;
  if (!set_property(env, object, "message", make_string(env, std::move(problem.message), error), error)) return nullptr;
  if (!set_property(env, object, "start", make_point(env, problem.start, error), error)) return nullptr;
  if (!set_property(env, object, "end", make_point(env, problem.end, error), error)) return nullptr;
  // On problems from other sources the url property is absent, not null, unlike a missing start or
  // end.
  if (problem.source == ProblemSource::Link) {
    if (!set_property(env, object, "url", make_string(env, std::move(problem.url), error), error)) return nullptr;
  }
  return object;
}

// A Uint32Array holding the numbers.
napi_value make_uint32_array(napi_env env, const std::vector<std::uint32_t>& numbers, BindingError* error) {
  void* data = nullptr;
  napi_value buffer = nullptr;
  napi_value array = nullptr;
  napi_status status = napi_create_arraybuffer(env, numbers.size() * sizeof(std::uint32_t), &data, &buffer);
  if (status == napi_ok) {
    // An empty vector may have a null data(), which memcpy must not be given even for zero bytes.
    if (!numbers.empty()) std::memcpy(data, numbers.data(), numbers.size() * sizeof(std::uint32_t));
    status = napi_create_typedarray(env, napi_uint32_array, numbers.size(), buffer, 0, &array);
  }
  if (status != napi_ok) {
    *error = {status, "Failed to create napi Uint32Array"};
    return nullptr;
  }
  return array;
}

// { url, start, end, written } for each link of the result, with its element's place.
napi_value make_links(napi_env env, std::span<const JsString> urls,
                      const std::vector<std::optional<Position>>& positions,
                      const std::vector<std::string>& written, BindingError* error) {
  napi_value array = make_array_with_length(env, urls.size(), error);
  // Null passes the failure on; with no links the empty array is already complete and no script is
  // run.
  if (array == nullptr || urls.empty()) return array;
  // Seven numbers a link: a flag, then line, column and offset of the start and of the end. Link 2
  // takes slots 14 to 20. A link with no position, or past the end of positions, keeps its zeros,
  // and the flag tells that apart from a real place.
  std::vector<std::uint32_t> places(urls.size() * 7, 0);
  for (std::size_t i = 0; i < urls.size() && i < positions.size(); ++i) {
    if (!positions[i]) continue;
    const Position& p = *positions[i];
    std::uint32_t* at = &places[i * 7];
    at[0] = 1;
    at[1] = p.start.line, at[2] = p.start.column, at[3] = p.start.offset;
    at[4] = p.end.line, at[5] = p.end.column, at[6] = p.end.offset;
  }
  napi_value places_array = make_uint32_array(env, places, error);
  if (places_array == nullptr) return nullptr;
  BatchedCall call(env, BatchScript::kLinks, 3, error);
  call.set_leading(2, places_array);
  for (std::size_t i = 0; i < urls.size(); ++i) {
    // The 2 matches the two values added below, url and written; make_strings adds one and passes
    // 1.
    if (!call.begin_element(2, array, i)) return nullptr;
    napi_value url = make_string(env, urls[i], error);
    call.add(url);
    // Without a written form the url's own handle is used again, so no second string is made: with
    // 3 urls and 2 written texts, link 2 has the same value for both.
    call.add(i < written.size() ? make_string(env, std::string(written[i]), error) : url);
  }
  // The value of call() serves here just as a sign of success; what is returned is the array given
  // to begin_element.
  return call.call() == nullptr ? nullptr : array;
}

napi_value make_strings(napi_env env, std::vector<std::string>&& texts, BindingError* error) {
  napi_value array = make_array_with_length(env, texts.size(), error);
  if (array == nullptr || texts.empty()) return array;
  BatchedCall call(env, BatchScript::kStrings, 2, error);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (!call.begin_element(1, array, i)) return nullptr;
    call.add(make_string(env, std::move(texts[i]), error));
  }
  return call.call() == nullptr ? nullptr : array;
}

}  // namespace

PreparedReport prepare_compile_report(CompileReport&& report, bool in_place) {
  PreparedReport prepared;
  if (report.result) prepared.result = prepare_compile_result(std::move(*report.result), in_place);
  // A moved-from optional still holds a value, so it is emptied here: the result now lives in
  // prepared.result alone.
  report.result.reset();
  prepared.report = std::move(report);
  return prepared;
}

napi_value write_compile_report(napi_env env, PreparedReport&& prepared, bool on_pool, BindingError* error) {
  CompileReport& report = prepared.report;
  // The span looks into prepared.result, so the links are made before the result is handed to
  // write_compile_result. With no result it is empty: links becomes an empty array and result
  // null, whatever link_positions holds.
  std::span<const JsString> urls = prepared.result ? prepared.result->links : std::span<const JsString>();
  napi_value links = make_links(env, urls, report.link_positions, report.link_written, error);
  if (links == nullptr) return nullptr;
  napi_value result =
      prepared.result ? write_compile_result(env, *prepared.result, on_pool, error) : make_null(env, error);
  if (result == nullptr) return nullptr;

  napi_value object = make_object(env, error);
  if (object == nullptr) return nullptr;
  auto problem = [&](ReportedProblem&& p) { return make_problem(env, std::move(p), error); };
  if (!set_property(env, object, "result", result, error)) return nullptr;
  if (!set_property(env, object, "problems", make_array(env, std::move(report.problems), problem, error), error))
    return nullptr;
  if (!set_property(env, object, "links", links, error)) return nullptr;
  if (!set_property(env, object, "headingIds", make_strings(env, std::move(report.heading_ids), error), error))
    return nullptr;
  if (!set_property(env, object, "exportedNames", make_strings(env, std::move(report.exported_names), error), error))
    return nullptr;
  if (!set_property(env, object, "ids", make_strings(env, std::move(report.element_ids), error), error))
    return nullptr;
  // The numbers are copied in one block, where the string lists above need a JavaScript value for
  // each entry.
  if (!set_property(env, object, "codePlaces", make_uint32_array(env, report.code_places, error), error))
    return nullptr;
  return object;
}

}  // namespace vellum::binding
