// The main window on the offscreen platform: settings, enabling, keys, deletion, conversions,
// drops and the table editor's return.
#include "fixture.h"

#include "file_controls.h"
#include "main_window.h"
#include "pictures.h"
#include "store_lock_wait.h"
#include "table_editor.h"
#include "table_list.h"

#include <QAction>
#include <QCheckBox>
#include <QDropEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace {

// The tables that come with the program, listed after the stored ones.
constexpr int kBuiltinTables = 2;

// Each test starts with two stored tables, ids 1 and 2, at rows 0 and 1 of the window's list, with
// the built-in tables after them. SetUp only writes the store; the window reads it in Open, so a
// test that needs other tables must rewrite the store before it calls Open.
class MainWinTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        verbena::T_Konv set;
        // AddNew numbers the tables from 1 in the order they are added, which is what lets
        // FindById find each one again and lets the tests below select them by id.
        set.AddNew("Litery"); // id 1: a -> b
        set.FindById(1)->AddPair("a", "b");
        set.AddNew("Polskie"); // id 2: ą (Windows-1250) -> ą (ISO-8859-2)
        set.FindById(2)->AddPair("\xB9", "\xB1");
        box.WriteStore(set);
    }

    // Drops files as a file manager does: the events reach the window's native window at a point
    // of the window (at, in the window's coordinates), and Qt hands them to the control there
    // that takes drops. File managers offer the paths as plain text too.
    void Drop(TMainWin& win, const QStringList& paths, QPoint at)
    {
        // The three events below keep only a pointer to this object, so it has to outlive them
        // all.
        QMimeData mime;
        QList<QUrl> urls;
        for (const QString& p : paths)
            urls << QUrl::fromLocalFile(p);
        mime.setUrls(urls);
        mime.setText(paths.join(QLatin1Char('\n')));
        // A widget has a window handle only once its native window exists, so the window must have
        // been shown first, as Open does. A failed ASSERT here leaves only this helper; the test
        // that called it goes on.
        QWindow* window = win.windowHandle();
        ASSERT_NE(window, nullptr);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &enter);
        ASSERT_TRUE(enter.isAccepted());
        // As the platform does, the move right after the enter starts with the enter's answer.
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(enter.dropAction());
        move.setAccepted(true);
        QApplication::sendEvent(window, &move);
        ASSERT_TRUE(move.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(window, &drop);
    }

    // Files holding "a" in work/tree (names relative to it, sub-directories made as needed).
    void MakeTree(std::initializer_list<const char*> names)
    {
        // Can be called again in the middle of a test: mkpath accepts folders that are already
        // there, and opening a file for writing empties it first, so an existing file goes back to
        // "a".
        for (const char* name : names) {
            const QString path = box.Work(QStringLiteral("tree/") + QString::fromUtf8(name));
            QDir().mkpath(QFileInfo(path).path());
            Sandbox::WriteFile(path, "a");
        }
    }

    // The sub-directories page, ready to run over dir with pattern.
    static void OnTreePage(TMainWin& win, const QString& dir, const QString& pattern)
    {
        // dir must exist. If it can't be set, the ASSERT leaves this helper before the page and
        // the pattern change, and the caller would then run with the old ones.
        ASSERT_TRUE(win.DirectoryList->SetDirectory(dir));
        win.Notes->setCurrentWidget(win.InCatalog);
        win.Wzorzec->setText(pattern);
    }

};

} // namespace

// The sandbox's settings file is new, so each value checked here is a default. Both directory
// lists start in work because the sandbox made it the current directory.
TEST_F(MainWinTest, FirstStartUsesTheDefaults)
{
    Sandbox::WriteFile(box.Work(QStringLiteral("a.html")), "x");
    // Only there to be filtered out: under "*.html" the list must hold one file, not two.
    Sandbox::WriteFile(box.Work(QStringLiteral("b.txt")), "x");
    auto win = Open();
    EXPECT_EQ(win->windowTitle(), QStringLiteral("Verbena"));
    EXPECT_EQ(win->geometry().topLeft(), QPoint(100, 100));
    EXPECT_FALSE(win->IsBAK->isChecked());
    EXPECT_TRUE(win->MWarn->isChecked());
    EXPECT_FALSE(win->MZgoda->isChecked());
    EXPECT_TRUE(win->ADDIso->isChecked());
    // The index is the row in the list and the id is the table's number in the store, so the first
    // row, 0, holds id 1.
    EXPECT_EQ(win->KonList->SelectedIndex(), 0);
    EXPECT_EQ(win->KonList->SelectedId(), 1);
    EXPECT_EQ(win->FilterCB->currentIndex(), 0);
    EXPECT_EQ(win->FileList->Mask(), QStringLiteral("*.html"));
    EXPECT_EQ(win->FileEdit->text(), QStringLiteral("*.html"));
    EXPECT_FALSE(win->DoKatal->isChecked());
    EXPECT_FALSE(win->DestKat->isVisible());
    EXPECT_EQ(win->Notes->currentWidget(), win->SimpleFiles);
    EXPECT_EQ(win->DirectoryList->Directory(), box.Work());
    EXPECT_EQ(win->DestKat->Directory(), box.Work());
    EXPECT_EQ(win->DirLabel->text(), box.Work());
    ASSERT_EQ(win->FileList->count(), 1);
    EXPECT_EQ(win->FileList->item(0)->text(), QStringLiteral("a.html"));
    EXPECT_FALSE(win->KonvertIt->isEnabled());
    EXPECT_FALSE(win->DeKonvertIt->isEnabled());
}

// Two windows share box.settings one after the other: the first changes each control away from its
// default and stores the values, the second must show them. The inner block destroys the first
// window before the second one is made.
TEST_F(MainWinTest, EverySettingComesBackAtTheNextStart)
{
    QDir(box.Work()).mkdir(QStringLiteral("src"));
    QDir(box.Work()).mkdir(QStringLiteral("dst"));
    {
        auto win = Open();
        win->setGeometry(QRect(QPoint(140, 60), win->size())); // the inside's corner
        win->IsBAK->setChecked(true);
        win->MWarn->setChecked(false);
        win->MZgoda->setChecked(true);
        win->ADDIso->setChecked(false);
        win->KonList->SelectIndex(1);
        ASSERT_TRUE(win->DirectoryList->SetDirectory(box.Work(QStringLiteral("src"))));
        win->FilterCB->setCurrentIndex(2);
        // Called by hand to stand for the user's choice in the box, since the row was set from
        // code. SelectorsSetTheMasks goes through the keyboard instead and needs no such call.
        win->FilterCBChange();
        QTest::mouseClick(win->DoKatal, Qt::LeftButton);
        ASSERT_TRUE(win->DestKat->isVisible());
        ASSERT_TRUE(win->DestKat->SetDirectory(box.Work(QStringLiteral("dst"))));
        win->close();
    }
    const QByteArray ini = box.SettingsText();
    // The keys are looked up as they stand in the INI file, where QSettings writes a space in a
    // key as %20. LastTab holds the row of the selected table, set to 1 above; the page was never
    // changed.
    for (const char* line :
         {"Backup=1", "Warnings=0", "Agreement=1", "Add%20ISO%20tag=0", "LastTab=1", "Filter=2",
          "Copy%20to%20another%20dir=1", "Top=60", "Left=140"})
        EXPECT_TRUE(ini.contains(line)) << line << "\n" << ini.toStdString();

    auto win = Open();
    EXPECT_EQ(win->geometry().topLeft(), QPoint(140, 60));
    EXPECT_TRUE(win->IsBAK->isChecked());
    EXPECT_FALSE(win->MWarn->isChecked());
    EXPECT_TRUE(win->MZgoda->isChecked());
    EXPECT_FALSE(win->ADDIso->isChecked());
    // Row 1 was selected in the first window, and that row holds the table with id 2.
    EXPECT_EQ(win->KonList->SelectedId(), 2);
    EXPECT_EQ(win->DirectoryList->Directory(), box.Work(QStringLiteral("src")));
    EXPECT_EQ(win->FileList->Directory(), box.Work(QStringLiteral("src")));
    EXPECT_EQ(win->FilterCB->currentIndex(), 2);
    EXPECT_EQ(win->FileEdit->text(), QStringLiteral("*.txt"));
    EXPECT_TRUE(win->DoKatal->isChecked());
    EXPECT_TRUE(win->DestKat->isVisible());
    EXPECT_EQ(win->DestKat->Directory(), box.Work(QStringLiteral("dst")));
}

TEST_F(MainWinTest, StoredValuesThatNoLongerFitFallBack)
{
    TRegistry reg(*box.settings);
    reg.WriteString(QStringLiteral("Main"), QStringLiteral("Start directory"),
                    box.Path(QStringLiteral("gone")));
    reg.WriteString(QStringLiteral("Main"), QStringLiteral("Dest Dir"),
                    box.Path(QStringLiteral("gone2")));
    // LastTab is the row of the selected table. With two stored and two built-in tables the last
    // row is 3, so 5 names no row and the list must come up with no table selected, id -1, rather
    // than with the nearest one.
    reg.WriteInteger(QStringLiteral("Main"), QStringLiteral("LastTab"), 5);
    // Text where a number belongs: the filter must go back to row 0.
    reg.WriteString(QStringLiteral("Main"), QStringLiteral("Filter"), QStringLiteral("dwa"));
    reg.WriteInteger(QStringLiteral("Main"), QStringLiteral("Top"), -4000); // a screen that is gone
    Sandbox::WriteFile(box.Work(QStringLiteral("p.html")), "aaa");

    auto win = Open();
    EXPECT_EQ(win->geometry().topLeft(), QPoint(100, 100));
    EXPECT_EQ(win->DirectoryList->Directory(), box.Work());
    EXPECT_EQ(win->DestKat->Directory(), box.Work());
    EXPECT_EQ(win->FilterCB->currentIndex(), 0);
    EXPECT_EQ(win->KonList->SelectedId(), -1);

    // Without a table every file is left alone, and the batch still ends with "Done".
    Select(*win, {QStringLiteral("p.html")});
    // MWarn is on by default, so a file about to be replaced would raise a question. That none is
    // asked shows the run stopped short of replacing anything, not only that the bytes came out
    // the same.
    win->KonvertItClick();
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("p.html"))), "aaa");
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(win->StatusLine(), QStringLiteral("Done"));
}

