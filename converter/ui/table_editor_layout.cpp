// The controls of the table editor, with their designer names, places, captions and hints.
#include "table_editor.h"

#include "code_page_lists.h"
#include "table_list.h"
#include "window_look.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TStringGrid::TStringGrid(QWidget* parent) : QTableWidget(parent)
{
    // Both columns are set up here once. The row count changes later through SetRowCount, which
    // leaves columns and headers alone.
    setColumnCount(2);
    setHorizontalHeaderLabels({QStringLiteral("Z napisu"), QStringLiteral("Na napis")});
    verticalHeader()->setVisible(false);
    // Rows are 16 pixels high and, with the Fixed mode below, neither the user nor the contents
    // can change that.
    verticalHeader()->setDefaultSectionSize(16);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setDefaultSectionSize(200);
    horizontalHeader()->setHighlightSections(false);
    // "Na napis" takes what "Z napisu" leaves of the visible width, with or without the vertical
    // scroll bar, so that the two never need a horizontal one.
    horizontalHeader()->setStretchLastSection(true);
    setShowGrid(true);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Every trigger opens a cell editor, so a command can start while typed text is still in an
    // open editor and not yet in the cell. CommitEditor exists for that moment.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setTabKeyNavigation(true);
    setWordWrap(false);
}

// indexWidget returns the editor open at the current cell, or null when none is open, in which
// case nothing happens. commitData writes the text to the cell but leaves the editor open.
void TStringGrid::CommitEditor()
{
    if (QWidget* editor = indexWidget(currentIndex()))
        commitData(editor);
}

// A cell has no item until text is first put into it, so a missing item reads as an empty string.
// Row 1 reads widget row 0; the header row 0 maps to -1, which has no item and also reads as
// empty.
QString TStringGrid::Cell(int col, int row) const
{
    const QTableWidgetItem* it = item(row - 1, col);
    return it ? it->text() : QString();
}

// Reuses the cell's item when there is one; otherwise creates one, which the table then owns. The
// row must exist already, so SetRowCount comes first when the grid grows.
void TStringGrid::SetCell(int col, int row, const QString& text)
{
    if (QTableWidgetItem* it = item(row - 1, col))
        it->setText(text);
    else
        setItem(row - 1, col, new QTableWidgetItem(text));
}

// Counts the header row like RowCount, and keeps at least one data row: 5 gives four widget rows,
// while 0, 1 and 2 all give one. Rows added here hold no items yet and read as empty.
void TStringGrid::SetRowCount(int rows)
{
    setRowCount(std::max(rows, 2) - 1);
}

namespace {

// The row of the two code-page lists between the table list and the grid.
constexpr int kCodePagesHeight = 26;

// Adds a command to the menu, which owns the action. Nothing is connected here, so triggering the
// action does nothing until a slot is attached to it.
QAction* Item(QMenu* menu, const char* name, const QString& caption)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

} // namespace

// Each control gets a Qt parent, directly or through its menu or layout, so the raw pointers kept
// in the class are never deleted by hand. Only the two pop-up menus are connected here, not the
// commands in them.
void TD_KArr::BuildControls()
{
    SetUpDialog(*this, "D_KArr", QStringLiteral("Tablice konwersji"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* operacje = MainMenu1->addMenu(QStringLiteral("&Operacje"));
    operacje->setObjectName(QStringLiteral("Operacje1"));
    Import1 = Item(operacje, "Import1", QStringLiteral("Import..."));
    Export1 = Item(operacje, "Export1", QStringLiteral("Export..."));
    // As the layout's menu bar it takes its own height above the client area, so the coordinates
    // below start under it.
    layout->setMenuBar(MainMenu1);

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Client"));
    // The height is the sum of the three strips placed below: 72 for the table list, 26 for the
    // code pages and 181 for the grid, 279 in all. Changing one strip means changing this sum and
    // the strips under it.
    client->setFixedSize(427, 253 + kCodePagesHeight);
    layout->addWidget(client);

    TableList = new TVListBox(client);
    TableList->setObjectName(QStringLiteral("TableList"));
    TableList->setGeometry(0, 0, 321, 72);
    TableList->setToolTip(QStringLiteral("Tablice konwersji"));
    // With this policy Qt emits customContextMenuRequested, which the connection at the end of
    // this method turns into the pop-up menu.
    TableList->setContextMenuPolicy(Qt::CustomContextMenu);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton),
                              QStringLiteral("&OK"), client);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setGeometry(332, 4, 89, 25);
    BitBtn1->setDefault(true);

    KonTable = new TStringGrid(client);
    KonTable->setObjectName(QStringLiteral("KonTable"));
    CodePages = new TCodePageLists(client);
    CodePages->setGeometry(0, 72, 427, kCodePagesHeight);

    KonTable->setGeometry(0, 72 + kCodePagesHeight, 427, 181);
    KonTable->setToolTip(QStringLiteral("Lista zmian"));
    KonTable->setContextMenuPolicy(Qt::CustomContextMenu);

    TabListMenu = new QMenu(this);
    TabListMenu->setObjectName(QStringLiteral("TabListMenu"));
    Nowatabela1 = Item(TabListMenu, "Nowatabela1", QStringLiteral("&Nowa tabela"));
    Usutabel1 = Item(TabListMenu, "Usutabel1", QStringLiteral("&Usuń tabelę"));
    TabListMenu->addSeparator();
    MKop = Item(TabListMenu, "MKop", QStringLiteral("Kopiuj tablice"));
    MPaste = Item(TabListMenu, "MPaste", QStringLiteral("Wklej jako nowe"));

    TabelaMenu = new QMenu(this);
    TabelaMenu->setObjectName(QStringLiteral("TabelaMenu"));
    Dodajwiersz1 = Item(TabelaMenu, "Dodajwiersz1", QStringLiteral("&Dodaj wiersz"));
    Usuwiersz1 = Item(TabelaMenu, "Usuwiersz1", QStringLiteral("&Usuń wiersz"));
    TabelaMenu->addSeparator();
    Zapiszteraz1 = Item(TabelaMenu, "Zapiszteraz1", QStringLiteral("&Zapisz teraz !"));

    // For a scrolling view the requested point is relative to the viewport, so it is mapped from
    // there and not from the list itself. popup returns at once, without waiting for a choice.
    connect(TableList, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { TabListMenu->popup(TableList->viewport()->mapToGlobal(p)); });
    connect(KonTable, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { TabelaMenu->popup(KonTable->viewport()->mapToGlobal(p)); });

    // The dialog has a fixed size.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
