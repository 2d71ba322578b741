// The table editor and the name dialog on the offscreen platform, over a temporary store.
#include "fixture.h"

#include "window_look.h"

#include "table_editor.h"
#include "table_list.h"
#include "table_name_dialog.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// Types text into widget as key events carrying the characters (QTest's keyClicks knows ASCII
// only).
void Type(QWidget* widget, const QString& text)
{
    // sendEvent delivers each key before it returns, so the text is in the widget when Type ends,
    // with no event loop needed.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &release);
    }
}

using Pairs = std::vector<verbena::T_KonS>;

// Gives each test three tables in memory and a store file holding the same ones. The editor works
// on set itself, so a test can tell what was taken into a table (look at set) from what was saved
// (read the store again). The dialogs are fakes that note what they were asked and give prepared
// answers, so no test here blocks unless it brings the real ones.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Numbers are handed out from 1 in the order of adding. Tests count on them, and on the
        // next new table getting 4.
        set.AddNew("Pierwsza"); // id 1
        set.FindById(1)->AddPair("a", "b");
        set.FindById(1)->AddPair("c", "d");
        // B9 is ą in Windows-1250; it shows that the grid decodes the bytes and OK encodes them
        // again.
        set.FindById(1)->AddPair("e", "\xB9");
        set.AddNew("Druga");   // id 2, no pairs
        set.AddNew("Trzecia"); // id 3
        set.FindById(3)->AddPair("x", "y");
        box.WriteStore(set);
        // Taken after the write, so it holds the exact bytes the editor finds when it opens.
        storeBefore = Sandbox::ReadFile(box.Store());
    }

    // Shows the editor without exec(), so the test goes on and can click, type and look while it
    // is open. Initialise comes first, as the grid and list are filled by then.
    std::unique_ptr<TD_KArr> Open()
    {
        auto d = std::make_unique<TD_KArr>(set, box.location, *box.settings, dialogs);
        d->Initialise();
        d->show();
        return d;
    }

    // Replaces the whole grid, as if the user had typed the rows. SetCell takes the column first
    // and counts the header as row 0, so two rows need a row count of 3 and go into rows 1 and 2.
    static void FillRows(TD_KArr& d, const std::vector<std::pair<QString, QString>>& rows)
    {
        d.KonTable->clearContents();
        d.KonTable->SetRowCount(static_cast<int>(rows.size()) + 1);
        for (size_t i = 0; i < rows.size(); ++i) {
            d.KonTable->SetCell(0, static_cast<int>(i) + 1, rows[i].first);
            d.KonTable->SetCell(1, static_cast<int>(i) + 1, rows[i].second);
        }
    }

    static QStringList Names(const TD_KArr& d)
    {
        QStringList names;
        for (int r = 0; r < d.TableList->count(); ++r)
            names << d.TableList->item(r)->text();
        return names;
    }

    // Compares bytes with the store as SetUp left it. A test that writes the store itself must
    // keep its own copy to compare with.
    bool StoreUnchanged() const { return Sandbox::ReadFile(box.Store()) == storeBefore; }

    // Declared before the rest, so it is destroyed last, after the objects that may still use its
    // files.
    Sandbox box;
    // Notes questions and messages in order. Yes is the answer unless a test puts others in
    // answers; names are handed out one for each time a name is asked for.
    FakeDialogs dialogs;
    verbena::T_Konv set;
    QByteArray storeBefore;
};

} // namespace

TEST_F(EditorTest, OpensOnTheFirstTableWithItsPairsDecoded)
{
    auto d = Open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Tablice konwersji"));
    EXPECT_EQ(Names(*d), (QStringList{QStringLiteral("Pierwsza"), QStringLiteral("Druga"),
                                      QStringLiteral("Trzecia")}));
    EXPECT_EQ(d->TableList->SelectedId(), 1);
    EXPECT_EQ(d->KonTable->horizontalHeaderItem(0)->text(), QStringLiteral("Z napisu"));
    EXPECT_EQ(d->KonTable->horizontalHeaderItem(1)->text(), QStringLiteral("Na napis"));
    const int client = d->KonTable->width() - 2 * d->KonTable->frameWidth();
    // The columns share the width inside the frame, less 5: with 305 pixels inside, each gets 150.
    EXPECT_EQ(d->KonTable->columnWidth(0), (client - 5) / 2);
    // Three pairs and the header, which RowCount includes.
    ASSERT_EQ(d->KonTable->RowCount(), 4);
    EXPECT_EQ(d->KonTable->Cell(0, 3), QStringLiteral("e"));
    EXPECT_EQ(d->KonTable->Cell(1, 3), QStringLiteral("ą"));
    EXPECT_TRUE(d->MKop->isEnabled());
    EXPECT_FALSE(d->MPaste->isEnabled());
    EXPECT_EQ(d->geometry().topLeft(), QPoint(100, 100));

    // A table without pairs shows the header and one empty row.
    d->TableList->SelectIndex(1);
    // Selecting from code is followed by raising OnChange by hand, so that the grid is filled for
    // the new table before it is looked at.
    emit d->TableList->OnChange(d->TableList);
    EXPECT_EQ(d->KonTable->RowCount(), 2);
    EXPECT_EQ(d->KonTable->Cell(0, 1), QString());
}

