// The chooser of "From Archive...": its filter, its choice, and the window's menu item that opens
// a skin through it.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "ui/archive_member_dialog.h"

namespace {

// The tests build a new dialog for each case, drive it through its filter, its list or accept and
// reject, then read back shown() and chosen(). The order and sizes here matter, since rows are
// addressed by position and sizes compared as text.
const std::vector<tessaly::ArchiveListing> kMembers = {
    {"players/male/grunt.pcx", 53872}, {"players/male/grunt_i.pcx", 1100}, {"players/female/athena.pcx", 60000}};

TEST(ArchiveMemberDialog, TheFilterKeepsTheMembersThatHoldItsTextAndEnterChoosesTheFirstShown) {
  ArchiveMemberDialog dialog("/games/baseq2/pak0.pak", kMembers);
  EXPECT_EQ(dialog.shown(), (QStringList{"players/male/grunt.pcx", "players/male/grunt_i.pcx", "players/female/athena.pcx"}));
  auto *filter = dialog.findChild<QLineEdit *>(QStringLiteral("ArchiveFilter"));
  ASSERT_NE(filter, nullptr);
  // "male" is also part of "female", so typing MALE would keep all three members; FEMALE leaves
  // one.
  QTest::keyClicks(filter, QStringLiteral("FEMALE"));
  EXPECT_EQ(dialog.shown(), QStringList{"players/female/athena.pcx"}) << "letter case is ignored";
  // No row has been clicked, so the choice has to come from what the filter left.
  QTest::keyClick(filter, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.chosen(), std::optional<std::string>("players/female/athena.pcx"));
}

TEST(ArchiveMemberDialog, AFilterThatLeavesNothingChoosesNothingAndCancelChoosesNothing) {
  ArchiveMemberDialog none("/a.pak", kMembers);
  QTest::keyClicks(none.findChild<QLineEdit *>(QStringLiteral("ArchiveFilter")), QStringLiteral("sound"));
  EXPECT_TRUE(none.shown().isEmpty());
  // Accepting with an empty list must give nullopt, not a member that was listed before the
  // filter.
  none.accept();
  EXPECT_EQ(none.chosen(), std::nullopt);

  ArchiveMemberDialog left("/a.pak", kMembers);
  // All three members are still listed here, so only the cancel explains the missing choice.
  left.reject();
  EXPECT_EQ(left.chosen(), std::nullopt);
}

TEST(ArchiveMemberDialog, ADoubleClickChoosesThatMemberAndSizesAreShown) {
  ArchiveMemberDialog dialog("/a.pak", kMembers);
  auto *list = dialog.findChild<QTreeWidget *>(QStringLiteral("ArchiveMemberList"));
  ASSERT_NE(list, nullptr);
  QTreeWidgetItem *second = list->topLevelItem(1);
  EXPECT_EQ(second->text(1), QStringLiteral("1,100"));
  EXPECT_EQ(list->topLevelItem(0)->text(1), QStringLiteral("53,872"));
  list->setCurrentItem(second);
  // Emitting the signal sends no mouse event and so does not move the current row; the line above
  // does that.
  emit list->itemDoubleClicked(second, 0);
  EXPECT_EQ(dialog.chosen(), std::optional<std::string>("players/male/grunt_i.pcx"));
}

} // namespace
