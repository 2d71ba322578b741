// The list controls and the settings layer on their own.
#include "file_controls.h"
#include "settings.h"
#include "table_list.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A failed ASSERT here leaves only this helper, not the calling test, which goes on without the
// file. The file is closed, and its bytes flushed, when f goes out of scope.
void Touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Three items whose order is neither alphabetical nor by id, with id 7 used twice, so that a
// mix-up of row, id and text shows. The list is sized and shown because the clicks need real item
// rectangles, and at 120 pixels high it leaves empty space under the third item.
struct ListFixture {
    TVListBox list;
    ListFixture()
    {
        list.resize(200, 120);
        list.AddItem(QStringLiteral("zeta"), 7);
        list.AddItem(QStringLiteral("alfa"), 3);
        list.AddItem(QStringLiteral("beta"), 7);
        list.show();
    }
    // The click goes to the viewport, which is where an item view receives mouse events and what
    // visualItemRect's coordinates refer to.
    void ClickRow(int row)
    {
        const QRect r = list.visualItemRect(list.item(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, r.center());
    }
};

} // namespace

TEST(TVListBox, KeepsTheOrderOfAddingAndCarriesIds)
{
    ListFixture f;
    EXPECT_EQ(f.list.item(0)->text(), QStringLiteral("zeta"));
    EXPECT_EQ(f.list.ItemId(1), 3);
    // Adding items selects none of them.
    EXPECT_EQ(f.list.SelectedId(), -1);
}

TEST(TVListBox, SelectById)
{
    struct Case {
        int start; // selected row before, -1 for none
        int id;
        int expectedRow;
    };
    const Case cases[] = {
        {-1, 3, 1},              // the item carrying 3
        {-1, 7, 0},              // the first of two items carrying 7
        {1, 99, 1},              // nobody carries 99: the selection stays
        {-1, 99, -1}, {2, 0, 0}, // 0 and negative ids select the first item
        {2, -5, 0},
    };
    for (const Case& c : cases) {
        ListFixture f;
        // A start of -1 is out of range and does nothing, which leaves the new list without a
        // selection. That is why each case builds its own fixture.
        f.list.SelectIndex(c.start);
        f.list.SelectById(c.id);
        EXPECT_EQ(f.list.SelectedIndex(), c.expectedRow) << "start " << c.start << " id " << c.id;
    }
}

// Follows the recorded index through clicks and program selections. It goes from -1 to 1 with the
// first click and to 0 with the click on row 0, and these two steps are the only changes counted.
TEST(TVListBox, OnChangeFiresOnlyWhenAClickChangesTheRecordedIndex)
{
    ListFixture f;
    QSignalSpy changes(&f.list, &TVListBox::OnChange);
    QSignalSpy clicks(&f.list, &TVListBox::Click);

    f.list.SelectById(3); // by program: nothing fires
    EXPECT_EQ(changes.count(), 0);

    f.ClickRow(1); // recorded index was -1
    EXPECT_EQ(changes.count(), 1);
    f.ClickRow(1); // same index: the click comes, the change does not
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(clicks.count(), 2);
    // This press reaches the list but hits no item, so even Click stays silent.
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, QPoint(5, 110)); // below the items
    EXPECT_EQ(clicks.count(), 2);

    f.list.SelectIndex(2); // by program, not recorded
    f.ClickRow(1);         // back on the recorded index: no change
    EXPECT_EQ(changes.count(), 1);

    // The recorded index goes from 1 to 0, which gives the second change.
    f.ClickRow(0);
    ASSERT_EQ(changes.count(), 2);
    // The signal's argument is the list that sent it, so one slot can serve several lists.
    EXPECT_EQ(changes.last().at(0).value<TVListBox*>(), &f.list);

    f.list.clear(); // clearing records nothing
    f.list.AddItem(QStringLiteral("one"), 1);
    f.ClickRow(0); // index 0 again: still the recorded one
    EXPECT_EQ(changes.count(), 2);
}

// Tries three ways to lose the selection: Ctrl+click on the selected item, Ctrl+Space on it, and a
// click under the items. The first two would deselect or toggle, the last would clear; row 1 must
// survive each.
TEST(TVListBox, TheUserCannotTakeTheSelectionAway)
{
    ListFixture f;
    f.list.setFocus();
    f.ClickRow(1);
    const QRect r = f.list.visualItemRect(f.list.item(1));
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, Qt::ControlModifier, r.center());
    EXPECT_EQ(f.list.SelectedIndex(), 1);
    QTest::keyClick(f.list.viewport(), Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(f.list.SelectedIndex(), 1);
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, QPoint(5, 110)); // below the items
    EXPECT_EQ(f.list.SelectedIndex(), 1);
}

// The click on row 0 moves the recorded index from -1 to 0 and the Down key moves it to 1, so two
// changes are expected in all.
TEST(TVListBox, KeyboardMovesCountAsClicks)
{
    ListFixture f;
    QSignalSpy changes(&f.list, &TVListBox::OnChange);
    f.list.setFocus();
    f.ClickRow(0);
    QTest::keyClick(f.list.viewport(), Qt::Key_Down);
    EXPECT_EQ(f.list.SelectedIndex(), 1);
    EXPECT_EQ(changes.count(), 2);
}

