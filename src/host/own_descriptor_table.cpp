#include "host/own_descriptor_table.h"

#include <sched.h>

namespace lf {

void ownDescriptorTable() {
  // Linux copies a shared table and leaves an unshared one as it is.
  unshare(CLONE_FILES);
}

}  // namespace lf