// Runs OK over several grids and checks the question, the table in memory and the store. A row is
// refused when one of its cells is blank, or when its "Na napis" equals the "Z napisu" of an
// earlier row.
TEST_F(EditorTest, OkTakesTheRowsThatPassTheRulesAndNamesTheOthersFirst)
{
    struct Case {
        const char* what;
        std::vector<std::pair<QString, QString>> rows;
        Pairs expected;
        QStringList named; // the lines of the question about the rows left out; none: no question
    };
    // Order matters. In the first case row 1 gives "a" and row 2 looks for "a", which is allowed
    // because the "from" text comes later. In the second case row 2 gives "a", already looked for
    // by row 1, so it is left out. In the third, row 4 is blank on both sides and goes silently
    // but still counts, so the rows named are 1, 3 and 5.
    const Case cases[] = {
        {"both rows",
         {{QStringLiteral("ą"), QStringLiteral("a")}, {QStringLiteral("a"), QStringLiteral("b")}},
         {{"\xB9", "a"}, {"a", "b"}},
         {}},
        {"to text equal to an earlier from text",
         {{QStringLiteral("a"), QStringLiteral("b")}, {QStringLiteral("x"), QStringLiteral("a")}},
         {{"a", "b"}},
         {QStringLiteral("wiersz 2: „x” → „a” („a” jest już w kolumnie „Z napisu” wiersza 1)")}},
        {"blank cells drop the row, spaces inside are kept; empty rows go without a word",
         {{QStringLiteral("a"), QStringLiteral("   ")},
          {QStringLiteral("  a"), QStringLiteral("b ")},
          {QString(), QStringLiteral("x")},
          {QStringLiteral(" "), QString()},
          {QStringLiteral("k"), QStringLiteral("\t")}},
         {{"  a", "b "}},
         {QStringLiteral("wiersz 1: „a” → „   ” (pusta kolumna „Na napis”)"),
          QStringLiteral("wiersz 3: „” → „x” (pusta kolumna „Z napisu”)"),
          QStringLiteral("wiersz 5: „k” → „\t” (pusta kolumna „Na napis”)")}},
    };
    for (const Case& c : cases) {
        // The fake keeps its questions between cases, and so does set its pairs. The questions are
        // cleared here, and the pairs are replaced by the next OK.
        dialogs.questions.clear();
        auto d = Open();
        FillRows(*d, c.rows);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton); // and Yes to a question
        if (c.named.isEmpty()) {
            EXPECT_TRUE(dialogs.questions.empty()) << c.what;
        } else {
            // ASSERT stops the test here when there is no question, so that index 0 below is not
            // read from an empty list.
            ASSERT_EQ(dialogs.questions.size(), 1u) << c.what;
            EXPECT_EQ(dialogs.questions[0].title, QStringLiteral("UWAGA!"));
            EXPECT_EQ(dialogs.questions[0].icon, QMessageBox::Warning);
            EXPECT_EQ(dialogs.questions[0].text,
                      QStringLiteral("Tych wierszy tablica nie przyjmie:\r\n") +
                          c.named.join(QStringLiteral("\r\n")) +
                          QStringLiteral("\r\n\r\nZapisać tablicę bez nich ?"))
                << c.what;
        }
        EXPECT_EQ(d->result(), QDialog::Accepted) << c.what;
        EXPECT_FALSE(d->isVisible()) << c.what;
        EXPECT_EQ(set.FindById(1)->Pairs(), c.expected) << c.what;
        // OK both changes the table and saves, so the file read back must match memory.
        EXPECT_EQ(Contents(box.ReadStore()), Contents(set)) << c.what;
    }
}

