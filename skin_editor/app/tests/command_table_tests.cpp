// The one command table: every item has at most one row, so the window binds each item once (an
// item bound twice would run its command twice, and a toggle would cancel itself out).
#include <gtest/gtest.h>

#include <map>
#include <string_view>

#include "app/commands.h"

namespace tessaly {
namespace {

TEST(CommandTable, EveryItemHasOneRow) {
  std::map<std::string_view, int> rows;
  for (const CommandRow& row : AllCommands()) {
    EXPECT_NE(row.Run, nullptr) << row.Item;
    ++rows[row.Item];
  }
  for (const auto& [item, count] : rows) EXPECT_EQ(count, 1) << item;
}

}  // namespace
}  // namespace tessaly
