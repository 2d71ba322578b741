// The window parts of tables that name their code pages: the editor's two lists, the built-in
// tables, the check box that converts files found converted already, the summary of the files
// left alone and the status line's look at the selected file.
#include "fixture.h"

#include "code_page_lists.h"
#include "file_controls.h"
#include "main_window.h"
#include "table_editor.h"
#include "table_list.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTest>

#include "tables/store_pages.h"

namespace {

using verbena::CodePage;

class CodePagesTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        verbena::T_Konv set;
        set.AddNew("Polskie"); // id 1: ą (Windows-1250) -> ą (ISO-8859-2), both code pages named
        set.FindById(1)->AddPair("\xB9", "\xB1");
        set.FindById(1)->FromPage = CodePage::Windows1250;
        set.FindById(1)->ToPage = CodePage::Iso88592;
        set.AddNew("Bez kodowań"); // id 2
        set.FindById(2)->AddPair("a", "b");
        box.WriteStore(set);
    }

};

TEST_F(CodePagesTest, TheEditorShowsAndKeepsEachTablesCodePages)
{
    auto win = Open();
    ASSERT_EQ(win->KonList->count(), 4);
    EXPECT_EQ(win->KonList->item(2)->text(), QStringLiteral("CP1250 -> UTF-8 (wbudowana)"));
    EXPECT_EQ(win->KonList->item(3)->text(), QStringLiteral("ISO-8859-2 -> UTF-8 (wbudowana)"));
    bool checked = false;
    dialogs.onExec = [&](QDialog& d) {
        auto* editor = qobject_cast<TD_KArr*>(&d);
        if (!editor)
            return int(QDialog::Rejected);
        TCodePageLists* lists = editor->CodePages;
        EXPECT_EQ(lists->ZKodowaniaLabel->text(), QStringLiteral("Z kodowania"));
        EXPECT_EQ(lists->NaKodowanieLabel->text(), QStringLiteral("Na kodowanie"));
        editor->TableList->SelectById(1);
        editor->TableList->OnChange(editor->TableList);
        EXPECT_EQ(lists->ZKodowania->currentText(), QStringLiteral("Windows-1250"));
        EXPECT_EQ(lists->NaKodowanie->currentText(), QStringLiteral("ISO-8859-2"));
        EXPECT_TRUE(lists->ZKodowania->isEnabled());

        // Table 2 gets code pages: saved at once, beside the store.
        editor->TableList->SelectById(2);
        editor->TableList->OnChange(editor->TableList);
        EXPECT_EQ(lists->ZKodowania->currentText(), QStringLiteral("(brak)"));
        lists->NaKodowanie->setCurrentIndex(lists->NaKodowanie->findText(QStringLiteral("UTF-8")));
        lists->ZKodowania->setCurrentIndex(
            lists->ZKodowania->findText(QStringLiteral("ISO-8859-2")));

        // A built-in table: shown, not editable, not deletable.
        editor->TableList->SelectById(verbena::kBuiltinCp1250ToUtf8Id);
        editor->TableList->OnChange(editor->TableList);
        EXPECT_EQ(lists->ZKodowania->currentText(), QStringLiteral("Windows-1250"));
        EXPECT_EQ(lists->NaKodowanie->currentText(), QStringLiteral("UTF-8"));
        EXPECT_FALSE(lists->ZKodowania->isEnabled());
        EXPECT_FALSE(editor->KonTable->isEnabled());
        EXPECT_FALSE(editor->Usutabel1->isEnabled());
        editor->Usutabel1Click();
        editor->BitBtn1Click();
        checked = true;
        return int(QDialog::Accepted);
    };
    win->M_ArraysClick();
    ASSERT_TRUE(checked);
    const verbena::StoreRead read = verbena::ReadStoreFile(Sandbox::Bytes(box.Store()));
    ASSERT_EQ(read.Set.Count(), 2); // the built-in tables are never stored
    EXPECT_EQ(read.Set.FindById(2)->FromPage, CodePage::Iso88592);
    EXPECT_EQ(read.Set.FindById(2)->ToPage, CodePage::Utf8);
    EXPECT_EQ(read.Set.FindById(1)->ToPage, CodePage::Iso88592);
    EXPECT_EQ(win->KonList->count(), 4);
}

TEST_F(CodePagesTest, FilesConvertedAlreadyAreNamedUnlessTheCheckBoxSaysConvertThemAnyway)
{
    Sandbox::WriteFile(box.Work(QStringLiteral("a.txt")), "\xB9");
    Sandbox::WriteFile(box.Work(QStringLiteral("u.txt")),
                       "\xC5\xB9"); // Ź in UTF-8: ą of Windows-1250 inside
    auto win = Open();
    EXPECT_EQ(win->Ponownie->text(), QStringLiteral("Konwertuj także pliki już przekonwertowane"));
    win->MWarn->setChecked(false);
    win->FileList->SetMask(QStringLiteral("*.txt"));
    win->KonList->SelectById(1);
    Select(*win, {QStringLiteral("a.txt"), QStringLiteral("u.txt")});
    win->KonvertItClick();
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("a.txt"))), "\xB1");
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("u.txt"))), "\xC5\xB9");
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, QMessageBox::Information);
    EXPECT_TRUE(dialogs.messages[0].text.contains(box.Work(QStringLiteral("u.txt")) +
                                                  QStringLiteral(": to jest UTF-8")))
        << dialogs.messages[0].text.toStdString();
    EXPECT_FALSE(dialogs.messages[0].text.contains(QStringLiteral("a.txt")));

    // Again: both are left alone now, and named.
    Select(*win, {QStringLiteral("a.txt"), QStringLiteral("u.txt")});
    win->KonvertItClick();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_TRUE(dialogs.messages[1].text.contains(QStringLiteral("a.txt: już w ISO-8859-2")));
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("a.txt"))), "\xB1");

    // The check box converts them anyway.
    win->Ponownie->setChecked(true);
    Select(*win, {QStringLiteral("u.txt")});
    win->KonvertItClick();
    EXPECT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(Sandbox::ReadFile(box.Work(QStringLiteral("u.txt"))), "\xC5\xB1");
}

TEST_F(CodePagesTest, TheStatusLineTellsWhatTheSelectedFileHolds)
{
    Sandbox::WriteFile(box.Work(QStringLiteral("p.html")),
                       "<html><head><meta charset=\"iso-8859-2\"></head>\xB1</html>");
    auto win = Open();
    win->KonList->SelectById(1);
    Select(*win, {QStringLiteral("p.html")});
    win->FileListChange();
    EXPECT_EQ(win->StatusLine(),
              QStringLiteral("Ready \u2014 p.html: zawiera ISO-8859-2, deklaruje iso-8859-2: "
                             "zostaje: już w ISO-8859-2"));
    // A table that names no code pages: the status line as it always was.
    win->KonList->SelectById(2);
    win->FileListChange();
    EXPECT_EQ(win->StatusLine(), QStringLiteral("Ready"));
}

} // namespace