TEST_F(EditorTest, NoToTheRowsLeftOutKeepsTheDialogTheGridAndTheTable)
{
    // Pairs that chain, as in a code-page table: š's ISO-8859-2 byte is ą's Windows-1250 byte, so
    // the second row's "Na napis" shows as the first row's "Z napisu".
    const Pairs chained = {{"\xB9", "\xB1"}, {"\x9A", "\xB9"}, {"\x9C", "\xB6"}};
    verbena::T_KArr* table = set.FindById(1);
    table->ClearPairs();
    // AddPair takes the chained pair although the editor's OK objects to it: the second pair's B9
    // is what the first one looks for. A stored table can therefore raise the question with no
    // edit made.
    for (const verbena::T_KonS& pair : chained)
        table->AddPair(pair.FromText, pair.ToText);
    box.WriteStore(set);
    // The store was written again after SetUp, so StoreUnchanged would compare with the wrong
    // bytes. This copy takes its place.
    const QByteArray store = Sandbox::ReadFile(box.Store());

    auto d = Open();
    // One No. It is set again before the second OK, as each question needs its answer.
    dialogs.answers = {false};
    d->BitBtn1Click(); // no edit at all
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_TRUE(dialogs.questions[0].text.contains(
        QStringLiteral("wiersz 2: „š” → „ą” („ą” jest już w kolumnie „Z napisu” wiersza 1)")))
        << dialogs.questions[0].text.toStdString();
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(table->Pairs(), chained);
    EXPECT_EQ(Sandbox::ReadFile(box.Store()), store);
    ASSERT_EQ(d->KonTable->RowCount(), 4);
    EXPECT_EQ(d->KonTable->Cell(0, 2), QStringLiteral("š"));
    EXPECT_EQ(d->KonTable->Cell(1, 2), QStringLiteral("ą"));

    // A long list names the first twenty rows and how many there are.
    FillRows(*d, std::vector<std::pair<QString, QString>>(25, {QStringLiteral("x"), QString()}));
    dialogs.answers = {false};
    d->BitBtn1Click();
    ASSERT_EQ(dialogs.questions.size(), 2u);
    const QStringList lines = dialogs.questions[1].text.split(QStringLiteral("\r\n"));
    // The heading, twenty rows, the line with the total, then an empty line and the closing
    // question: 24 in all. The heading is lines[0], so lines[20] is row 20 and lines[21] the
    // total.
    ASSERT_EQ(lines.size(), 1 + 20 + 1 + 2);
    EXPECT_EQ(lines[20], QStringLiteral("wiersz 20: „x” → „” (pusta kolumna „Na napis”)"));
    EXPECT_EQ(lines[21], QStringLiteral("… (razem pominiętych wierszy: 25)"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(table->Pairs(), chained);
}

// The real message box: Enter on the question about rows left out answers No, so nothing is saved
// and the editor stays open with its grid.
TEST_F(EditorTest, EnterOnTheQuestionAboutRowsLeftOutSavesNothing)
{
    TQtDialogs real;
    TD_KArr d(set, box.location, *box.settings, real);
    d.Initialise();
    d.show();
    FillRows(d, {{QStringLiteral("a"), QStringLiteral("b")},
                 {QStringLiteral("x"), QStringLiteral("a")}});
    const Pairs before = set.FindById(1)->Pairs();

    QString asked;
    QTimer enter;
    // The question appears inside BitBtn1Click, which does not return until it is answered. The
    // timer therefore looks every 10 ms from the question's own event loop and presses Enter once
    // a message box is up.
    QObject::connect(&enter, &QTimer::timeout, [&] {
        if (auto* question = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            asked = question->text();
            QTest::keyClick(question, Qt::Key_Return);
        }
    });
    enter.start(10);
    // If no question came, this would return at once with asked still empty, and the check on its
    // text would fail.
    d.BitBtn1Click();
    enter.stop();

    EXPECT_TRUE(asked.endsWith(QStringLiteral("Zapisać tablicę bez nich ?")))
        << asked.toStdString();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(set.FindById(1)->Pairs(), before);
    EXPECT_TRUE(StoreUnchanged());
    EXPECT_EQ(d.KonTable->Cell(0, 2), QStringLiteral("x"));
}

TEST_F(EditorTest, ARightClickOnAnotherTablePicksNothing)
{
    // The grid shows the first table; OK must not take it into the table under the pop-up menu.
    auto d = Open();
    QSignalSpy menus(d->TableList, &QWidget::customContextMenuRequested);
    // The third table's place is in the list's viewport; mapTo turns it into window coordinates,
    // since the click below is given to the window.
    const QRect third = d->TableList->visualItemRect(d->TableList->item(2));
    // Through the native window, as the platform delivers it, so that the pop-up menu comes too.
    QTest::mouseClick(d->windowHandle(), Qt::RightButton, {},
                      d->TableList->viewport()->mapTo(d.get(), third.center()));
    EXPECT_EQ(menus.count(), 1);
    // The click leaves the menu open, and it is put away before going on.
    d->TabListMenu->hide();
    EXPECT_EQ(d->TableList->SelectedId(), 1);
    // OK writes the grid into the selected table. Had the right click moved the selection without
    // refreshing the grid, table 3 would now hold the three pairs of table 1.
    d->BitBtn1Click();
    EXPECT_EQ(set.FindById(3)->Pairs(), (Pairs{{"x", "y"}}));
    EXPECT_EQ(set.FindById(1)->PairCount(), 3);
}

TEST_F(EditorTest, DraggingOverTheTablesShowsTheTableWhereTheButtonIsReleased)
{
    auto d = Open();
    const QPoint first = d->TableList->visualItemRect(d->TableList->item(0)).center();
    const QPoint third = d->TableList->visualItemRect(d->TableList->item(2)).center();
    QTest::mousePress(d->TableList->viewport(), Qt::LeftButton, {}, first);
    // A move in the middle of a drag: no button changes state, while the left one is reported as
    // held down.
    QMouseEvent move(QEvent::MouseMove, QPointF(third),
                     d->TableList->viewport()->mapToGlobal(QPointF(third)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(d->TableList->viewport(), &move);
    QTest::mouseRelease(d->TableList->viewport(), Qt::LeftButton, {}, third);
    ASSERT_EQ(d->TableList->SelectedId(), 3);
    EXPECT_EQ(d->KonTable->Cell(0, 1), QStringLiteral("x"));
    // Saving straight after the drag shows that grid and selection agree. If only one had followed
    // the mouse, a table would get another table's pairs.
    d->BitBtn1Click();
    EXPECT_EQ(set.FindById(3)->Pairs(), (Pairs{{"x", "y"}}));
    EXPECT_EQ(set.FindById(1)->PairCount(), 3);
}

TEST_F(EditorTest, OkTakesWhatIsTypedInTheOpenCellEditor)
{
    auto d = Open();
    d->KonTable->setFocus();
    d->KonTable->setCurrentCell(0, 1); // row 1, column "Na napis"
    // Making a cell current opens its editor, and indexWidget finds that line edit. It would be
    // null if no editor had opened, hence the check below.
    auto* editor = qobject_cast<QLineEdit*>(d->KonTable->indexWidget(d->KonTable->currentIndex()));
    ASSERT_NE(editor, nullptr);
    // With the old "b" selected, the typed text replaces it rather than being added to it.
    editor->selectAll();
    Type(editor, QStringLiteral("żółw"));
    // The editor is still open and the cell has not been left, so OK itself has to take over the
    // unfinished text.
    d->BitBtn1Click();
    // The typed word in Windows-1250: ż is BF, ó is F3, ł is B3, and w stays as it is.
    EXPECT_EQ(set.FindById(1)->Pair(0), (verbena::T_KonS{"a", "\xBF\xF3\xB3w"}));
}

TEST_F(EditorTest, OkRefusesACharacterThatWindows1250CannotHold)
{
    auto d = Open();
    // Column 1, row 2: the arrow has no byte in Windows-1250. The message has to name the
    // character, its code and the row, so the user can find it.
    d->KonTable->SetCell(1, 2, QStringLiteral("d→"));
    d->BitBtn1Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("„→” (U+2192)")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("wiersz 2")));
    EXPECT_TRUE(d->isVisible());
    // The refusal is for the whole table: neither set nor the store has changed, and the editor
    // stays open for a correction.
    EXPECT_EQ(set.FindById(1)->PairCount(), 3);
    EXPECT_TRUE(StoreUnchanged());
}

TEST_F(EditorTest, OkRefusesATextTooLongForTheStore)
{
    auto d = Open();
    // The two halves mark the limit: 1025 characters are refused and 1024 are taken. Each q is one
    // byte, so characters and bytes count the same.
    d->KonTable->SetCell(1, 1, QString(1025, QLatin1Char('q')));
    d->BitBtn1Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("1025")));
    EXPECT_EQ(set.FindById(1)->Pair(0).ToText, "b");
    EXPECT_TRUE(StoreUnchanged());

    // The refusal left the editor open, so the same one goes on with the shorter text.
    d->KonTable->SetCell(1, 1, QString(1024, QLatin1Char('q')));
    d->BitBtn1Click();
    EXPECT_EQ(set.FindById(1)->Pair(0).ToText, std::string(1024, 'q'));
    EXPECT_EQ(Contents(box.ReadStore()), Contents(set));
}

