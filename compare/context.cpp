// The run context of `floatbench compare`: every command's, and the priority and the options.
#include "compare/context.h"

#include "measure/process.h"

namespace floatbench::compare {

void GatherContext(const BuildInfo& build, const RunOptions& options, CompareContext& context) {
  GatherRunContext(build, context);
  context.raisedPriority = RaisedPriorityGranted();
  context.options = options;
}

}  // namespace floatbench::compare