TEST_F(MainWinTest, PicturesAndStatusFollowTheSelectionAndThePage)
{
    Sandbox::WriteFile(box.Work(QStringLiteral("a.html")), "x");
    auto win = Open();
    // Called by hand because nothing has changed the selection since Open; the later steps go
    // through Select, which sets off the same update by itself.
    win->FileListChange();
    EXPECT_FALSE(win->KonvertIt->isEnabled());
    EXPECT_EQ(win->StatusLine(), QStringLiteral("No selection/Multiple"));

    Select(*win, {QStringLiteral("a.html")});
    EXPECT_TRUE(win->KonvertIt->isEnabled());
    EXPECT_TRUE(win->DeKonvertIt->isEnabled());
    EXPECT_EQ(win->StatusLine(), QStringLiteral("Ready"));

    Select(*win, {});
    EXPECT_FALSE(win->DeKonvertIt->isEnabled());
    // A tree run works from a folder and a pattern, not from selected files, so on this page both
    // pictures are enabled even with an empty selection. Going back to SimpleFiles must disable
    // them again, because there the selection decides.
    win->Notes->setCurrentWidget(win->InCatalog);
    EXPECT_TRUE(win->KonvertIt->isEnabled());
    EXPECT_TRUE(win->DeKonvertIt->isEnabled());
    EXPECT_EQ(win->StatusLine(), QStringLiteral("No selection/Multiple")); // page change keeps it
    win->Notes->setCurrentWidget(win->SimpleFiles);
    EXPECT_FALSE(win->KonvertIt->isEnabled());
}

TEST_F(MainWinTest, EnterConvertsTheSelectedFilesAfterTheQuestion)
{
    Sandbox::WriteFile(box.Work(QStringLiteral("one.html")), "a\xB9");
    Sandbox::WriteFile(box.Work(QStringLiteral("two.html")), "a\xB9");
    Sandbox::WriteFile(box.Work(QStringLiteral("three.html")), "a\xB9");
    auto win = Open();
    // Table 2 changes the byte 0xB9 to 0xB1 and leaves "a" alone. Under the default table 1 the
    // "a" would become "b" instead, so the expected bytes also show which table was used.
    win->KonList->SelectById(2);
    Select(*win, {QStringLiteral("one.html"), QStringLiteral("two.html")});
    // One answer for each selected file, in list order. The No has to be scripted, because the
    // fake dialogs answer Yes once the script is empty.
    dialogs.answers = {true, false};

    QTest::keyClick(win->FileList, Qt::Key_Return);

    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("UWAGA !!"));
    EXPECT_EQ(dialogs.questions[0].icon, QMessageBox::Warning);
    EXPECT_EQ(
        dialogs.questions[0].text,
        QStringLiteral("Plik: %1\r\nZostanie zastąpiony wersja skonwertowaną \r\nZgoda na to ?")
            .arg(box.Work(QStringLiteral("one.html"))));
    // The file had no line end: the converter writes one after the last line, so two bytes "a\xB9"
    // become four, "a\xB1\r\n". The other tests expect the same "\r\n" after their results.
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("one.html"))), "a\xB1\r\n");
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("two.html"))), "a\xB9"); // answered No
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("three.html"))), "a\xB9");
    EXPECT_EQ(win->StatusLine(), QStringLiteral("Done"));

    // The release of the Enter that answered the last question lands on the file list once the
    // box is gone; its press went to the box, so it starts nothing.
    dialogs.questions.clear();
    // A release without a press. A list that converted on the release of Enter would start a
    // second batch here, right after the first one had ended.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(win->FileList, &release);
    EXPECT_TRUE(dialogs.questions.empty());

    // Without a selection the keys do nothing.
    Select(*win, {});
    dialogs.questions.clear();
    QTest::keyClick(win->FileList, Qt::Key_Return);
    QTest::keyClick(win->FileList, Qt::Key_Delete);
    EXPECT_TRUE(dialogs.questions.empty());
}

// Table 1 holds the single pair a -> b, so deconverting "ab" turns the b into a and gives "aa",
// and converting that gives "bb". The second click works on the first one's result, so the
// original "ab" does not come back.
TEST_F(MainWinTest, DoubleClickAndPicturesConvertInBothDirections)
{
    Sandbox::WriteFile(box.Work(QStringLiteral("f.txt")), "ab");
    auto win = Open();
    win->MWarn->setChecked(false);
    win->FilterCB->setCurrentIndex(2);
    win->FilterCBChange();
    Select(*win, {QStringLiteral("f.txt")});

    // No new selection is made between the two clicks, so the file must still be selected after
    // the first run has ended.
    QTest::mouseClick(win->DeKonvertIt, Qt::LeftButton);
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("f.txt"))), "aa\r\n");
    QTest::mouseClick(win->KonvertIt, Qt::LeftButton);
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("f.txt"))), "bb\r\n");

    Sandbox::WriteFile(box.Work(QStringLiteral("f.txt")), "a");
    Select(*win, {QStringLiteral("f.txt")});
    const QRect r = win->FileList->visualItemRect(win->FileList->item(0));
    // The mouse events go to the viewport, the child widget in which a Qt item view receives them,
    // and the row's rectangle is in the viewport's coordinates too.
    QTest::mouseClick(win->FileList->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(win->FileList->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("f.txt"))), "b\r\n");
}

TEST_F(MainWinTest, BackupRunShowsTheNewBackupsUnderAllFiles)
{
    Sandbox::WriteFile(box.Work(QStringLiteral("f.txt")), "a");
    auto win = Open();
    win->IsBAK->setChecked(true);
    // The last row of the filter box is "*.*". Under a narrower mask such as "*.txt" the new f.BAK
    // would stay hidden, and the list would look the same whether or not it had been read again.
    win->FilterCB->setCurrentIndex(win->FilterCB->count() - 1);
    win->FilterCBChange();
    Select(*win, {QStringLiteral("f.txt")});
    win->KonvertItClick();
    EXPECT_TRUE(dialogs.questions.empty()); // a backup needs no question
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("f.BAK"))), "a");
    QStringList shown;
    for (int r = 0; r < win->FileList->count(); ++r)
        shown << win->FileList->item(r)->text();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("f.BAK"), QStringLiteral("f.txt")}));
    EXPECT_EQ(win->FileEdit->text(), QStringLiteral("*.*"));
    EXPECT_EQ(win->StatusLine(), QStringLiteral("Done")); // re-reading the list keeps it
}

// Deletion asks once for the whole selection and, with MZgoda on, once more for each file. Both
// kinds of question have No as the answer to Enter.
TEST_F(MainWinTest, DeleteAsksFirstAndWithConfirmationsForEveryFile)
{
    for (const char* name : {"a.html", "b.html", "c.html"})
        Sandbox::WriteFile(box.Work(QString::fromLatin1(name)), "x");
    auto win = Open();
    Select(*win, {QStringLiteral("a.html"), QStringLiteral("c.html")});

    dialogs.answers = {false};
    QTest::keyClick(win->FileList, Qt::Key_Delete);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("Kasowanie"));
    EXPECT_EQ(dialogs.questions[0].text, QStringLiteral("Usunąć oznaczone pliki ??"));
    EXPECT_EQ(dialogs.questions[0].icon, QMessageBox::Warning);
    EXPECT_EQ(dialogs.questions[0].defaultAnswer, TDefaultAnswer::No); // Enter deletes nothing
    EXPECT_EQ(win->FileList->count(), 3);

    win->MZgoda->setChecked(true);
    dialogs.questions.clear();
    // The selection made before the first No is still in force here. The answers are Yes to the
    // batch, No to a.html and Yes to c.html, so three questions are asked and two of the three
    // files remain.
    dialogs.answers = {true, false, true};
    QTest::keyClick(win->FileList, Qt::Key_Delete);
    ASSERT_EQ(dialogs.questions.size(), 3u);
    EXPECT_EQ(dialogs.questions[1].title, QStringLiteral("UWAGA!"));
    EXPECT_EQ(dialogs.questions[1].icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.questions[1].defaultAnswer, TDefaultAnswer::No);
    EXPECT_EQ(dialogs.questions[1].text, QStringLiteral("Usuniecie pliku %1\r\nZgoda na to ?")
                                             .arg(box.Work(QStringLiteral("a.html"))));
    EXPECT_TRUE(QFile::exists(box.Work(QStringLiteral("a.html"))));
    EXPECT_FALSE(QFile::exists(box.Work(QStringLiteral("c.html"))));
    ASSERT_EQ(win->FileList->count(), 2);

    win->MZgoda->setChecked(false);
    Select(*win, {QStringLiteral("a.html"), QStringLiteral("b.html")});
    // With MZgoda off again, the single Yes covers both selected files and the list ends up empty.
    dialogs.answers = {true};
    QTest::keyClick(win->FileList, Qt::Key_Delete);
    EXPECT_EQ(win->FileList->count(), 0);
}