TEST(TFileListBox, ListsMatchingVisibleFilesInNameOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each name tests one rule of the filter: upper case still matches, .htm is not .html, a
    // hidden file stays out, and README has no dot at all.
    for (const char* name : {"b.html", "A.HTML", "c.htm", ".hidden.html", "d.txt", "README"})
        Touch(dir.filePath(QString::fromLatin1(name)));
    // A directory whose name fits the mask must not be listed as a file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.html")));

    TFileListBox list;
    QLineEdit edit;
    list.SetFileEdit(&edit);
    list.SetMask(QStringLiteral("*.html"));
    list.SetDirectory(dir.path());
    QStringList shown;
    for (int r = 0; r < list.count(); ++r)
        shown << list.item(r)->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("A.HTML"), QStringLiteral("b.html")}));
    // The attached edit field follows the mask, here and after the next change.
    EXPECT_EQ(edit.text(), QStringLiteral("*.html"));

    list.SetMask(QStringLiteral("*.*"));
    // Five of the six files: *.* also takes README, which has no dot, but still not the hidden
    // file or the directory.
    EXPECT_EQ(list.count(), 5);
    EXPECT_EQ(edit.text(), QStringLiteral("*.*"));

    // Rows 1 and 3 of A.HTML, b.html, c.htm, d.txt, README. The order ignores case, otherwise
    // A.HTML and README would stand together.
    list.item(1)->setSelected(true);
    list.item(3)->setSelected(true);
    EXPECT_EQ(list.SelectedNames(),
              (QStringList{QStringLiteral("b.html"), QStringLiteral("d.txt")}));
}

// A missing path and a plain file are both refused, and a refusal must leave the current directory
// as it was.
TEST(TDirectoryListBox, RefusesWhatIsNotADirectoryAndEntersSubdirectories)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("inner"));
    QDir(dir.path()).mkdir(QStringLiteral(".secret"));
    Touch(dir.filePath(QStringLiteral("file")));

    TDirectoryListBox list;
    QSignalSpy changes(&list, &TDirectoryListBox::Change);
    ASSERT_TRUE(list.SetDirectory(dir.path()));
    EXPECT_EQ(list.Directory(), QDir(dir.path()).absolutePath());
    EXPECT_FALSE(list.SetDirectory(dir.filePath(QStringLiteral("missing"))));
    EXPECT_FALSE(list.SetDirectory(dir.filePath(QStringLiteral("file"))));
    EXPECT_EQ(list.Directory(), QDir(dir.path()).absolutePath());
    // Only the first, accepted call emitted Change; the two refused ones did not.
    EXPECT_EQ(changes.count(), 1);

    // The last item is the only sub-directory shown; activating it enters it.
    QListWidgetItem* inner = list.item(list.count() - 1);
    // The text is trimmed so that any indentation in the item does not matter. The hidden
    // directory must not appear after this one.
    EXPECT_EQ(inner->text().trimmed(), QStringLiteral("inner"));
    // Emits the view's own signal in place of a real activation, which tests the list's reaction
    // without depending on how the platform activates items.
    emit list.itemActivated(inner);
    EXPECT_EQ(list.Directory(), dir.filePath(QStringLiteral("inner")));
    // The chain now ends with the parent and the new current directory.
    EXPECT_EQ(list.item(list.count() - 1)->text().trimmed(), QStringLiteral("inner"));
}

// Covers each way a value can be unusable: Top holds letters and gives 100, Filter is empty and
// gives 2, and Warnings is missing and gives true. Left and Backup are readable and win over their
// defaults.
TEST(TRegistry, ValuesAreTextAndBadOnesReadAsDefaults)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("v.ini"));
    {
        // The block closes the file, so its bytes are on disk before the settings are opened from
        // it.
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Main]\nTop=abc\nLeft=250\nBackup=1\nFilter=\n");
    }
    {
        // The settings live only in this block. Their end writes the new values out, and reading
        // the file before that could miss them.
        auto settings = TRegistry::Open(ini);
        TRegistry reg(*settings);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("Main"), QStringLiteral("Top"), 100), 100);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("Main"), QStringLiteral("Left"), 100), 250);
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("Main"), QStringLiteral("Filter"), 2), 2);
        EXPECT_TRUE(reg.ReadBool(QStringLiteral("Main"), QStringLiteral("Backup"), false));
        EXPECT_TRUE(reg.ReadBool(QStringLiteral("Main"), QStringLiteral("Warnings"), true));
        reg.WriteBool(QStringLiteral("Main"), QStringLiteral("Agreement"), true);
        reg.WriteInteger(QStringLiteral("Tables_Form"), QStringLiteral("Top"), -20);
    }
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    // A true value is stored as 1, the same form in which Backup was read above.
    EXPECT_TRUE(text.contains("Agreement=1")) << text.toStdString();
    // A negative number keeps its sign, and the new section starts with the key just written.
    EXPECT_TRUE(text.contains("[Tables_Form]\nTop=-20")) << text.toStdString();
}
