#pragma once

#include <memory>

#include "console/byte_stream.h"

namespace lf {

/// "NULL:": reads nothing, swallows every write.
std::unique_ptr<ByteInput> openNullInput();
std::unique_ptr<ByteOutput> openNullOutput();

}  // namespace lf