TEST_F(MainWinTest, DropOnTheDeconvertPictureDeconvertsAndBesideItConverts)
{
    // The file lies outside the folder shown in the list, so what happens to it comes from the
    // drop and not from a selection.
    const QString f = box.Path(QStringLiteral("dropped.txt"));
    auto win = Open();
    win->MWarn->setChecked(false);
    // Drop takes points in the window's coordinates, so each point is mapped from the picture to
    // the window.
    const QPoint inside = win->DeKonvertIt->mapTo(win.get(), win->DeKonvertIt->rect().center());
    // The picture's leftmost column, halfway down: still inside the widget's rectangle, yet a drop
    // there must convert.
    const QPoint border =
        win->DeKonvertIt->mapTo(win.get(), QPoint(0, win->DeKonvertIt->height() / 2));
    // y equal to the height is one past the picture's last row, so this point lies just below it.
    const QPoint below = win->DeKonvertIt->mapTo(win.get(), QPoint(10, win->DeKonvertIt->height()));

    struct Case {
        QPoint at;
        QByteArray expected;
    };
    // With table 1 (a -> b) the two directions can be told apart by the result: "ab" becomes "aa"
    // when deconverted and "bb" when converted.
    const Case cases[] = {{inside, "aa\r\n"}, {border, "bb\r\n"}, {below, "bb\r\n"}};
    for (const Case& c : cases) {
        // The file is converted in place, so each case needs a fresh "ab"; "aa" or "bb" left from
        // the case before could hide a wrong direction.
        Sandbox::WriteFile(f, "ab");
        Drop(*win, {f}, c.at);
        EXPECT_EQ(Sandbox::ReadFile(f), c.expected) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(MainWinTest, FilesDroppedOnAnyControlAreConverted)
{
    const QString f = box.Path(QStringLiteral("dropped.txt"));
    auto win = Open();
    win->MWarn->setChecked(false);
    // Each control is found by its object name, so renaming one in the window makes the ASSERT
    // below fail instead of skipping that control.
    for (const char* name :
         {"FileEdit", "FileList", "KonList", "DirectoryList", "FilterCB", "Wzorzec"}) {
        QWidget* target = win->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(target, nullptr) << name;
        // The pattern field is on the other page. A control on a hidden page gets no drop: the
        // point would belong to whatever is shown there.
        win->Notes->setCurrentWidget(target == win->Wzorzec ? win->InCatalog : win->SimpleFiles);
        // A line edit takes dropped plain text by default, and Drop offers the paths as text as
        // well. The text must be the same afterwards, which shows that the drop was used for the
        // conversion and not typed into the field.
        const QString before =
            target == win->Wzorzec ? win->Wzorzec->text() : win->FileEdit->text();
        Sandbox::WriteFile(f, "ab");
        Drop(*win, {f}, target->mapTo(win.get(), target->rect().center()));
        EXPECT_EQ(Sandbox::ReadFile(f), "bb\r\n") << name;
        EXPECT_EQ(target == win->Wzorzec ? win->Wzorzec->text() : win->FileEdit->text(), before)
            << name;
    }
}

// Files named on the command line: the list shows their folder, with a file type that lists them
// and them selected, ready to convert; nothing is converted yet.
TEST_F(MainWinTest, FilesNamedAtStartAreShownSelected)
{
    QDir(box.Work()).mkdir(QStringLiteral("sub"));
    for (const char* name :
         {"sub/one.txt", "sub/two.txt", "sub/three.txt", "sub/page.html", "else.txt"})
        Sandbox::WriteFile(box.Work(QString::fromLatin1(name)), "a");
    auto win = Open();
    // Starts on the other page so that the check below shows ShowFiles itself turning back to
    // SimpleFiles.
    win->Notes->setCurrentWidget(win->InCatalog);
    // Four names, two selected: else.txt lies in another folder than the one shown, and gone.txt
    // does not exist. three.txt is listed under the same file type but was not named, so it must
    // stay unselected.
    win->ShowFiles({box.Work(QStringLiteral("sub/one.txt")),
                    box.Work(QStringLiteral("sub/two.txt")), box.Work(QStringLiteral("else.txt")),
                    box.Work(QStringLiteral("sub/gone.txt"))});
    EXPECT_EQ(win->DirectoryList->Directory(), box.Work(QStringLiteral("sub")));
    EXPECT_EQ(win->FileList->Directory(), box.Work(QStringLiteral("sub")));
    EXPECT_EQ(win->FilterCB->currentIndex(), 2); // "Dokumenty tekstowe"
    EXPECT_EQ(win->FileList->SelectedNames(),
              (QStringList{QStringLiteral("one.txt"), QStringLiteral("two.txt")}));
    EXPECT_EQ(win->Notes->currentWidget(), win->SimpleFiles);
    EXPECT_TRUE(win->KonvertIt->isEnabled());
    EXPECT_EQ(win->StatusLine(), QStringLiteral("Ready"));
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("sub/one.txt"))), "a");

    // Files of different types: "all files".
    win->ShowFiles(
        {box.Work(QStringLiteral("sub/one.txt")), box.Work(QStringLiteral("sub/page.html"))});
    // No single type lists both .txt and .html, so the box must go to its last row, "*.*"; on any
    // other row one of the two files could not be shown selected.
    EXPECT_EQ(win->FilterCB->currentIndex(), win->FilterCB->count() - 1);
    EXPECT_EQ(win->FileList->SelectedNames(),
              (QStringList{QStringLiteral("one.txt"), QStringLiteral("page.html")}));
}

TEST_F(MainWinTest, TreeRunDisablesTheWindowAndShowsHowFarItIs)
{
    MakeTree({"a.txt", "sub/b.TXT", "sub/c.html"});
    auto win = Open();
    win->MWarn->setChecked(false);
    // Makes the run ask about each matching file, which gives the test a moment in the middle of
    // the run at which to look at the window.
    win->MZgoda->setChecked(true);
    ASSERT_TRUE(win->DirectoryList->SetDirectory(box.Work(QStringLiteral("tree"))));
    win->Notes->setCurrentWidget(win->InCatalog);
    win->WzFilter->setCurrentIndex(2);
    win->WzFilterChange();
    EXPECT_EQ(win->Wzorzec->text(), QStringLiteral("*.txt"));

    std::vector<bool> enabled;
    std::vector<QString> status, counts;
    // FakeDialogs calls this after it has recorded the question and before it answers, so the
    // samples show the window while the run waits for the user. A hidden counter is recorded as an
    // empty string.
    dialogs.onQuestion = [&] {
        enabled.push_back(win->ControlsEnabled());
        status.push_back(win->StatusLine());
        counts.push_back(win->TreeCount->isVisible() ? win->TreeCount->text() : QString());
    };
    // Yes to a.txt and No to sub/b.TXT. That b.TXT is asked about at all shows that "*.txt"
    // ignores letter case; c.html does not match, so there is no third question.
    dialogs.answers = {true, false};
    QTest::mouseClick(win->KonvertIt, Qt::LeftButton);

    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("UWAGA!"));
    EXPECT_EQ(dialogs.questions[0].icon, QMessageBox::Critical);
    EXPECT_EQ(dialogs.questions[0].text, QStringLiteral("Konwersja pliku %1\r\nZgoda na to ?")
                                             .arg(box.Work(QStringLiteral("tree/a.txt"))));
    EXPECT_EQ(enabled, (std::vector<bool>{false, false}));
    EXPECT_FALSE(counts[1].isEmpty());
    // When the second question comes, a.txt has been converted and is already counted.
    EXPECT_TRUE(counts[1].contains(QStringLiteral("pliki: 1"))) << counts[1].toStdString();
    EXPECT_TRUE(win->ControlsEnabled());
    EXPECT_FALSE(win->TreeCount->isVisible());
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/a.txt"))), "b\r\n");
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/sub/b.TXT"))), "a");
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/sub/c.html"))), "a");
}

TEST_F(MainWinTest, TheFileListShowsWhatATreeRunConverts)
{
    // One matcher for both: under any pattern, the file list shows exactly the files a tree run
    // over the same directory converts.
    const QStringList names = {QStringLiteral("Żaba.html"), QStringLiteral("żuk.html"),
                               QStringLiteral("a1.html"),   QStringLiteral("[ab]x.html"),
                               QStringLiteral("PAGE1.txt"), QStringLiteral("page10.txt"),
                               QStringLiteral("x.Html"),    QStringLiteral("README")};
    // The test compares the run with the list and not with a fixed answer, so it holds no opinion
    // on what a pattern such as "[ab]*.html" takes; it fails only when the two differ.
    const QStringList patterns = {QStringLiteral("*.html"),    QStringLiteral("ż*"),
                                  QStringLiteral("Ż*.HTML"),   QStringLiteral("[ab]*.html"),
                                  QStringLiteral("page?.txt"), QStringLiteral("*.*"),
                                  QStringLiteral("?uk.*")};
    QDir(box.Work()).mkdir(QStringLiteral("flat"));
    const QDir flat(box.Work(QStringLiteral("flat")));
    auto win = Open();
    win->MWarn->setChecked(false);
    for (const QString& pattern : patterns) {
        // The run for the pattern before has left "b\r\n" in the files it converted, so they all
        // go back to "a"; otherwise they would be counted again.
        for (const QString& name : names)
            Sandbox::WriteFile(flat.filePath(name), "a");
        OnTreePage(*win, flat.path(), pattern);
        win->KonvertItClick();
        QStringList converted;
        for (const QString& name : names) {
            // A file the run did not take still holds "a" and nothing else, so its content alone
            // tells which files were converted.
            if (Sandbox::ReadFile(flat.filePath(name)) == "b\r\n")
                converted << name;
        }
        win->FileList->SetMask(pattern);
        QStringList shown;
        for (int r = 0; r < win->FileList->count(); ++r)
            shown << win->FileList->item(r)->text();
        // Only the sets of names matter, so both are sorted the same way before they are compared.
        converted.sort();
        shown.sort();
        EXPECT_EQ(shown, converted) << pattern.toStdString();
    }
    // Letter case of a-z never matters; "*.*" is every file.
    win->FileList->SetMask(QStringLiteral("*.html"));
    EXPECT_TRUE(win->FileList->findItems(QStringLiteral("x.Html"), Qt::MatchExactly).size() == 1);
    win->FileList->SetMask(QStringLiteral("*.*"));
    // README has no dot in its name and must be listed under "*.*" all the same.
    EXPECT_EQ(win->FileList->count(), names.size());
}