TEST_F(EditorTest, OkWithoutATableKeepsTheDialogOpen)
{
    // An empty set leaves nothing for the grid to be saved into, so OK must neither close the
    // editor nor touch the store, and there is nothing to copy.
    verbena::T_Konv empty;
    TD_KArr d(empty, box.location, *box.settings, dialogs);
    d.Initialise();
    d.show();
    d.BitBtn1Click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(StoreUnchanged());
    EXPECT_FALSE(d.MKop->isEnabled());
}

TEST_F(EditorTest, TheCloseBoxDropsGridEditsAndKeepsThePosition)
{
    {
        // The inner block destroys the first editor before a second one is opened to read the
        // position back.
        auto d = Open();
        d->KonTable->SetCell(0, 1, QStringLiteral("zmiana"));
        d->Dodajwiersz1Click();
        // Three pairs fill rows 1 to 3 under the header, so the row just added is row 4.
        d->KonTable->SetCell(0, 4, QStringLiteral("nowy"));
        d->KonTable->SetCell(1, 4, QStringLiteral("wiersz"));
        d->setGeometry(QRect(QPoint(150, 70), d->size()));
        d->close();
        EXPECT_NE(d->result(), QDialog::Accepted);
    }
    EXPECT_EQ(set.FindById(1)->Pairs(), (Pairs{{"a", "b"}, {"c", "d"}, {"e", "\xB9"}}));
    EXPECT_TRUE(StoreUnchanged());
    // The kept position is looked up in the settings text, where Left is written before Top.
    EXPECT_TRUE(box.SettingsText().contains("[Tables_Form]\nLeft=150\nTop=70"))
        << box.SettingsText().toStdString();
    auto again = Open();
    EXPECT_EQ(again->geometry().topLeft(), QPoint(150, 70));
}

