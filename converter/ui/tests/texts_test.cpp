// The captions, hints, menus and selector entries of the windows, as the user reads them.
#include "fixture.h"

#include "about_box.h"
#include "file_controls.h"
#include "main_window.h"
#include "table_editor.h"
#include "table_name_dialog.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Chooses what a row of Expected compares: Hint the tooltip, Text whatever Shown finds in the
// control. A control checked for both takes two rows, as IsBAK does in the main window.
enum class What { Text, Hint };

// The text a control shows: a button's or label's caption, a text field's contents.
QString Shown(const QWidget* w)
{
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    // A marker rather than an empty string, so a Text row naming another kind of widget fails and
    // shows why, even where the expected text is itself empty.
    return QStringLiteral("<no text>");
}

struct Expected {
    const char* name;
    What what;
    QString text;
};

// Looks the controls up by object name, at any depth below the window, so a name such as Label1
// may recur in another window. ASSERT_NE leaves just this function: the rows after a missing
// control go unchecked, while the calling test runs on.
void ExpectTexts(const QWidget& window, std::initializer_list<Expected> expected)
{
    for (const Expected& e : expected) {
        const auto* w = window.findChild<QWidget*>(QString::fromLatin1(e.name));
        ASSERT_NE(w, nullptr) << e.name;
        // The rows share this one source line, so the name added to the message is what tells
        // which of them failed.
        EXPECT_EQ(e.what == What::Hint ? w->toolTip() : Shown(w), e.text) << e.name;
    }
}

// Lists a menu's captions in order, with "-" for a separator, so a comparison also fixes the order
// and the grouping. A missing menu gives a one-entry list that matches no expected menu, instead
// of a null pointer to follow.
QStringList MenuCaptions(const QWidget& window, const char* menuName)
{
    QStringList captions;
    const auto* menu = window.findChild<QMenu*>(QString::fromLatin1(menuName));
    if (!menu)
        return {QStringLiteral("<no menu>")};
    for (const QAction* a : menu->actions())
        captions << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return captions;
}

// Flattens the selector into text and mask pairs: entry i lands at 2i and 2i + 1, so the four
// filters of the main window give eight strings. One comparison then covers the number, order and
// masks of the entries.
QStringList Entries(const TFilterComboBox& box)
{
    QStringList entries;
    for (int i = 0; i < box.count(); ++i)
        entries << box.itemText(i) << box.MaskAt(i);
    return entries;
}

} // namespace

TEST(Texts, MainWindow)
{
    Sandbox box;
    FakeDialogs dialogs;
    // Declared after the sandbox and the dialogs it is given, so it is destroyed before them.
    TMainWin win(*box.settings, box.location, dialogs);
    ExpectTexts(win, {
                         {"KonList", What::Hint, QStringLiteral("Wybierz tablice konwersji")},
                         {"DeKonvertIt", What::Hint, QStringLiteral("De konwertuj pliki")},
                         {"KonvertIt", What::Hint, QStringLiteral("Konwertuj pliki od-do")},
                         {"IsBAK", What::Text, QStringLiteral("z kopią zapasową")},
                         {"IsBAK", What::Hint, QStringLiteral("Utwórz kopię zapasową")},
                         {"DoKatal", What::Text, QStringLiteral("Do katalogu")},
                         {"DoKatal", What::Hint, QStringLiteral("Kopiuj do wskazanego katalogu")},
                         {"FileEdit", What::Text, QStringLiteral("*.html")},
                         {"FileList", What::Hint, QStringLiteral("Wybierz plik(i) do konversji")},
                         {"Label1", What::Text, QStringLiteral("Wzorzec wyszukiwania nazw plików")},
                         {"Wzorzec", What::Text, QStringLiteral("*.html")},
                     });
    // tabText gives an empty string for an index without a tab, so a missing page fails the
    // comparison here and does not crash.
    EXPECT_EQ(win.Notes->tabText(0), QStringLiteral("Pojedyńcze pliki"));
    EXPECT_EQ(win.Notes->tabText(1), QStringLiteral("Podkatalogi"));
    const QStringList entries{QStringLiteral("Dokumenty HTML"),     QStringLiteral("*.html"),
                              QStringLiteral("Dokumenty HTM"),      QStringLiteral("*.htm"),
                              QStringLiteral("Dokumenty tekstowe"), QStringLiteral("*.txt"),
                              QStringLiteral("Wszystkie pliki"),    QStringLiteral("*.*")};
    // Both selectors are held to the same list, so a filter added to one must be added to the
    // other and to the list above.
    EXPECT_EQ(Entries(*win.FilterCB), entries);
    EXPECT_EQ(Entries(*win.WzFilter), entries);
}

