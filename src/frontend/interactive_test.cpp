#include "frontend/interactive.h"

#include <gtest/gtest.h>

#include <tuple>

namespace lf {
namespace {

// The formats asked for reach the file table; the names stay the PC's and
// each line reaches its file as it is saved, whatever the arguments say.
TEST(InteractiveFileTableTest, TakesTheFormatsOnly) {
  CommandLine line;
  line.format = {LineEnds::Unix, Encoding::Utf8, LineEnds::Pc};
  line.dosNames = false;
  const FileTableSettings settings = interactiveFileTableSettings(line);
  EXPECT_EQ(std::tuple(settings.buffering, settings.names),
            std::tuple(OutputBuffering::PerLine, NameRules::Pc));
  EXPECT_EQ(std::tuple(settings.format.lineEnds, settings.format.encoding,
                       settings.format.outputLineEnds),
            std::tuple(line.format.lineEnds, line.format.encoding,
                       line.format.outputLineEnds));
}

}  // namespace
}  // namespace lf