TEST_F(EditorTest, ReopensWhereItWasClosedWithTheWholeGridInView)
{
    // Enough pairs for a vertical scroll bar beside the grid.
    verbena::T_KArr* table = set.FindById(1);
    // Adds the 19 letters from f to x, each turned into its capital, which in ASCII is 32 lower: f
    // is 102 and F is 70. With the three from SetUp that makes 22 pairs.
    for (char c = 'f'; c <= 'x'; ++c)
        table->AddPair(std::string(1, c), std::string(1, static_cast<char>(c - 32)));
    TRegistry reg(*box.settings);
    reg.WriteInteger(QStringLiteral("Tables_Form"), QStringLiteral("Top"), 70);
    reg.WriteInteger(QStringLiteral("Tables_Form"), QStringLiteral("Left"), 150);

    // Each round closes the editor and so keeps its position again. If the frame were counted in
    // on reading or writing, the window would creep a little further with each round.
    for (int round = 0; round < 3; ++round) {
        auto d = Open();
        // The window's frame comes on top of the kept corner, never the other way round.
        EXPECT_EQ(d->geometry().topLeft(), QPoint(150, 70)) << round;
        // The rest proves something only if the vertical bar is there, as it takes width from the
        // columns.
        ASSERT_TRUE(d->KonTable->verticalScrollBar()->isVisible());
        d->KonTable->setFocus();
        // Qt's rows count from 0, so the last of 22 pairs is row 21. Going to the right-hand cell
        // would scroll the grid sideways if the columns were too wide.
        d->KonTable->setCurrentCell(table->PairCount() - 1, 1); // the last "Na napis"
        const QScrollBar* side = d->KonTable->horizontalScrollBar();
        // A maximum of 0 means there is nothing to scroll to, and column 0 must still begin at the
        // left edge.
        EXPECT_EQ(side->maximum(), 0) << round;
        EXPECT_EQ(side->value(), 0) << round;
        EXPECT_EQ(d->KonTable->horizontalHeader()->sectionViewportPosition(0), 0) << round;
        d->close();
    }
    EXPECT_TRUE(box.SettingsText().contains("[Tables_Form]\nLeft=150\nTop=70"))
        << box.SettingsText().toStdString();
}

