// The run context of `floatbench compare`: every command's, and the priority and the options.
#include "compare/context.h"

#include "measure/process.h"

namespace floatbench::compare {

CompareContext Context;

void GatherContext(const BuildInfo& build, const RunOptions& options) {
  GatherRunContext(build, Context);
  Context.raisedPriority = RaisedPriorityGranted();
  Context.options = options;
}

}  // namespace floatbench::compare
