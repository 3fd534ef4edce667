#include "entry_points.h"

#include "calls.h"
#include "compiler/compile.h"
#include "result_object.h"
#include "utils/arena.h"

namespace vellum::binding {
namespace {

struct CompileJob {
  using Outcome = Result<JsCompileResult>;
  static constexpr char kResourceName[] = "vellum_mdx_compile";

  // The texts are converted here too, so that `compile` leaves the JavaScript
  // thread only the copies; compileSync's are read in place where they can be.
  // The compilation's memory (made with the options for a long document,
  // whose copy the arenas then reuse) outlives it here, for the result's
  // block to take the pages it and the document wrote; what is left of it
  // goes here too.
  static Outcome run(const CompileOptions& options, bool on_pool) {
    ArenaBlocks own;
    ArenaBlocks& memory = options.memory ? *options.memory : own;
    Result<CompileResult> result =
        compile_document(options.document(), options.filepath, options.development, options.root, memory);
    lend_document(options);
    if (!result.ok()) {
      memory.release_unused();
      return result.take_error();
    }
    Outcome prepared = prepare_compile_result(std::move(result.value()), !on_pool, &memory);
    memory.release_unused();
    return prepared;
  }

  static napi_value write(napi_env env, Outcome&& outcome, bool on_pool, BindingError* error) {
    if (!outcome.ok()) {
      // The one document problem that fails a call: invalid YAML frontmatter.
      *error = {napi_generic_failure, outcome.error().message};
      return nullptr;
    }
    return write_compile_result(env, std::move(outcome.value()), on_pool, error);
  }
};

}  // namespace

napi_value compile_sync(napi_env env, napi_callback_info info) { return call_sync<CompileJob>(env, info); }
napi_value compile(napi_env env, napi_callback_info info) { return call_async<CompileJob>(env, info); }

}  // namespace vellum::binding