TEST_F(EditorTest, DeleteRowNeedsASelectedCellAndDoesNotSave)
{
    auto d = Open();
    // Going to another table and back leaves the first one shown with no cell selected, the state
    // the next step needs.
    d->TableList->SelectIndex(2);
    emit d->TableList->OnChange(d->TableList);
    d->TableList->SelectIndex(0);
    emit d->TableList->OnChange(d->TableList);
    d->Usuwiersz1Click(); // no cell selected since the switch
    EXPECT_EQ(set.FindById(1)->PairCount(), 3);

    d->KonTable->SetCell(1, 1, QStringLiteral("edited"));
    // item() counts from 0 without the header, so this is the third pair, which SelectedRow below
    // calls 3.
    const QRect cell = d->KonTable->visualItemRect(d->KonTable->item(2, 0));
    QTest::mouseClick(d->KonTable->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(d->SelectedRow(), 3);
    d->Usuwiersz1Click();
    // Deleting a row changes the table in memory at once, though the store stays as it was until a
    // save.
    EXPECT_EQ(set.FindById(1)->Pairs(), (Pairs{{"a", "b"}, {"c", "d"}}));
    EXPECT_EQ(d->KonTable->Cell(1, 1), QStringLiteral("b")); // the refresh dropped the edit
    // 0 stands for no selection, so a second click on delete would have no row to remove.
    EXPECT_EQ(d->SelectedRow(), 0);
    EXPECT_TRUE(StoreUnchanged());

    d->Zapiszteraz1Click();
    EXPECT_EQ(Contents(box.ReadStore()), Contents(set));
}

TEST_F(EditorTest, TheKeyboardSelectsRowsToo)
{
    auto d = Open();
    // Key focus goes only to a widget of the active window, so Tab would not reach the grid
    // without this.
    QApplication::setActiveWindow(d.get());
    d->BitBtn1->setFocus();
    QTest::keyClick(d->BitBtn1, Qt::Key_Tab);
    ASSERT_TRUE(d->KonTable->hasFocus());
    d->Usuwiersz1Click(); // entering the grid selects no row
    EXPECT_EQ(set.FindById(1)->PairCount(), 3);

    QTest::keyClick(d->KonTable, Qt::Key_Down);                 // row 1
    // The first Down opened a cell editor that now has the focus. The key goes to that widget, as
    // a real key press would, and the grid must still move on.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down); // row 2, from the cell editor
    EXPECT_EQ(d->SelectedRow(), 2);
    d->Usuwiersz1Click();
    EXPECT_EQ(set.FindById(1)->Pairs(), (Pairs{{"a", "b"}, {"e", "\xB9"}}));
}

TEST_F(EditorTest, NewTableTakesTheTrimmedName)
{
    auto d = Open();
    // One entry for each time the name is asked for, in order: spaces to trim, a cancel, only
    // blanks, the same name again, and a name that cannot be stored.
    dialogs.names = {QStringLiteral("  Nowa  "), std::nullopt, QStringLiteral(" \t "),
                     QStringLiteral("Nowa"), QStringLiteral("Zła→nazwa")};
    d->Nowatabela1Click();
    EXPECT_EQ(set.Table(3).Name, "Nowa");
    // Table() counts from 0 while numbers start at 1, so the fourth table is at index 3 and has
    // number 4.
    EXPECT_EQ(set.Table(3).Id, 4);
    EXPECT_EQ(d->TableList->SelectedId(), 4);
    EXPECT_EQ(d->KonTable->RowCount(), 2);
    EXPECT_EQ(Contents(box.ReadStore()), Contents(set));

    d->Nowatabela1Click(); // cancelled
    d->Nowatabela1Click(); // only blanks
    EXPECT_EQ(set.Count(), 4);

    // Insert in the table list asks too; the same name again is kept under a new number.
    QTest::keyClick(d->TableList, Qt::Key_Insert);
    ASSERT_EQ(set.Count(), 5);
    EXPECT_EQ(set.Table(4).Name, "Nowa");
    EXPECT_EQ(set.Table(4).Id, 5);

    d->Nowatabela1Click(); // a name Windows-1250 cannot hold
    EXPECT_EQ(set.Count(), 5);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.contains(QStringLiteral("„→”")));
    // Each of the five attempts asked, even those that added nothing.
    EXPECT_EQ(dialogs.namesAsked, 5);
}

TEST_F(EditorTest, DeletingATableSelectsTheOneBeforeIt)
{
    auto d = Open();
    // Removing the third table selects the second. Removing the first then has none before it, so
    // the selection stays at index 0, where Druga has moved up.
    d->TableList->SelectIndex(2);
    d->Usutabel1Click();
    EXPECT_EQ(Names(*d), (QStringList{QStringLiteral("Pierwsza"), QStringLiteral("Druga")}));
    EXPECT_EQ(d->TableList->SelectedIndex(), 1);
    d->TableList->SelectIndex(0);
    d->Usutabel1Click();
    EXPECT_EQ(Names(*d), (QStringList{QStringLiteral("Druga")}));
    EXPECT_EQ(d->TableList->SelectedIndex(), 0);
    // A deleted table goes from the store at once and, as the next check shows, without a
    // question.
    EXPECT_EQ(Contents(box.ReadStore()), Contents(set));
    EXPECT_TRUE(dialogs.questions.empty());
}

