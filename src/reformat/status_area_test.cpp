/*
 * Runs both status helpers on a fake console and reads back its cells, cursor and played tones.
 */
#include "reformat/status_area.h"

#include <gtest/gtest.h>

#include "support/fake_console.h"

namespace lf {
namespace {

TEST(StatusAreaTest, ClearStatusRowsBlanksColumnsOneTo39OfRows19To21) {
  FakeConsole fake;
  fake.screen.setScreenWidth(40);
  // Rows 18 and 22 are filled too, as neighbours that the clearing must leave alone.
  for (int row = 18; row <= 22; ++row) {
    fake.screen.moveTo(row, 1);
    fake.screen.printText(std::string(39, 'x'));
  }
  // Column 40 must keep its "y", which shows that the blanks end at 39.
  fake.screen.moveTo(21, 40);
  fake.screen.printText("y");
  fake.screen.setColours(15, 1, 1);

  clearStatusRows(&fake.console);

  for (int row = 19; row <= 21; ++row) {
    EXPECT_EQ(fake.textAt(row, 1, 39), std::string(39, ' ')) << row;
    EXPECT_EQ(fake.screen.cell(row, 1).background, 1) << row;
    EXPECT_EQ(fake.screen.cell(row, 39).foreground, 15) << row;
  }
  EXPECT_EQ(fake.textAt(21, 40, 1), "y");
  EXPECT_EQ(fake.textAt(18, 1, 39), std::string(39, 'x'));
  EXPECT_EQ(fake.textAt(22, 1, 39), std::string(39, 'x'));
  // The last print, on row 21, ends its line.
  EXPECT_EQ(fake.screen.row(), 22);
  EXPECT_EQ(fake.screen.column(), 1);
}

TEST(StatusAreaTest, AlertBeepQueuesTheThreeTones) {
  FakeConsole fake;
  alertBeep(&fake.console);
  EXPECT_EQ(fake.tones.played,
            (std::vector<PlayedTone>{{1000, 1}, {1500, 2}, {1500, 1}}));
}

}  // namespace
}  // namespace lf
