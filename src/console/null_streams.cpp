/*
 * Reads yield no bytes from the start and the opening size is a known 0, not an empty optional,
 * while writes are dropped, so close has nothing to flush or release.
 */
#include "console/null_streams.h"

namespace lf {
namespace {

class NullInput : public ByteInput {
 public:
  size_t read(char*, size_t) override { return 0; }
  std::optional<uint64_t> sizeAtOpening() const override { return 0; }
  void close() override {}
};

class NullOutput : public ByteOutput {
 public:
  void write(std::string_view) override {}
  void close() override {}
};

}  // namespace

std::unique_ptr<ByteInput> openNullInput() {
  return std::make_unique<NullInput>();
}

std::unique_ptr<ByteOutput> openNullOutput() {
  return std::make_unique<NullOutput>();
}

}  // namespace lf