TEST_F(EditorTest, PasteHandsTheCopyOverOnce)
{
    auto d = Open();
    d->MKopClick();
    EXPECT_TRUE(d->MPaste->isEnabled());
    // The table changes after the copy is taken, so the paste below shows whether the copy has
    // pairs of its own.
    set.FindById(1)->AddPair("later", "change"); // the copy was taken before

    dialogs.names = {QStringLiteral("druga")};
    d->MPasteClick();
    ASSERT_EQ(set.Count(), 4);
    // "druga" clashes with "Druga" because letter case is ignored, so the name gets a suffix with
    // the new table's number, 4.
    EXPECT_EQ(set.Table(3).Name, "druga(kopia 4)");
    EXPECT_EQ(set.Table(3).Pairs(), (Pairs{{"a", "b"}, {"c", "d"}, {"e", "\xB9"}}));
    EXPECT_EQ(d->TableList->SelectedId(), 4);
    EXPECT_FALSE(d->MPaste->isEnabled());
    // A paste uses the copy up, and the menu item goes grey with it.
    EXPECT_FALSE(d->HasHeldCopy());
    EXPECT_EQ(Contents(box.ReadStore()), Contents(set));

    d->MPasteClick(); // nothing held any more
    EXPECT_EQ(set.Count(), 4);
    // The second paste stopped before asking for a name, so the count is still 1.
    EXPECT_EQ(dialogs.namesAsked, 1);

    // A cancelled name keeps the copy for later.
    d->MKopClick();
    // The first paste is cancelled and the second gets a name, which works only if the cancel left
    // the copy in place.
    dialogs.names = {std::nullopt, QStringLiteral("Inna")};
    d->MPasteClick();
    EXPECT_TRUE(d->HasHeldCopy());
    d->MPasteClick();
    EXPECT_EQ(set.Table(4).Name, "Inna");
}

TEST_F(EditorTest, ImportPrefixesClashingNamesAndLeavesTheStore)
{
    verbena::T_Konv other;
    // The same name as the first table apart from letter case, which is enough to count as a
    // clash.
    other.AddNew("PIERWSZA");
    other.FindById(1)->AddPair("p", "q");
    other.AddNew("Obca");
    const QString file = box.Path(QStringLiteral("inne.MV32Dta"));
    // Saving returns an empty text when it succeeds. Without the file, the import below would test
    // nothing.
    ASSERT_EQ(verbena::SaveStoreFile(Sandbox::Bytes(file), other), "");

    auto d = Open();
    d->TableList->SelectIndex(1);
    // Takes a copy beforehand, so that the check after the import can show it is dropped.
    d->MKopClick();
    dialogs.openName = file;
    d->Import1Click();
    EXPECT_EQ(dialogs.lastFilter, QStringLiteral("Tablice konwersji|*.MV32Dta"));
    EXPECT_EQ(
        Names(*d),
        (QStringList{QStringLiteral("Pierwsza"), QStringLiteral("Druga"), QStringLiteral("Trzecia"),
                     QStringLiteral("(import 4) PIERWSZA"), QStringLiteral("Obca")}));
    // Imported tables are added at the end with new numbers. The clashing name gets a prefix with
    // its new number 4, and Obca, which was number 2 in its own file, becomes 5.
    EXPECT_EQ(set.Table(3).Pairs(), (Pairs{{"p", "q"}}));
    EXPECT_EQ(set.Table(4).Id, 5);
    EXPECT_EQ(d->TableList->SelectedIndex(), 1);
    EXPECT_FALSE(d->MPaste->isEnabled());
    // An import changes only the tables in memory; it is not saved by itself.
    EXPECT_TRUE(StoreUnchanged());

    dialogs.openName = box.Path(QStringLiteral("brak.MV32Dta"));
    d->Import1Click();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Import"));
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("Błąd otwarcia pliku\r\n") + dialogs.openName);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Warning);
    // The failed import must leave the five tables as they were.
    EXPECT_EQ(set.Count(), 5);
}