TEST_F(MainWinTest, WhileCopyingTheDestinationIsShownAndOneClickChoosesIt)
{
    QDir(box.Work()).mkpath(QStringLiteral("out/inner"));
    Sandbox::WriteFile(box.Work(QStringLiteral("f.html")), "a");
    auto win = Open();
    // The label shows the path's end at least (a long one loses its beginning); the tip all of it.
    const auto shows = [&](const QString& path) {
        // Compares the end of the label with the last part of the path only, since the label may
        // have dropped the beginning; the tip is compared whole.
        return win->DestLabel->text().endsWith(QFileInfo(path).fileName()) &&
               win->DestLabel->toolTip() == QStringLiteral("Katalog docelowy: ") + path;
    };
    // Gives the middle of the named row in the viewport's coordinates, ready for a mouse event.
    // The text is trimmed before it is compared. A lambda that returns a value can't use ASSERT,
    // which returns nothing, so a missing name is reported with ADD_FAILURE and a null point.
    const auto row = [&](const QString& name) {
        for (int r = 0; r < win->DestKat->count(); ++r) {
            if (win->DestKat->item(r)->text().trimmed() == name)
                return win->DestKat->visualItemRect(win->DestKat->item(r)).center();
        }
        ADD_FAILURE() << name.toStdString() << " is not listed";
        return QPoint();
    };
    EXPECT_FALSE(win->DestLabel->isVisible());
    QTest::mouseClick(win->DoKatal, Qt::LeftButton);
    ASSERT_TRUE(win->DestLabel->isVisible());
    EXPECT_TRUE(shows(box.Work())) << win->DestLabel->text().toStdString();

    // One click chooses "out" without opening it.
    QTest::mouseClick(win->DestKat->viewport(), Qt::LeftButton, {}, row(QStringLiteral("out")));
    // The list still shows work while "out" is only highlighted. The highlighted folder is the
    // destination, so the conversion below has to write into out and not into work.
    EXPECT_EQ(win->DestKat->Directory(), box.Work());
    EXPECT_EQ(win->DestKat->Highlighted(), box.Work(QStringLiteral("out")));
    EXPECT_TRUE(shows(box.Work(QStringLiteral("out")))) << win->DestLabel->text().toStdString();
    Select(*win, {QStringLiteral("f.html")});
    win->KonvertItClick();
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("out/f.html"))), "b\r\n");
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("f.html"))), "a");

    // A double-click opens it and it stays the destination.
    const QPoint out = row(QStringLiteral("out"));
    QTest::mouseDClick(win->DestKat->viewport(), Qt::LeftButton, {}, out);
    EXPECT_EQ(win->DestKat->Directory(), box.Work(QStringLiteral("out")));
    EXPECT_TRUE(shows(box.Work(QStringLiteral("out"))));
    // row is evaluated only now, after the double-click, because opening "out" has filled the list
    // anew and the rows have moved.
    QTest::mouseClick(win->DestKat->viewport(), Qt::LeftButton, {}, row(QStringLiteral("inner")));
    EXPECT_TRUE(shows(box.Work(QStringLiteral("out/inner"))));
    // Closing stores the settings. The path stored is the highlighted folder, out/inner, and not
    // the one opened last, which is why the next window can highlight it again.
    win->close();
    EXPECT_TRUE(
        box.SettingsText().contains(QFile::encodeName(box.Work(QStringLiteral("out/inner")))));

    auto again = Open();
    EXPECT_EQ(again->DestKat->Highlighted(), box.Work(QStringLiteral("out/inner")));
    // Copying was on when the first window closed, so it is on from the start here and this click
    // turns it off, which hides the label.
    QTest::mouseClick(again->DoKatal, Qt::LeftButton);
    EXPECT_FALSE(again->DestLabel->isVisible());
}

TEST_F(MainWinTest, ALongDestinationShowsItsEnd)
{
    QString deep = box.Work();
    for (const char* part :
         {"strony-internetowe", "archiwum-2024", "klienci", "przedsiebiorstwo-wielobranzowe",
          "wersja-ostateczna", "poprawiona", "html"})
        deep += QLatin1Char('/') + QString::fromLatin1(part);
    ASSERT_TRUE(QDir().mkpath(deep));
    auto win = Open();
    QTest::mouseClick(win->DoKatal, Qt::LeftButton);
    ASSERT_TRUE(win->DestKat->SetDirectory(deep));
    // The label breaks the path itself and puts a line feed between the lines, so each line can be
    // measured with the label's own font: all of them together must fit its height, and each one
    // its width.
    const QStringList lines = win->DestLabel->text().split(QLatin1Char('\n'));
    const QFontMetrics metrics = win->DestLabel->fontMetrics();
    EXPECT_LE(lines.size() * metrics.lineSpacing(), win->DestLabel->height());
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), win->DestLabel->width()) << line.toStdString();
    // What did not fit is cut from the beginning and marked with an ellipsis, so the last folder,
    // the part that tells destinations apart, stays readable.
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("…"))) << lines.first().toStdString();
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("/html"))) << lines.last().toStdString();
    EXPECT_EQ(win->DestLabel->toolTip(), QStringLiteral("Katalog docelowy: ") + deep);
}

TEST_F(MainWinTest, TheListsFollowFilesAndFoldersMadeAndRemovedOnDisk)
{
    Sandbox::WriteFile(box.Work(QStringLiteral("a.html")), "x");
    Sandbox::WriteFile(box.Work(QStringLiteral("b.html")), "x");
    QDir(box.Work()).mkdir(QStringLiteral("sub"));
    auto win = Open();
    // Used for the file list and for both directory lists; the text is trimmed before it is
    // compared.
    const auto listed = [](const QListWidget* list, const QString& text) {
        for (int r = 0; r < list->count(); ++r) {
            if (list->item(r)->text().trimmed() == text)
                return true;
        }
        return false;
    };
    Select(*win, {QStringLiteral("b.html")});
    // Comes after Select, which sets the status itself. Any later change of selection would
    // replace "Done", so finding it again further down shows that the list was read again without
    // the selection changing on the way.
    static_cast<verbena::ConverterHost&>(*win).SetStatus("Done");

    // Made: a file and a folder.
    Sandbox::WriteFile(box.Work(QStringLiteral("c.html")), "x");
    QDir(box.Work()).mkdir(QStringLiteral("nowy"));
    // The lists learn of changes on disk through events, so the test has to let them run. qWaitFor
    // does that and returns as soon as the condition holds; the 5000 ms only limit a failing run.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return listed(win->FileList, QStringLiteral("c.html")) &&
                   listed(win->DirectoryList, QStringLiteral("nowy")) &&
                   listed(win->DestKat, QStringLiteral("nowy"));
        },
        5000));
    EXPECT_EQ(win->FileList->SelectedNames(), QStringList{QStringLiteral("b.html")});
    EXPECT_EQ(win->StatusLine(), QStringLiteral("Done")); // the selection did not change

    // Removed: a file that is not selected, then the selected one, then the folder.
    QFile::remove(box.Work(QStringLiteral("a.html")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !listed(win->FileList, QStringLiteral("a.html")); }, 5000));
    EXPECT_EQ(win->FileList->SelectedNames(), QStringList{QStringLiteral("b.html")});
    EXPECT_TRUE(win->KonvertIt->isEnabled());
    QFile::remove(box.Work(QStringLiteral("b.html")));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !listed(win->FileList, QStringLiteral("b.html")); }, 5000));
    // With its file gone the selection is empty, and this counts as a change of selection: the
    // picture is disabled and the status replaces "Done".
    EXPECT_EQ(win->FileList->SelCount(), 0);
    EXPECT_FALSE(win->KonvertIt->isEnabled());
    EXPECT_EQ(win->StatusLine(), QStringLiteral("No selection/Multiple"));
    QDir(box.Work()).rmdir(QStringLiteral("nowy"));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !listed(win->DirectoryList, QStringLiteral("nowy")); }, 5000));

    // The directory shown is removed: its parent takes its place, in both lists.
    ASSERT_TRUE(win->DirectoryList->SetDirectory(box.Work(QStringLiteral("sub"))));
    ASSERT_EQ(win->FileList->Directory(), box.Work(QStringLiteral("sub")));
    ASSERT_TRUE(QDir(box.Work(QStringLiteral("sub"))).removeRecursively());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return win->DirectoryList->Directory() == box.Work(); }, 5000));
    // The file list must have moved along with the directory list, or it would go on naming a
    // folder that no longer exists.
    EXPECT_EQ(win->FileList->Directory(), box.Work());
    EXPECT_TRUE(listed(win->FileList, QStringLiteral("c.html")));
}

