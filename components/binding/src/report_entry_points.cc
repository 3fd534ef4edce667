#include "report_entry_points.h"

#include "calls.h"
#include "compiler/report.h"
#include "report_object.h"

namespace vellum::binding {
namespace {

struct ReportJob {
  using Outcome = PreparedReport;
  static constexpr char kResourceName[] = "vellum_mdx_compile_report";

  // The result's texts are converted here, as for `compile`.
  static Outcome run(const CompileOptions& options, bool on_pool) {
    return prepare_compile_report(
        vellum::compile_report(options.document(), options.filepath, options.development, options.root), !on_pool);
  }

  // Invalid frontmatter is a problem of the report like any other, not an error.
  static napi_value write(napi_env env, Outcome&& report, bool on_pool, BindingError* error) {
    return write_compile_report(env, std::move(report), on_pool, error);
  }
};

}  // namespace

napi_value compile_report_sync(napi_env env, napi_callback_info info) { return call_sync<ReportJob>(env, info); }
napi_value compile_report(napi_env env, napi_callback_info info) { return call_async<ReportJob>(env, info); }

}  // namespace vellum::binding