TEST(Texts, TableEditorAndNameDialog)
{
    Sandbox box;
    FakeDialogs dialogs;
    verbena::T_Konv set;
    TD_KArr editor(set, box.location, *box.settings, dialogs);
    ExpectTexts(editor, {
                            {"TableList", What::Hint, QStringLiteral("Tablice konwersji")},
                            {"KonTable", What::Hint, QStringLiteral("Lista zmian")},
                            {"BitBtn1", What::Text, QStringLiteral("&OK")},
                        });
    EXPECT_TRUE(editor.BitBtn1->isDefault());
    // The extra parentheses around the list keep the preprocessor from splitting it at its commas
    // into more macro arguments. An action's text keeps its ampersand, so the shortcut letters are
    // compared too.
    EXPECT_EQ(MenuCaptions(editor, "TabListMenu"),
              (QStringList{QStringLiteral("&Nowa tabela"), QStringLiteral("&Usuń tabelę"),
                           QStringLiteral("-"), QStringLiteral("Kopiuj tablice"),
                           QStringLiteral("Wklej jako nowe")}));
    EXPECT_EQ(MenuCaptions(editor, "TabelaMenu"),
              (QStringList{QStringLiteral("&Dodaj wiersz"), QStringLiteral("&Usuń wiersz"),
                           QStringLiteral("-"), QStringLiteral("&Zapisz teraz !")}));
    EXPECT_EQ(MenuCaptions(editor, "Operacje1"),
              (QStringList{QStringLiteral("Import..."), QStringLiteral("Export...")}));
    EXPECT_EQ(editor.findChild<QMenu*>(QStringLiteral("Operacje1"))->title(),
              QStringLiteral("&Operacje"));

    TDName name;
    EXPECT_EQ(name.windowTitle(), QStringLiteral("Nowa tabela"));
    ExpectTexts(name,
                {
                    {"Label1", What::Text, QStringLiteral("Podaj nazwę nowej tabeli konwersji")},
                    {"OkBut", What::Text, QStringLiteral("&OK")},
                    {"CanBut", What::Text, QStringLiteral("&Anuluj")},
                });
}

TEST(Texts, AboutBoxClosesWithOk)
{
    TAboutBox about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("Kto zacz...."));
    EXPECT_EQ(about.ProductName->text(), QStringLiteral("Verbena"));
    EXPECT_TRUE(about.ProductName->font().bold() && about.ProductName->font().italic());
    EXPECT_EQ(about.Version->text(), QStringLiteral("Version >1.100"));
    EXPECT_TRUE(about.Version->font().bold());
    EXPECT_FALSE(about.Copyright->text().isEmpty());
    EXPECT_EQ(about.Copyright->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_TRUE(about.Comments->wordWrap());
    EXPECT_EQ(about.OKButton->text(), QStringLiteral("OK"));
    EXPECT_TRUE(about.OKButton->isDefault());
    // show() returns at once, where exec() would wait in its own event loop and the click below
    // would never be sent.
    about.show();
    QTest::mouseClick(about.OKButton, Qt::LeftButton);
    // The click is delivered before mouseClick returns, so no waiting is needed. A new dialog's
    // result is 0, Rejected, so Accepted has to come from the button.
    EXPECT_EQ(about.result(), QDialog::Accepted);
    EXPECT_FALSE(about.isVisible());
}