// The folder of a tree run is removed, and the list moves to its parent: the page keeps naming the
// folder, a run converts nothing while it is gone and only that folder once it is back.
TEST_F(MainWinTest, ATreeRunConvertsTheFolderNamedOnItsPageOrNothing)
{
    // top.html matches the pattern too and lies in the parent folder. It is the witness: if a run
    // ever took the folder shown in the list instead of the one named on the page, it would no
    // longer hold "a".
    MakeTree({"top.html", "sub/inner.html"});
    auto win = Open();
    win->MWarn->setChecked(false);
    const QString sub = box.Work(QStringLiteral("tree/sub"));
    OnTreePage(*win, sub, QStringLiteral("*.html"));
    EXPECT_TRUE(
        win->TreeRootLabel->text().startsWith(QStringLiteral("Konwersja obejmie katalog:\n")));
    EXPECT_EQ(win->TreeRootLabel->toolTip(), sub);

    ASSERT_TRUE(QDir(sub).removeRecursively());
    // Waits until the list has moved to the parent. Only from then on do the list and the page
    // name different folders, which is the state the rest of the test is about.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return win->DirectoryList->Directory() == box.Work(QStringLiteral("tree")); }, 5000));
    EXPECT_EQ(win->StatusLine(), QStringLiteral("Nie ma już katalogu %1").arg(sub));
    EXPECT_TRUE(win->TreeRootLabel->text().startsWith(QStringLiteral("Nie ma katalogu:\n")));
    win->KonvertItClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Nie ma katalogu\r\n%1\r\nNic nie zostało skonwertowane.").arg(sub));
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/top.html"))), "a");

    // Made again: the run converts it, and still not its parent.
    MakeTree({"sub/again.html"});
    // Started at once, without waiting for the lists to notice the new folder.
    win->KonvertItClick();
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/sub/again.html"))), "b\r\n");
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/top.html"))), "a");

    // A folder chosen in the list is what the page names from then on.
    ASSERT_TRUE(win->DirectoryList->SetDirectory(box.Work(QStringLiteral("tree"))));
    // Choosing a folder in the list renames the root; the forced move to the parent earlier did
    // not. The two ways in which the list changes its folder must stay apart.
    EXPECT_EQ(win->TreeRootLabel->toolTip(), box.Work(QStringLiteral("tree")));
}

TEST_F(MainWinTest, TheCancelButtonAndEscAskATreeRunToStopAndShowOnlyDuringOne)
{
    MakeTree({"a.txt", "b.txt"});
    Sandbox::WriteFile(box.Work(QStringLiteral("one.html")), "a");
    auto win = Open();
    // Qt matches a window's shortcuts only while that window is active, so it is made active here
    // instead of leaving that to the platform.
    QApplication::setActiveWindow(win.get());
    // CancelRequested is asked through the ConverterHost interface, the side of the window on
    // which the engine sees it.
    verbena::ConverterHost& host = *win;
    win->MZgoda->setChecked(true);
    EXPECT_FALSE(win->Przerwij->isVisible());

    // A selection run: no button, and Esc asks nothing to stop.
    std::vector<bool> shown, cancelling;
    // Looks at the window during the question, then presses Esc, and only then asks whether a stop
    // is wanted.
    dialogs.onQuestion = [&] {
        shown.push_back(win->Przerwij->isVisible());
        QTest::keyClick(win.get(), Qt::Key_Escape);
        cancelling.push_back(host.CancelRequested());
    };
    Select(*win, {QStringLiteral("one.html")});
    win->KonvertItClick();
    // MWarn and MZgoda are both on, yet the vectors must hold exactly one entry: a selected file
    // is asked about once, not once for each setting.
    EXPECT_EQ(shown, std::vector<bool>{false});
    EXPECT_EQ(cancelling, std::vector<bool>{false});

    // A tree run: the button shows; Esc, then in the next run the button, ask it to stop.
    OnTreePage(*win, box.Work(QStringLiteral("tree")), QStringLiteral("*.txt"));
    struct Way {
        const char* what;
        std::function<void()> stop;
    };
    // Closing has to stay last: the window goes away after that run, which the check after the
    // loop relies on, and no further run could be tried in it.
    const Way ways[] = {
        {"Esc", [&] { QTest::keyClick(win.get(), Qt::Key_Escape); }},
        {"button", [&] { QTest::mouseClick(win->Przerwij, Qt::LeftButton); }},
        {"closing the window", [&] { win->close(); }}, // which then closes after the run
    };
    for (const Way& way : ways) {
        shown.clear();
        cancelling.clear();
        dialogs.onQuestion = [&] {
            shown.push_back(win->Przerwij->isVisible() && win->Przerwij->isEnabled());
            cancelling.push_back(host.CancelRequested());
            // Stops the run only at its first question and samples CancelRequested on both sides
            // of that, so cancelling[0] is the state before the stop and cancelling[1] the one
            // after it. The button must be disabled at once, while the question is still open.
            if (shown.size() == 1) {
                way.stop();
                cancelling.push_back(host.CancelRequested());
                EXPECT_FALSE(win->Przerwij->isEnabled()) << way.what; // heard
            }
        };
        win->KonvertItClick();
        ASSERT_FALSE(shown.empty()) << way.what;
        EXPECT_TRUE(shown.front()) << way.what;
        EXPECT_EQ(cancelling[0], false) << way.what; // a new run starts afresh
        EXPECT_EQ(cancelling[1], true) << way.what;
        EXPECT_FALSE(win->Przerwij->isVisible()) << way.what;
        // The request ends with the run; if it stayed, the next run would stop before its first
        // file.
        EXPECT_FALSE(host.CancelRequested()) << way.what;
    }
    EXPECT_FALSE(win->isVisible());
}

// The engine stops a tree run when its host asks (ConverterHost::CancelRequested).
TEST_F(MainWinTest, ACancelledTreeRunKeepsWhatItDidAndSaysSo)
{
    MakeTree({"a.txt", "b.txt", "c.txt"});
    auto win = Open();
    win->MWarn->setChecked(false);
    win->MZgoda->setChecked(true);
    OnTreePage(*win, box.Work(QStringLiteral("tree")), QStringLiteral("*.txt"));
    dialogs.onQuestion = [&] {
        if (dialogs.questions.size() == 1)
            win->PrzerwijClick(); // while the first file is asked about
    };
    // The script is empty, so the question about a.txt is answered Yes although the stop has
    // already been asked for. That file is still finished, and b.txt and c.txt are not even asked
    // about: one question, one file converted.
    win->KonvertItClick();
    EXPECT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/a.txt"))), "b\r\n");
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/b.txt"))), "a");
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/c.txt"))), "a");
    EXPECT_TRUE(win->StatusLine().startsWith(QStringLiteral("Cancelled")))
        << win->StatusLine().toStdString();
    EXPECT_TRUE(win->StatusLine().contains(QStringLiteral("pliki: 1")))
        << win->StatusLine().toStdString();
    EXPECT_TRUE(win->ControlsEnabled());
    EXPECT_FALSE(win->Przerwij->isVisible());
    EXPECT_EQ(QDir(box.Work(QStringLiteral("tree"))).entryList(QDir::Files).size(),
              3); // no temporary left
}

// The end of a batch names every result written under another name than the file's own and every
// backup not named NAME.BAK.
TEST_F(MainWinTest, TheEndOfABatchNamesResultsAndBackupsUnderOtherNames)
{
    Sandbox::WriteFile(box.Work(QStringLiteral("ind1.html")), "a");
    QDir(box.Work()).mkdir(QStringLiteral("out"));
    // Takes the result's name in the destination. The result must go under a new name ending in
    // .TMP, and the message must say which.
    Sandbox::WriteFile(box.Work(QStringLiteral("out/ind1.html")), "taken");
    auto win = Open();
    win->KonList->SelectById(1);
    QTest::mouseClick(win->DoKatal, Qt::LeftButton);
    ASSERT_TRUE(win->DestKat->SetDirectory(box.Work(QStringLiteral("out"))));
    Select(*win, {QStringLiteral("ind1.html")});
    win->KonvertItClick();
    // The program picks the new name, so the test reads it from the folder and then expects the
    // message to name the same one.
    const QStringList made =
        QDir(box.Work(QStringLiteral("out"))).entryList({QStringLiteral("*.TMP")}, QDir::Files);
    ASSERT_EQ(made.size(), 1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Konwersja"));
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Information);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Te wyniki zapisano pod inną nazwą, bo ich nazwa w katalogu docelowym "
                             "była zajęta:\n\n%1 \u2192 %2")
                  .arg(box.Work(QStringLiteral("ind1.html")),
                       box.Work(QStringLiteral("out/")) + made[0]));
    EXPECT_EQ(win->StatusLine(), QStringLiteral("Done"));

    // A backup whose NAME.BAK is taken.
    QTest::mouseClick(win->DoKatal, Qt::LeftButton);
    win->IsBAK->setChecked(true);
    // With ind1.BAK taken, the new backup goes to ind1~1.BAK and the older one keeps its content.
    Sandbox::WriteFile(box.Work(QStringLiteral("ind1.BAK")), "older");
    Select(*win, {QStringLiteral("ind1.html")});
    dialogs.messages.clear();
    win->KonvertItClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(
        dialogs.messages[0].text,
        QStringLiteral("Te kopie zapasowe mają inną nazwę niż NAZWA.BAK, bo ta była "
                       "zajęta:\n\n%1 \u2192 %2")
            .arg(box.Work(QStringLiteral("ind1.html")), box.Work(QStringLiteral("ind1~1.BAK"))));
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("ind1.BAK"))), "older");

    // Nothing under another name: nothing to say.
    Select(*win, {QStringLiteral("ind1.html")});
    win->IsBAK->setChecked(false);
    win->MWarn->setChecked(false);
    dialogs.messages.clear();
    win->KonvertItClick();
    EXPECT_TRUE(dialogs.messages.empty());
}

