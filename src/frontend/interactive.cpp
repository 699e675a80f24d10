// Temporary: replaced by the driver.
#include "frontend/interactive.h"

#include "frontend/batch_command.h"

namespace lf {

bool parseInteractiveOptions(const std::vector<std::string>& args,
                             InteractiveOptions*, std::string*) {
  return args.empty();
}

int runInteractive(const InteractiveOptions&) { return runBatchCommand({}); }

}  // namespace lf