TEST_F(EditorTest, ExportAlwaysWritesAStoreFileName)
{
    auto d = Open();
    // A name without an ending gets the store's one, a right name is kept, and .txt is replaced,
    // so all three lead to tab.MV32Dta.
    for (const char* chosen : {"tab", "tab.MV32Dta", "tab.txt"}) {
        // Removes the result of the round before, which would otherwise pass the check even if
        // this export wrote nothing.
        QFile::remove(box.Path(QStringLiteral("tab.MV32Dta")));
        dialogs.saveName = box.Path(QString::fromLatin1(chosen));
        d->Export1Click();
        EXPECT_EQ(Contents(verbena::LoadStoreFile(
                      Sandbox::Bytes(box.Path(QStringLiteral("tab.MV32Dta"))))),
                  Contents(set))
            << chosen;
        EXPECT_FALSE(QFile::exists(box.Path(QStringLiteral("tab.txt")))) << chosen;
    }
    EXPECT_EQ(dialogs.lastFilter, QStringLiteral("Tablie konwersji|*.MV32Dta"));

    // Exporting over an earlier export keeps the earlier one as the backup.
    const QByteArray earlier = Sandbox::ReadFile(box.Path(QStringLiteral("tab.MV32Dta")));
    // Makes the next export differ from the earlier one, so the backup can be told from the new
    // file. saveName still holds the last choice, tab.txt, which leads to the same file.
    set.DeleteById(2);
    d->Export1Click();
    EXPECT_EQ(Sandbox::ReadFile(box.Path(QStringLiteral("tab.BAK"))), earlier);
    EXPECT_EQ(
        verbena::LoadStoreFile(Sandbox::Bytes(box.Path(QStringLiteral("tab.MV32Dta")))).Count(), 2);

    dialogs.saveName.clear(); // cancelled
    d->Export1Click();
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(EditorTest, AddRowAndInsertGrowTheGrid)
{
    auto d = Open();
    ASSERT_EQ(d->KonTable->RowCount(), 4);
    d->Dodajwiersz1Click();
    EXPECT_EQ(d->KonTable->RowCount(), 5);
    // Insert adds a row as the menu does and also moves to it: six rows with the header, so the
    // new one is grid row 5, or row 4 in Qt's count.
    QTest::keyClick(d->KonTable, Qt::Key_Insert);
    EXPECT_EQ(d->KonTable->RowCount(), 6);
    EXPECT_EQ(d->KonTable->currentRow(), 4); // grid row 5
    EXPECT_EQ(d->KonTable->currentColumn(), 0);
    EXPECT_EQ(d->SelectedRow(), 5);

    // Insert in the open cell editor works the same way.
    auto* editor = d->KonTable->indexWidget(d->KonTable->currentIndex());
    ASSERT_NE(editor, nullptr);
    // The key goes to the line edit that has opened in the new row, which must pass it on to the
    // grid and not keep it.
    QTest::keyClick(editor, Qt::Key_Insert);
    EXPECT_EQ(d->KonTable->RowCount(), 7);

    // A release whose press went elsewhere (to a dialog that closed on it) adds nothing, in the
    // grid as in the table list.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Insert, Qt::NoModifier);
    QApplication::sendEvent(d->KonTable, &release);
    EXPECT_EQ(d->KonTable->RowCount(), 7);
    QApplication::sendEvent(d->TableList, &release);
    EXPECT_EQ(dialogs.namesAsked, 0);
}

TEST(TDName, TheRealDialogReturnsTheNameOrNothing)
{
    TQtDialogs dialogs;
    QString title;
    // Set before AskTableName, which blocks until the dialog closes. The timer fires inside the
    // dialog's own event loop and finds it as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TDName*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        title = d->windowTitle();
        Type(d->TName, QStringLiteral("Tabela ą"));
        QTest::mouseClick(d->OkBut, Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.AskTableName(nullptr), std::optional<QString>(QStringLiteral("Tabela ą")));
    EXPECT_EQ(title, QStringLiteral("Nowa tabela"));

    // A name is typed before Cancel, so the empty result shows that the text is dropped and not
    // merely missing.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TDName*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->TName, QStringLiteral("x"));
        QTest::mouseClick(d->CanBut, Qt::LeftButton);
    });
    EXPECT_EQ(dialogs.AskTableName(nullptr), std::nullopt);
}

TEST(TQtDialogs, QtsOwnTextsArePolish)
{
    QTranslator* polish = InstallPolishQtTexts();
    // Without the translation file there is nothing to check, so the test stops here with the
    // reason.
    ASSERT_NE(polish, nullptr) << "Qt's Polish translation (qtbase_pl.qm) is not installed";
    QStringList captions;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        captions << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
        // AskYesNo blocks until its box closes, so the captions are read and the box answered from
        // the timer.
        box->button(QMessageBox::No)->click();
    });
    TQtDialogs().AskYesNo(nullptr, QStringLiteral("Kasowanie"),
                          QStringLiteral("Usunąć oznaczone pliki ??"), QMessageBox::Warning);
    // Taken out and deleted, so that tests run later in the same program get Qt's own texts
    // unchanged.
    QCoreApplication::removeTranslator(polish);
    delete polish;
    EXPECT_EQ(captions, (QStringList{QStringLiteral("&Tak"), QStringLiteral("&Nie")}));
}

TEST(TQtDialogs, QuestionsAreYesNoMessageBoxes)
{
    TQtDialogs dialogs;
    // Asks the same question twice, clicking Yes and then No, so the result is seen to follow the
    // button.
    for (const bool yes : {true, false}) {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        // Notes what the box shows while it is up, because it is gone once AskYesNo returns. The
        // checks on these values come afterwards.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            buttons = box->standardButtons();
            QTest::mouseClick(box->button(yes ? QMessageBox::Yes : QMessageBox::No),
                              Qt::LeftButton);
        });
        EXPECT_EQ(dialogs.AskYesNo(nullptr, QStringLiteral("Kasowanie"),
                                   QStringLiteral("Usunąć oznaczone pliki ??"),
                                   QMessageBox::Warning),
                  yes);
        EXPECT_EQ(title, QStringLiteral("Kasowanie"));
        EXPECT_EQ(text, QStringLiteral("Usunąć oznaczone pliki ??"));
        EXPECT_EQ(icon, QMessageBox::Warning);
        EXPECT_EQ(buttons, QMessageBox::Yes | QMessageBox::No);
    }
}