// A long list names its first twenty files and how many there are, so that the box fits the
// screen.
TEST_F(MainWinTest, TheEndOfABatchNamesTwentyFilesOfAListAndCountsThem)
{
    QDir(box.Work()).mkdir(QStringLiteral("tree"));
    // From 10 to 34, which is 25 files. Two digits throughout make the order by name the same as
    // the order by number, so the twentieth name is known to be p29. A run leaves .BAK files
    // alone, so all 25 end up in the list of skipped files.
    for (int i = 10; i < 35; ++i)
        Sandbox::WriteFile(box.Work(QStringLiteral("tree/p%1.BAK").arg(i)), "a");
    auto win = Open();
    win->MWarn->setChecked(false);
    OnTreePage(*win, box.Work(QStringLiteral("tree")), QStringLiteral("*"));
    win->KonvertItClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const QStringList lines = dialogs.messages[0].text.split(QLatin1Char('\n'));
    // The heading, an empty line, twenty names and the line with the total make 23. The names
    // begin at index 2 with p10, so index 21 holds p29 and index 22 the total.
    ASSERT_EQ(lines.size(), 2 + 20 + 1) << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(
        lines[21],
        QStringLiteral("%1: to jest kopia zapasowa").arg(box.Work(QStringLiteral("tree/p29.BAK"))));
    EXPECT_EQ(lines[22], QStringLiteral("… (razem: 25)"));
    EXPECT_EQ(win->StatusLine(),
              QStringLiteral("Done \u2014 katalogi: 1  pliki: 0  pominięte: 25  nieudane: 0"));
}

// A finished tree run ends its status line with its counts; a second run with backups on over
// every file leaves the first run's backups alone, says why, and counts them as left alone.
TEST_F(MainWinTest, ATreeRunEndsWithItsCountsAndLeavesBackupsAlone)
{
    MakeTree({"a.html", "sub/b.html"});
    auto win = Open();
    win->MWarn->setChecked(false);
    win->IsBAK->setChecked(true);
    OnTreePage(*win, box.Work(QStringLiteral("tree")), QStringLiteral("*"));
    win->KonvertItClick();
    EXPECT_EQ(win->StatusLine(),
              QStringLiteral("Done \u2014 katalogi: 2  pliki: 2  pominięte: 0  nieudane: 0"));
    EXPECT_TRUE(dialogs.messages.empty());

    // Now "*" matches four files: the two pages, which are converted again, and the two backups of
    // the first run, which are skipped. a.BAK is taken, so the new backup is a~1.BAK, and it holds
    // "b\r\n", the first run's result. The backups made during this run are not among the two
    // counted as skipped.
    win->KonvertItClick();
    EXPECT_EQ(win->StatusLine(),
              QStringLiteral("Done \u2014 katalogi: 2  pliki: 2  pominięte: 2  nieudane: 0"));
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/a.BAK"))), "a");
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/a~1.BAK"))), "b\r\n");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Information);
    // One message carries both lists: the backups under other names first and the skipped files at
    // its end, hence one check of the end and one of the content.
    const QString text = dialogs.messages[0].text;
    EXPECT_TRUE(text.endsWith(QStringLiteral("Pominięte pliki:\n\n%1: to jest kopia zapasowa\n"
                                             "%2: to jest kopia zapasowa")
                                  .arg(box.Work(QStringLiteral("tree/a.BAK")),
                                       box.Work(QStringLiteral("tree/sub/b.BAK")))))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("%1 \u2192 %2")
                                  .arg(box.Work(QStringLiteral("tree/a.html")),
                                       box.Work(QStringLiteral("tree/a~1.BAK")))))
        << text.toStdString();
}

TEST_F(MainWinTest, AFileThatCannotBeWrittenIsReported)
{
    Sandbox::WriteFile(box.Work(QStringLiteral("f.html")), "a");
    QDir(box.Work()).mkdir(QStringLiteral("dest"));
    auto win = Open();
    QTest::mouseClick(win->DoKatal, Qt::LeftButton);
    // The destination has to exist while it is chosen and be gone when the result is written.
    // Nothing here waits between the two steps, so the window is given no time to move to another
    // folder.
    ASSERT_TRUE(win->DestKat->SetDirectory(box.Work(QStringLiteral("dest"))));
    QDir(box.Work(QStringLiteral("dest"))).removeRecursively();
    Select(*win, {QStringLiteral("f.html")});
    win->KonvertItClick();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // Named with the reason in the window's words.
    EXPECT_EQ(
        dialogs.messages[0].text,
        QStringLiteral("Tych plików nie udało się zapisać; pozostały bez zmian:\n\n%1: nie udało "
                       "się zapisać wyniku: nie ma takiego pliku ani katalogu")
            .arg(box.Work(QStringLiteral("f.html"))))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("f.html"))), "a");
}

// While it lives, permission checks apply to this thread even when it runs as root: the two
// capabilities that let root pass them leave the effective set, and come back afterwards.
class PermissionChecksEvenForRoot {
public:
    // If either call fails, active_ stays false and the destructor changes nothing. Without root's
    // capabilities there is nothing to take away, so the object has no effect for an ordinary
    // user.
    PermissionChecksEvenForRoot()
    {
        // Version 3 describes 64 capabilities in two structs of 32 bits each, which is why saved_
        // and reduced have two elements; with one, the kernel would read and write past the end.
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        // 0 means the calling thread. Other threads keep their capabilities, so only code that
        // runs in this thread while the object lives is held to the permissions.
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Both capabilities have numbers below 32, so their bits are in the first struct. Only the
        // effective set is reduced: they stay in the permitted set, and that is what allows the
        // destructor to raise them again.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        active_ = ::syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~PermissionChecksEvenForRoot()
    {
        if (active_)
            ::syscall(SYS_capset, &header_, saved_);
    }
    // A copy would put the capabilities back when it is destroyed, while the first object is still
    // meant to hold them down.
    PermissionChecksEvenForRoot(const PermissionChecksEvenForRoot&) = delete;
    PermissionChecksEvenForRoot& operator=(const PermissionChecksEvenForRoot&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool active_ = false;
};

TEST_F(MainWinTest, ADirectoryThatCannotBeReadIsReportedAfterATreeRun)
{
    MakeTree({"a.txt", "locked/b.txt"});
    const QByteArray locked = QFile::encodeName(box.Work(QStringLiteral("tree/locked")));
    auto win = Open();
    win->MWarn->setChecked(false);
    win->MZgoda->setChecked(false);
    OnTreePage(*win, box.Work(QStringLiteral("tree")), QStringLiteral("*.txt"));

    // Writable, so that it is walked, but its entries can't be listed.
    ASSERT_EQ(::chmod(locked.constData(), 0300), 0);
    {
        // Lives only for the run: the capabilities are back before the mode is restored and the
        // results are read.
        PermissionChecksEvenForRoot checks;
        QTest::mouseClick(win->KonvertIt, Qt::LeftButton);
    }
    ::chmod(locked.constData(), 0755);

    // The folder's mode is restored before this first ASSERT. One that failed earlier would leave
    // the test with the folder unreadable, and the sandbox could not remove it as an ordinary
    // user.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("UWAGA!"));
    EXPECT_TRUE(dialogs.messages[0].text.startsWith(
        QStringLiteral("Tych katalogów nie udało się odczytać")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(box.Work(QStringLiteral("tree/locked"))))
        << dialogs.messages[0].text.toStdString();
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/a.txt"))), "b\r\n");
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("tree/locked/b.txt"))), "a");
    // Two directories, because the locked one counts as walked, one file converted, and one
    // failure, which is the directory that could not be listed.
    EXPECT_EQ(win->StatusLine(),
              QStringLiteral("Done \u2014 katalogi: 2  pliki: 1  pominięte: 0  nieudane: 1"));
}

TEST_F(MainWinTest, ClosingTheTableEditorSelectsTheFirstTable)
{
    auto win = Open();
    win->KonList->SelectIndex(1);
    TD_KArr* seen = nullptr;
    // Stands for the user working in the open editor: it runs where the window would wait for the
    // dialog, deletes the first table and closes. seen is only compared with null afterwards and
    // never followed, so it does not matter whether the dialog still exists.
    dialogs.onExec = [&](QDialog& d) {
        seen = qobject_cast<TD_KArr*>(&d);
        if (seen) {
            // The editor works on the window's own set.
            seen->TableList->SelectIndex(0);
            seen->Usutabel1Click();
        }
        return int(QDialog::Rejected);
    };
    QTest::keyClick(win->KonList, Qt::Key_Insert);
    ASSERT_NE(seen, nullptr);
    ASSERT_EQ(win->KonList->count(), 1 + kBuiltinTables);
    // Row 1 was selected before. After the editor closes the selection is back at row 0, which now
    // holds the table that used to be second.
    EXPECT_EQ(win->KonList->SelectedIndex(), 0);
    EXPECT_EQ(win->KonList->item(0)->text(), QStringLiteral("Polskie"));
    // The dialog returned Rejected and the store on disk has still lost the table: the editor
    // saves each deletion as it happens, not when it is accepted.
    EXPECT_EQ(box.ReadStore().Count(), 1);

    // A double-click on a table opens the editor too.
    dialogs.onExec = nullptr;
    const QRect r = win->KonList->visualItemRect(win->KonList->item(0));
    QTest::mouseClick(win->KonList->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(win->KonList->viewport(), Qt::LeftButton, {}, r.center());
    EXPECT_EQ(dialogs.execs, 2);
}

// A store that is missing or damaged is said once at start, naming the file; a whole one is not.
// A store that is missing or damaged is said once at start, naming the file once, in Polish only.
TEST_F(MainWinTest, AMissingOrDamagedStoreIsShownOnceAtStartNamingTheFile)
{
    // Read before the first case, since the later ones cut or replace the file and the shortened
    // store is made from these bytes.
    const QByteArray whole = Sandbox::ReadFile(box.Store());
    struct Case {
        const char* what;
        std::function<void()> make;
        QString says; // empty: nothing is shown; %1 is the store
    };
    // The order matters. Each case changes the store as the one before left it: the last one only
    // removes the directory that the case before it put in the store's place.
    const Case cases[] = {
        {"whole", [] {}, QString()},
        {"too short for its number of tables", [&] { Sandbox::WriteFile(box.Store(), "xx"); },
         QStringLiteral("Plik tablic konwersji\r\n%1\r\njest uszkodzony: kończy się przed liczbą "
                        "tablic.\r\nWczytano tylko tablice, które dało się odczytać.")},
        {"cut in its second table",
         [&] { Sandbox::WriteFile(box.Store(), whole.left(whole.size() - 3)); },
         QStringLiteral(
             "Plik tablic konwersji\r\n%1\r\njest uszkodzony: jest krótszy, niż podają "
             "jego liczniki: kończy się w tablicy 2 z 2.\r\nWczytano tylko tablice, które "
             "dało się odczytać.")},
        {"empty", [&] { Sandbox::WriteFile(box.Store(), QByteArray()); },
         QStringLiteral("Plik tablic konwersji\r\n%1\r\njest uszkodzony: jest pusty.\r\nWczytano "
                        "tylko tablice, które dało się odczytać.")},
        {"a directory",
         [&] {
             QFile::remove(box.Store());
             QDir().mkdir(box.Store());
         },
         QStringLiteral("Nie można odczytać pliku tablic konwersji\r\n%1\r\n(to jest katalog, nie "
                        "plik)\r\nLista tablic jest pusta.")},
        {"missing", [&] { QDir().rmdir(box.Store()); },
         QStringLiteral("Nie ma pliku tablic konwersji\r\n%1\r\nLista tablic jest pusta.")},
    };
    for (const Case& c : cases) {
        c.make();
        dialogs.messages.clear();
        // A new window for each case, because the store is read, and reported on, when the window
        // starts. The list of messages is emptied first, so the count is for this window alone.
        auto win = Open();
        QApplication::processEvents(); // the message comes once the window is up
        if (c.says.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.empty()) << c.what;
            continue;
        }
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.messages[0].text, c.says.arg(box.Store())) << c.what;
        // Later work with the window says nothing more about it.
        win->KonList->SelectIndex(0);
        QApplication::processEvents();
        EXPECT_EQ(dialogs.messages.size(), 1u) << c.what;
    }
}

