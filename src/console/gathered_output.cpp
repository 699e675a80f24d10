#include "console/gathered_output.h"

#include <utility>

#include "console/run_failure.h"

namespace lf {

GatheredOutput::GatheredOutput(std::unique_ptr<ByteOutput> inner,
                               size_t capacity)
    : inner_(std::move(inner)),
      capacity_(capacity),
      held_(new char[capacity]) {}

void GatheredOutput::write(std::string_view bytes) { write(bytes, {}); }

void GatheredOutput::write(std::string_view text, std::string_view end) {
  if (append(text, end)) return;
  handOver();
  if (!append(text, end)) inner_->write(text, end);
}

void GatheredOutput::flush() {
  handOver();
  inner_->flush();
}

void GatheredOutput::handOver() {
  if (used_ == 0) return;
  const size_t size = used_;
  // A failed hand-over drops what was held all the same.
  used_ = 0;
  inner_->writeBuffer(&held_, size, capacity_);
}

void GatheredOutput::close() {
  try {
    flush();
  } catch (...) {
    try {
      inner_->close();
    } catch (const RunFailure&) {
      // The failure of the flush is the one worth reporting.
    }
    throw;
  }
  inner_->close();
}

}  // namespace lf