// A damaged store is never saved over without the user's word: No saves nothing; Yes puts the
// damaged file aside under a new name, then saves what was read, and the backup of the store that
// was whole before stays as it was.
TEST_F(MainWinTest, TheEditorAsksBeforeSavingOverADamagedStore)
{
    // Three contents are told apart in this test: whole, damaged, which is whole without its last
    // three bytes, and the backup, which holds whole. Each check below names the one a file must
    // hold.
    const QByteArray whole = Sandbox::ReadFile(box.Store());
    const QString backup = box.Path(QStringLiteral("Tablice konwersji.BAK"));
    Sandbox::WriteFile(backup, whole);
    const QByteArray damaged = whole.left(whole.size() - 3);
    Sandbox::WriteFile(box.Store(), damaged);
    const QString aside = box.Path(QStringLiteral("Tablice konwersji (uszkodzony).MV32Dta"));
    auto win = Open();
    QApplication::processEvents();
    // Drops the message about the damaged store that appeared at start, so that the checks below
    // count only what saving says.
    dialogs.messages.clear();

    // The editor makes a new table, which saves the store.
    const auto newTable = [&](bool answer) {
        // One round in the editor: sets the answer to the question about the damaged file and the
        // name for the new table, then opens the editor, which adds the table and closes. The old
        // questions and messages are dropped first, so the counts after a call belong to that
        // call.
        dialogs.questions.clear();
        dialogs.messages.clear();
        dialogs.answers = {answer};
        dialogs.names = {QStringLiteral("Nowa")};
        dialogs.onExec = [](QDialog& d) {
            if (auto* editor = qobject_cast<TD_KArr*>(&d))
                editor->Nowatabela1Click();
            return QDialog::Rejected;
        };
        win->M_ArraysClick();
    };
    newTable(false);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text,
              QStringLiteral("Plik tablic konwersji\r\n%1\r\njest uszkodzony; wczytano tylko "
                             "tablice, które dało się odczytać. Zapis zastąpiłby go nimi.\r\n\r\n"
                             "Odłożyć uszkodzony plik jako\r\n%2\r\ni zapisać tablice ?")
                  .arg(box.Store(), aside));
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(
        dialogs.messages[0].text.startsWith(QStringLiteral("Tablice nie zostały zapisane")));
    // After the No, the store still holds its damaged bytes and no file was put aside.
    EXPECT_EQ(Sandbox::ReadFile(box.Store()), damaged);
    EXPECT_FALSE(QFile::exists(aside));

    // The No was not remembered: the next save has to ask again.
    newTable(true);
    EXPECT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(Sandbox::ReadFile(aside), damaged);
    EXPECT_EQ(Sandbox::ReadFile(backup), whole);
    const verbena::T_Konv saved = box.ReadStore();
    // The table added in the round answered No is one of the four: refusing to save left it in the
    // window's set, and the next save took it along. Of the two stored tables the second counts as
    // well, although the file ended inside it.
    ASSERT_EQ(saved.Count(), 4); // what was read of both tables, and the two new ones
    EXPECT_EQ(saved.Table(3).Name, "Nowa");

    // Saved whole once, the store is saved from then on without a question.
    newTable(true);
    EXPECT_TRUE(dialogs.questions.empty());
    EXPECT_EQ(box.ReadStore().Count(), 5);
}

// The user's own store, when it exists, is the one read and saved; the one beside the program
// stays as it was.
TEST_F(MainWinTest, TheUsersOwnStoreIsReadAndSavedWhenItExists)
{
    verbena::T_Konv mine;
    mine.AddNew("Moje");
    mine.AddNew("Drugie");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(box.UserStore()).path()));
    ASSERT_EQ(verbena::SaveStoreFile(Sandbox::Bytes(box.UserStore()), mine), "");
    // Kept to show further down that editing the user's store leaves this one byte for byte as it
    // was.
    const QByteArray beside = Sandbox::ReadFile(box.Store());
    // Made again because the sandbox built its location before the user's store existed. It has to
    // happen before Open, which hands the location to the window.
    box.location =
        verbena::StoreLocation(Sandbox::Bytes(box.Store()), Sandbox::Bytes(box.UserStore()));
    auto win = Open();
    ASSERT_EQ(win->KonList->count(), 2 + kBuiltinTables);
    EXPECT_EQ(win->KonList->item(0)->text(), QStringLiteral("Moje"));
    dialogs.onExec = [&](QDialog& d) {
        if (auto* editor = qobject_cast<TD_KArr*>(&d)) {
            editor->TableList->SelectIndex(0);
            editor->Usutabel1Click();
        }
        return int(QDialog::Rejected);
    };
    win->M_ArraysClick();
    EXPECT_EQ(verbena::LoadStoreFile(Sandbox::Bytes(box.UserStore())).Count(), 1);
    EXPECT_EQ(Sandbox::ReadFile(box.Store()), beside);
}

// The editor holds the store's lock while it is open, and starts from the store as another
// program saved it since the window read it.
TEST_F(MainWinTest, TheEditorStartsFromTheStoreAnotherProgramSavedAndHoldsItsLock)
{
    auto win = Open();
    ASSERT_EQ(win->KonList->count(), 2 + kBuiltinTables);
    // Plays the other program after the window has read its tables: the store on disk now has
    // three, while the window still knows two.
    verbena::T_Konv other = box.ReadStore();
    other.AddNew("Z innego programu");
    box.WriteStore(other);
    // -1 stays if the editor never opens, so that can't be taken for an empty list.
    int tablesSeen = -1;
    bool locked = false;
    dialogs.onExec = [&](QDialog& d) {
        if (auto* editor = qobject_cast<TD_KArr*>(&d))
            tablesSeen = editor->TableList->count();
        // Checked inside the hook, while the editor is open; the check after M_ArraysClick must
        // find the lock file gone again.
        locked = QFileInfo::exists(box.Store() + QStringLiteral(".lock"));
        return int(QDialog::Rejected);
    };
    win->M_ArraysClick();
    EXPECT_EQ(tablesSeen, 3 + kBuiltinTables);
    EXPECT_TRUE(locked);
    EXPECT_FALSE(QFileInfo::exists(box.Store() + QStringLiteral(".lock")));
    // The window takes over the set the editor started from, so the other program's table shows up
    // in its list although the editor changed nothing.
    EXPECT_EQ(win->KonList->count(), 3 + kBuiltinTables);
}

// While another program holds the store's lock, the editor does not open and the window does not
// wait in its own thread: a dialog says so (in Polish) and offers to wait or cancel; waiting, it
// opens the editor by itself once the lock is free, the window handling its events meanwhile.
TEST_F(MainWinTest, WhileAnotherProgramHoldsTheStoreTheWindowOffersToWait)
{
    auto win = Open();
    verbena::StoreLock
        other; // another open of the lock file: flock sets the two against each other
    ASSERT_TRUE(other.Acquire(Sandbox::Bytes(box.Store())));
    // Frees the lock after 1.5 seconds from another thread, because this one is inside
    // M_ArraysClick until the editor has closed.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        other.Release();
    });
    bool asked = false, waited = false, ticked = false, editorLocked = false;
    QString text;
    // Called for two dialogs in turn: first the offer to wait, then, once the lock is free, the
    // editor. The type of the dialog tells which one it is.
    dialogs.onExec = [&](QDialog& d) {
        if (auto* wait = qobject_cast<TStoreLockWait*>(&d)) {
            asked = true;
            text = wait->Text->text();
            EXPECT_EQ(wait->Czekaj->text(), QStringLiteral("Czekaj"));
            EXPECT_EQ(wait->Anuluj->text(), QStringLiteral("Anuluj"));
            // Due long before the lock is released at 1500 ms. It can fire only if the event loop
            // inside wait->exec() is running, so ticked shows that the window was not blocked.
            QTimer::singleShot(50, [&] { ticked = true; });
            // Clicked before exec, so the dialog is already waiting when its loop starts; exec
            // then returns by itself once the lock has been taken.
            wait->Czekaj->click();
            waited = wait->Waiting();
            return wait->exec();
        }
        if (qobject_cast<TD_KArr*>(&d))
            editorLocked = QFileInfo::exists(box.Store() + QStringLiteral(".lock"));
        return int(QDialog::Rejected);
    };
    win->M_ArraysClick();
    // The thread uses other by reference, so it must end before other does. No ASSERT may stand
    // between its start and this line: leaving the test with the thread not joined would end the
    // whole program.
    releaser.join();
    EXPECT_TRUE(asked) << "the window waited for the lock without a word";
    EXPECT_TRUE(text.contains(QStringLiteral("inny program"))) << text.toStdString();
    EXPECT_TRUE(text.contains(box.Store())) << text.toStdString();
    EXPECT_TRUE(waited);
    EXPECT_TRUE(ticked) << "the window's events stopped while it waited";
    EXPECT_TRUE(editorLocked) << "the editor did not open under the lock once it was free";
    EXPECT_FALSE(QFileInfo::exists(box.Store() + QStringLiteral(".lock")));
}

// Cancelled, before or while waiting, the editor never opens and the other program keeps its lock.
TEST_F(MainWinTest, AWaitForTheStoreCanBeCancelled)
{
    auto win = Open();
    const QByteArray before = Sandbox::ReadFile(box.Store());
    verbena::StoreLock other;
    ASSERT_TRUE(other.Acquire(Sandbox::Bytes(box.Store())));
    std::thread releaser([&] {
        // Longer than both rounds below together, of which the slower one cancels after 200 ms, so
        // other still holds the lock when each round checks it.
        std::this_thread::sleep_for(std::chrono::milliseconds(3000));
        other.Release();
    });
    for (const bool whileWaiting : {false, true}) {
        int editors = 0, waits = 0;
        dialogs.onExec = [&](QDialog& d) {
            if (auto* wait = qobject_cast<TStoreLockWait*>(&d)) {
                ++waits;
                if (!whileWaiting)
                    return int(QDialog::Rejected); // Anuluj at once
                wait->Czekaj->click();
                // The button is the timer's context object: if the dialog were destroyed first,
                // the click would be dropped instead of reaching a deleted button.
                QTimer::singleShot(200, wait->Anuluj, &QPushButton::click);
                return wait->exec();
            }
            ++editors;
            return int(QDialog::Rejected);
        };
        win->M_ArraysClick();
        // One dialog in each round: cancelling must neither offer the wait again nor let the
        // editor open without the lock.
        EXPECT_EQ(waits, 1) << whileWaiting;
        EXPECT_EQ(editors, 0) << whileWaiting;
        EXPECT_TRUE(other.Held());
    }
    releaser.join();
    EXPECT_EQ(Sandbox::ReadFile(box.Store()), before);
}

// A lock that cannot be taken at all (here a directory in its place) is said in Polish, and the
// editor does not open without it.
TEST_F(MainWinTest, AStoreLockThatCannotBeTakenKeepsTheEditorClosed)
{
    auto win = Open();
    // A directory can't be opened for writing, so taking the lock fails at once with an error,
    // which is different from a lock held by somebody else: there is nothing to wait for. It is
    // made after Open, so the window's start is not affected.
    ASSERT_TRUE(QDir().mkpath(box.Store() + QStringLiteral(".lock")));
    int editors = 0;
    dialogs.onExec = [&](QDialog&) {
        ++editors;
        return int(QDialog::Rejected);
    };
    win->M_ArraysClick();
    EXPECT_EQ(editors, 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("Nie można założyć blokady")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(box.Store() + QStringLiteral(".lock")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("katalog")))
        << dialogs.messages[0].text.toStdString();
}

TEST_F(MainWinTest, TableNamesAreShownAsUnicode)
{
    verbena::T_Konv set;
    // The name is stored as Windows-1250 bytes. 0x9C is ś there but only a control character in
    // ISO-8859-2, so the expected text also shows which of the two code pages is used for reading
    // names.
    set.AddNew("Za\xBF\xF3\xB3\xE6 g\xEA\x9C");
    box.WriteStore(set);
    auto win = Open();
    EXPECT_EQ(win->KonList->item(0)->text(), QStringLiteral("Zażółć gęś"));
}

TEST_F(MainWinTest, MenuHoldsTheCommandsInOrder)
{
    auto win = Open();
    QStringList captions;
    const QMenu* menu = win->findChild<QMenu*>(QStringLiteral("Operacje1"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("&Operacje"));
    // Separators are recorded as "-", so one comparison covers the captions, their order and the
    // grouping.
    for (QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Tablice konwersji...."),
                                     QStringLiteral("Dodaj tag ISO-8859-2"),
                                     QStringLiteral("Ostrzegaj przez kasowaniem !"),
                                     QStringLiteral("Żądaj potwierdzenia każdego pliku"),
                                     QStringLiteral("-"), QStringLiteral("Kto zacz..."),
                                     QStringLiteral("-"), QStringLiteral("&Zakończenie")}));
    EXPECT_EQ(win->M_Exit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));

    int abouts = 0;
    dialogs.onExec = [&](QDialog& d) {
        // The comparison adds 1 for the expected title and 0 for any other dialog, so the count is
        // of this one alone.
        abouts += d.windowTitle() == QStringLiteral("Kto zacz....");
        return int(QDialog::Accepted);
    };
    win->Ktozacz1->trigger();
    EXPECT_EQ(abouts, 1);
    QApplication::setActiveWindow(win.get());
    // In the pattern field Ctrl+X cuts the text, as in every text field.
    win->Notes->setCurrentWidget(win->InCatalog);
    // A text field with the focus claims Ctrl+X before it can act as the menu's shortcut. If it
    // did not, cutting text from the pattern would close the program.
    win->Wzorzec->setFocus();
    win->Wzorzec->selectAll();
    QTest::keyClick(win->Wzorzec, Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(win->Wzorzec->text(), QString());
    win->Notes->setCurrentWidget(win->SimpleFiles);
    // The same keys, with the field's page hidden, now reach the menu command and close the
    // window, which also writes the settings.
    QTest::keyClick(win.get(), Qt::Key_X, Qt::ControlModifier);
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(box.SettingsText().contains("[Main]"));
}

TEST_F(MainWinTest, TheTableEditorOpensFromAnEmptyTableList)
{
    QFile::remove(box.Store());
    auto win = Open();
    // Without a store the list still holds the built-in tables, and the editor has to open from
    // here too, since it is the place where a first table is made.
    ASSERT_EQ(win->KonList->count(), kBuiltinTables); // nothing but the built-in tables
    int editors = 0;
    dialogs.onExec = [&](QDialog& d) {
        editors += qobject_cast<TD_KArr*>(&d) != nullptr;
        return int(QDialog::Rejected);
    };
    QTest::mouseDClick(win->KonList->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(editors, 1);
    // Only the left button counts: after a double-click with the right one the number of editors
    // must still be 1.
    QTest::mouseDClick(win->KonList->viewport(), Qt::RightButton, {}, QPoint(20, 20));
    EXPECT_EQ(editors, 1);
}

TEST_F(MainWinTest, SelectorsSetTheMasks)
{
    Sandbox::WriteFile(box.Work(QStringLiteral("a.html")), "x");
    Sandbox::WriteFile(box.Work(QStringLiteral("b.htm")), "x");
    auto win = Open();
    win->FilterCB->setFocus();
    // A key press counts as the user's choice and sets off the update by itself, unlike
    // setCurrentIndex in the other tests. One step down goes from "*.html" to "*.htm", and the new
    // mask must not take a.html along.
    QTest::keyClick(win->FilterCB, Qt::Key_Down);
    EXPECT_EQ(win->FileList->Mask(), QStringLiteral("*.htm"));
    EXPECT_EQ(win->FileEdit->text(), QStringLiteral("*.htm"));
    ASSERT_EQ(win->FileList->count(), 1);
    EXPECT_EQ(win->FileList->item(0)->text(), QStringLiteral("b.htm"));

    win->Notes->setCurrentWidget(win->InCatalog);
    win->Wzorzec->setText(QStringLiteral("strona-*.html")); // typed freely
    // Two steps down lead to "*.txt", and the choice replaces what was typed in the field.
    QTest::keyClick(win->WzFilter, Qt::Key_Down);
    QTest::keyClick(win->WzFilter, Qt::Key_Down);
    EXPECT_EQ(win->Wzorzec->text(), QStringLiteral("*.txt"));
    EXPECT_EQ(win->FileList->Mask(), QStringLiteral("*.htm")); // the other selector is not touched
}

TEST_F(MainWinTest, ClosingOrDeletingDuringABatchWaitsForItsEnd)
{
    Sandbox::WriteFile(box.Work(QStringLiteral("one.html")), "a");
    Sandbox::WriteFile(box.Work(QStringLiteral("two.html")), "a");
    auto win = Open();
    Select(*win, {QStringLiteral("one.html"), QStringLiteral("two.html")});
    std::vector<bool> visible;
    // Runs at both questions, so the window is asked to close twice while the batch is under way.
    dialogs.onQuestion = [&] {
        if (dialogs.questions.size() == 1) // nor does the Delete key start anything meanwhile
            QTest::keyClick(win->FileList, Qt::Key_Delete);
        win->close();
        visible.push_back(win->isVisible());
    };
    win->KonvertItClick();
    // Exactly two questions, one for each file. A deletion started by the Delete key would have
    // added its own, and closing early would have left only one.
    ASSERT_EQ(dialogs.questions.size(), 2u);
    EXPECT_EQ(dialogs.questions[1].title, QStringLiteral("UWAGA !!"));
    EXPECT_EQ(visible, (std::vector<bool>{true, true})); // both files were still asked about
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("two.html"))), "b\r\n");
    // The close that was put off takes effect when the batch ends, and the settings are stored
    // then, as after an ordinary close.
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(box.SettingsText().contains("[Main]"));
}
