/*
 * Lets the user edit the conversion tables: the list picks a table of the set, the grid shows its
 * pairs, and the commands change the set and write it to the store. RefreshGrid brings the
 * controls in line with the selected table, and SaveSet is the one way to the store. Cells typed
 * into the grid reach the set only through BitBtn1Click, which checks them all before it changes
 * the table. Adding, pasting and deleting a table and changing its code pages save at once;
 * deleting a row and importing change only the set in memory until the next save. Initialise must
 * run to fill the list and the grid.
 */
#include "table_editor.h"

#include "code_page_lists.h"
#include "cp1250_text.h"
#include "dialogs.h"
#include "key_up.h"
#include "polish_texts.h"
#include "settings.h"
#include "table_list.h"
#include "window_look.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>

#include "engine/conversion_engine.h"
#include "tables/tcstream.h"

namespace {

const QString kSection = QStringLiteral("Tables_Form");
const QString kTitle = QStringLiteral("Tablice konwersji");

// Puts the pairs of a table into the grid, decoded from Windows-1250.
class GridSink : public verbena::PairGridSink {
public:
    explicit GridSink(TStringGrid& grid) : grid_(grid) {}
    void SetCell(int row, int column, const std::string& text) override
    {
        // Filling can meet a row beyond the present grid, so the grid grows to take it. The sink
        // receives row before column, while the grid takes column before row.
        if (row >= grid_.RowCount())
            grid_.SetRowCount(row + 1);
        grid_.SetCell(column, row, cp1250::Decode(text));
    }
    void SetRowCount(int rows) override { grid_.SetRowCount(rows); }

private:
    TStringGrid& grid_;
};

std::string FileBytes(const QString& path)
{
    // The core takes paths as bytes in the file system's encoding. QFile::decodeName is the way
    // back when such a path is shown to the user.
    return QFile::encodeName(path).toStdString();
}

} // namespace

TD_KArr::TD_KArr(verbena::T_Konv& set, verbena::StoreLocation& store, QSettings& settings,
                 TDialogs& dialogs, QWidget* parent)
    : QDialog(parent), set_(set), store_(store), settings_(settings), dialogs_(dialogs)
{
    // Creates the controls, so it comes before the connections, which need them to exist.
    // FormCreate comes last and uses the finished window.
    BuildControls();
    connect(TableList, &TVListBox::Click, this, &TD_KArr::TableListChange);
    connect(TableList, &TVListBox::OnChange, this, &TD_KArr::TableListChange);
    connect(new TKeyUp(TableList), &TKeyUp::KeyUp, this, [this](int key) {
        if (key == Qt::Key_Insert)
            Nowatabela1Click();
    });
    connect(new TKeyUp(KonTable), &TKeyUp::KeyUp, this, [this](int key) {
        if (key == Qt::Key_Insert) {
            KonTable->SetRowCount(KonTable->RowCount() + 1);
            // Moving to the new row also fires currentCellChanged, which makes it the selected
            // row.
            KonTable->setCurrentCell(KonTable->rowCount() - 1, 0);
        }
    });
    // Qt counts rows from 0 and gives -1 for none. selectedRow_ counts from 1, as the grid's own
    // Cell does, and 0 means that no row is selected.
    connect(KonTable, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { selectedRow_ = row >= 0 ? row + 1 : 0; });
    // Pressing the cell that is already current gives no currentCellChanged, so the press records
    // the row too.
    connect(KonTable, &QTableWidget::cellPressed, this,
            [this](int row, int) { selectedRow_ = row + 1; });
    connect(Nowatabela1, &QAction::triggered, this, &TD_KArr::Nowatabela1Click);
    connect(Usutabel1, &QAction::triggered, this, &TD_KArr::Usutabel1Click);
    connect(MKop, &QAction::triggered, this, &TD_KArr::MKopClick);
    connect(MPaste, &QAction::triggered, this, &TD_KArr::MPasteClick);
    connect(Dodajwiersz1, &QAction::triggered, this, &TD_KArr::Dodajwiersz1Click);
    connect(Usuwiersz1, &QAction::triggered, this, &TD_KArr::Usuwiersz1Click);
    connect(Zapiszteraz1, &QAction::triggered, this, &TD_KArr::Zapiszteraz1Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TD_KArr::BitBtn1Click);
    connect(Import1, &QAction::triggered, this, &TD_KArr::Import1Click);
    connect(Export1, &QAction::triggered, this, &TD_KArr::Export1Click);
    connect(CodePages, &TCodePageLists::Changed, this, &TD_KArr::CodePagesChange);
    FormCreate();
}

TD_KArr::~TD_KArr() = default;

void TD_KArr::FormCreate()
{
    TRegistry reg(settings_);
    const int top = reg.ReadInteger(kSection, QStringLiteral("Top"), 100);
    const int left = reg.ReadInteger(kSection, QStringLiteral("Left"), 100);
    PlaceWindow(*this, left, top);
    // No table has been copied yet, so pasting stays off until MKopClick.
    held_.reset();
    MPaste->setEnabled(false);
}

void TD_KArr::FormClose()
{
    TRegistry reg(settings_);
    const QPoint corner = WindowCorner(*this);
    reg.WriteInteger(kSection, QStringLiteral("Top"), corner.y());
    reg.WriteInteger(kSection, QStringLiteral("Left"), corner.x());
    // Writes the settings to the file now instead of waiting for QSettings to do it later.
    settings_.sync();
    held_.reset();
}

// Accepting, rejecting and closing the window all pass through here, so the position is stored
// whichever way the dialog ends. It is read before QDialog::done hides the window.
void TD_KArr::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TD_KArr::Initialise()
{
    selectedRow_ = 0;
    const int client = KonTable->width() - 2 * KonTable->frameWidth();
    // Gives the first column about half of the inner width: a grid 500 wide with a frame of 1 has
    // 498 inside, and the column gets 246.
    KonTable->setColumnWidth(0, (client - 5) / 2);
    KonTable->setHorizontalHeaderLabels({QStringLiteral("Z napisu"), QStringLiteral("Na napis")});
    FillTableList();
    // Ids of tables are above 0, so the editor opens with no table chosen and an empty grid.
    TableList->SelectById(0);
    RefreshGrid();
}

void TD_KArr::FillTableList()
{
    FillList(set_, *TableList);
}

void TD_KArr::TableListChange()
{
    RefreshGrid();
}

// Rebuilds the grid from the set: everything is cleared and disabled as needed first, then the
// pairs are filled in if the selected table has any to edit. Whatever was typed but not yet taken
// into the table is replaced. An id of 0 or less leaves the blank grid.
void TD_KArr::RefreshGrid()
{
    MKop->setEnabled(false);
    {
        // Clearing and moving the current cell would otherwise fire the grid's signals and set
        // selectedRow_ halfway through. The blocker ends with the block.
        const QSignalBlocker blocker(KonTable);
        KonTable->clearContents();
        // Leaves the heading, row 0, and one blank row to type in.
        KonTable->SetRowCount(2);
        KonTable->setCurrentCell(-1, -1);
    }
    selectedRow_ = 0;
    const int id = TableList->SelectedId();
    const verbena::T_KArr* shown = id > 0 ? set_.FindById(id) : nullptr;
    // Comes before the early return so that the code pages follow the selection for a built-in
    // table and for no table too.
    CodePages->Show(shown);
    // A built-in table converts by iconv: it has no pairs to edit, and it stays.
    const bool builtin = shown && shown->Builtin != verbena::BuiltinTable::None;
    KonTable->setEnabled(!builtin);
    Usutabel1->setEnabled(!builtin);
    Dodajwiersz1->setEnabled(!builtin);
    Usuwiersz1->setEnabled(!builtin);
    if (id <= 0 || builtin)
        return;
    if (const verbena::T_KArr* table = set_.FindById(id)) {
        const QSignalBlocker blocker(KonTable);
        GridSink sink(*KonTable);
        table->FillGrid(sink);
        // Only a table whose pairs are now in the grid can be copied.
        MKop->setEnabled(true);
        selectedRow_ = 0;
    }
    KonTable->horizontalScrollBar()->setValue(0);
}

// "Tablice konwersji (uszkodzony).MV32Dta", or "(uszkodzony 2)" and on when that is taken.
static QString AsideName(const QString& store)
{
    const QFileInfo info(store);
    // Only the last suffix is split off, and the mark goes before it: "a.b.MV32Dta" becomes "a.b
    // (uszkodzony).MV32Dta".
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    for (int n = 1;; ++n) {
        const QString mark =
            n == 1 ? QStringLiteral(" (uszkodzony)") : QStringLiteral(" (uszkodzony %1)").arg(n);
        const QString aside = info.dir().filePath(info.completeBaseName() + mark + suffix);
        // exists() follows links and says false for a link whose target is gone, so the name of
        // such a link is checked separately.
        if (!QFileInfo::exists(aside) && !QFileInfo(aside).isSymLink())
            return aside;
    }
}

// Returns true only when the damaged file has been moved away, so that the save can go ahead. If
// the user declines or the rename fails, a message says that nothing was saved and the file stays
// where it was.
bool TD_KArr::PutDamagedStoreAside()
{
    const QString store = QFile::decodeName(QByteArray::fromStdString(store_.Path()));
    const QString aside = AsideName(store);
    if (!dialogs_.AskYesNo(
            this, kTitle,
            QStringLiteral(
                "Plik tablic konwersji\r\n%1\r\njest uszkodzony; wczytano tylko tablice, "
                "które dało się odczytać. Zapis zastąpiłby go nimi.\r\n\r\n"
                "Odłożyć uszkodzony plik jako\r\n%2\r\ni zapisać tablice ?")
                .arg(store, aside),
            QMessageBox::Warning)) {
        dialogs_.Message(this, kTitle,
                         QStringLiteral("Tablice nie zostały zapisane; plik\r\n%1\r\n"
                                        "pozostał bez zmian.")
                             .arg(store),
                         QMessageBox::Information);
        return false;
    }
    QFile damaged(store);
    // QFile::rename does not overwrite: if a file has taken the new name since AsideName looked,
    // it fails and the save is called off.
    if (!damaged.rename(aside)) {
        dialogs_.Message(this, kTitle,
                         QStringLiteral("Nie udało się odłożyć pliku\r\n%1\r\njako\r\n%2\r\n"
                                        "Tablice nie zostały zapisane.")
                             .arg(store, aside),
                         QMessageBox::Warning);
        return false;
    }
    return true;
}

void TD_KArr::CodePagesChange()
{
    const int id = TableList->SelectedId();
    verbena::T_KArr* table = id > 0 ? set_.FindById(id) : nullptr;
    // A built-in table keeps its own code pages; with no table selected there is nothing to set.
    if (!table || table->Builtin != verbena::BuiltinTable::None)
        return;
    table->FromPage = CodePages->From();
    table->ToPage = CodePages->To();
    SaveSet();
}

// Writes the whole set and tells the user about any trouble itself, so callers need not report it.
// The callers here ignore the result and do not undo their change: after a failed save the set in
// memory keeps it, and a later save can write it.
bool TD_KArr::SaveSet()
{
    // Never over a damaged store without the user's word: it may hold the only copy of tables
    // that could not be read (its backup is replaced by the save as well).
    if (store_.ReadDamaged() && !PutDamagedStoreAside())
        return false;
    // Save may move the store to another file, so the old path is taken first; the notice names
    // both, and the error names the one tried first.
    const QString before = QFile::decodeName(QByteArray::fromStdString(store_.Path()));
    const verbena::StoreLocation::Saved saved = store_.Save(set_);
    if (!saved.Notice.empty())
        dialogs_.Message(
            this, kTitle,
            QStringLiteral("Tablic konwersji nie można zapisać w pliku\r\n%1\r\n"
                           "Od teraz są zapisywane w pliku\r\n%2")
                .arg(before, QFile::decodeName(QByteArray::fromStdString(store_.Path()))),
            QMessageBox::Information);
    if (saved.Error.empty())
        return true;
    // Error can be set without a system error number. Zero stands for that case, which has its own
    // wording.
    const QString reason = saved.SystemError != 0
                               ? PolishSystemError(saved.SystemError)
                               : QStringLiteral("tego pliku program nie zmienia, a katalog domowy "
                                                "użytkownika jest nieznany");
    dialogs_.Message(this, kTitle,
                     QStringLiteral("Nie udało się zapisać tablic konwersji do pliku\r\n%1\r\n(%2)")
                         .arg(before, reason),
                     QMessageBox::Warning);
    return false;
}

void TD_KArr::Refuse(const QString& text)
{
    dialogs_.Message(this, kTitle, text, QMessageBox::Warning);
}

// Turns typed text into the bytes a table stores. It tests for characters outside Windows-1250,
// then the length in bytes, then a zero byte. On nullopt the user has already been told, with
// where naming the cell or field, so callers just stop.
std::optional<std::string> TD_KArr::Encode(const QString& text, const QString& where)
{
    QString bad;
    std::optional<std::string> bytes = cp1250::Encode(text, &bad);
    if (!bytes) {
        Refuse(QStringLiteral("Znak %1 (%2) nie istnieje w stronie kodowej Windows-1250.\r\n"
                              "Nic nie zostało zapisane.")
                   .arg(cp1250::Describe(bad), where));
        return std::nullopt;
    }
    // The limit applies to the encoded bytes, so it can be tested only after the conversion.
    if (bytes->size() > static_cast<size_t>(verbena::kMaxStoreText)) {
        Refuse(QStringLiteral("Tekst (%1) ma %2 bajtów, a tablica przyjmuje najwyżej %3.\r\n"
                              "Nic nie zostało zapisane.")
                   .arg(where)
                   .arg(bytes->size())
                   .arg(verbena::kMaxStoreText));
        return std::nullopt;
    }
    if (bytes->find('\0') != std::string::npos) {
        Refuse(QStringLiteral("Tekst (%1) zawiera znak o kodzie 0.\r\nNic nie zostało zapisane.")
                   .arg(where));
        return std::nullopt;
    }
    return bytes;
}

// Cancelling, a text that Encode refuses and a name that is blank after trimming all give nullopt,
// so the commands treat them alike and change nothing.
std::optional<std::string> TD_KArr::AskName()
{
    const std::optional<QString> answer = dialogs_.AskTableName(this);
    if (!answer)
        return std::nullopt;
    std::optional<std::string> bytes = Encode(*answer, QStringLiteral("nazwa tabeli"));
    if (!bytes)
        return std::nullopt;
    std::string name = verbena::TrimControl(*bytes);
    if (name.empty())
        return std::nullopt;
    return name;
}

// ---- the commands ---------------------------------------------------------------------------

void TD_KArr::Nowatabela1Click()
{
    const std::optional<std::string> name = AskName();
    if (!name)
        return;
    const std::int32_t id = set_.AddNew(*name);
    SaveSet();
    // The list is rebuilt before the selection because the new id is not in it until then.
    FillTableList();
    TableList->SelectById(id);
    RefreshGrid();
}

void TD_KArr::Usutabel1Click()
{
    const int id = TableList->SelectedId();
    if (id <= 0)
        return;
    // Read before the deletion, since the rebuilt list no longer has the entry. The one above is
    // chosen next: index 3 gives 2, and 0 stays 0.
    const int index = TableList->SelectedIndex();
    set_.DeleteById(id);
    SaveSet();
    FillTableList();
    TableList->SelectIndex(index > 0 ? index - 1 : 0);
    RefreshGrid();
}

void TD_KArr::MKopClick()
{
    const int id = TableList->SelectedId();
    if (id <= 0)
        return;
    if (const verbena::T_KArr* table = set_.FindById(id)) {
        // Replaces a copy taken earlier. The copy waits in held_ until a paste, an import that
        // changes the set, or the closing of the dialog.
        held_ = table->CloneTable();
        MPaste->setEnabled(true);
    }
}

void TD_KArr::MPasteClick()
{
    if (!held_)
        return;
    // Asked before held_ is touched, so after a cancelled or refused name the copy can still be
    // pasted.
    const std::optional<std::string> name = AskName();
    if (!name)
        return;
    held_->Name = *name;
    // The held copy becomes a table of the set; the next paste needs a new copy.
    const std::int32_t id = set_.AddCopy(std::move(held_));
    MPaste->setEnabled(false);
    SaveSet();
    FillTableList();
    TableList->SelectById(id);
    RefreshGrid();
}

void TD_KArr::Dodajwiersz1Click()
{
    KonTable->SetRowCount(KonTable->RowCount() + 1);
}

void TD_KArr::Usuwiersz1Click()
{
    const int id = TableList->SelectedId();
    if (selectedRow_ <= 0 || id <= 0)
        return;
    verbena::T_KArr* table = set_.FindById(id);
    if (!table)
        return;
    // Grid rows count from 1 and pairs from 0: selected row 3 removes pair 2. The set is not saved
    // here.
    table->DeletePair(selectedRow_ - 1);
    RefreshGrid();
}

void TD_KArr::Zapiszteraz1Click()
{
    // Saves the set as it stands; cells typed into the grid are not part of it yet.
    SaveSet();
}

// Takes the grid into the table in steps: encode every row, decide which rows the table accepts,
// ask about the others, and only then replace the pairs, save and close. Each return before
// ClearPairs leaves the table unchanged and the dialog open, except for a built-in table, which
// just closes.
void TD_KArr::BitBtn1Click()
{
    const int id = TableList->SelectedId();
    verbena::T_KArr* table = id > 0 ? set_.FindById(id) : nullptr;
    if (!table)
        return;
    if (table->Builtin != verbena::BuiltinTable::None) {
        accept(); // nothing of it is edited
        return;
    }
    // Text still in an open cell editor is not in the cell yet; without this the last entry would
    // be missed.
    KonTable->CommitEditor();

    // Encode the whole grid first: a text that can't be stored changes nothing.
    std::vector<GridRow> rows;
    // Row 0 is the heading. The row number is kept in GridRow so that messages can name the row
    // the user sees.
    for (int r = 1; r < KonTable->RowCount(); ++r) {
        const std::optional<std::string> from = Encode(
            KonTable->Cell(0, r), QStringLiteral("wiersz %1, kolumna \u201EZ napisu\u201D").arg(r));
        if (!from)
            return;
        const std::optional<std::string> to = Encode(
            KonTable->Cell(1, r), QStringLiteral("wiersz %1, kolumna \u201ENa napis\u201D").arg(r));
        if (!to)
            return;
        rows.push_back({r, *from, *to, GridRow::Taken, 0});
    }

    // The table takes a row only when both texts hold more than spaces and its "Na napis" is not
    // the "Z napisu" of a row taken before it. Rows it would leave out are named first, and the
    // user decides: No keeps the dialog open with the grid as it is.
    const std::vector<GridRow> dropped = DecideRows(rows);
    // Yes loses the rows left out, so Enter answers No.
    if (!dropped.empty() &&
        !dialogs_.AskYesNo(this, QStringLiteral("UWAGA!"), DroppedRowsQuestion(dropped),
                           QMessageBox::Warning, TDefaultAnswer::No))
        return;

    table->ClearPairs();
    for (GridRow& row : rows) {
        // Skips blank rows without a word and the dropped ones the user has agreed to lose. The
        // texts are moved, so rows must not be read after this loop.
        if (row.Outcome == GridRow::Taken)
            table->AddPair(std::move(row.From), std::move(row.To));
    }
    SaveSet();
    accept();
}

// Sets the Outcome of each row in grid order and returns copies of those to ask about. Order
// matters: after "a" → "b" is taken, a row "c" → "a" is Chained, as its target is the source of an
// earlier row. With the two swapped both are taken, because only sources of earlier rows count.
std::vector<TD_KArr::GridRow> TD_KArr::DecideRows(std::vector<GridRow>& rows)
{
    // A scratch table applies the table's own rule to the texts taken so far.
    verbena::T_KArr taken(0, std::string());
    std::vector<GridRow> dropped;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        GridRow& row = rows[i];
        const bool fromBlank = verbena::TrimControl(row.From).empty();
        const bool toBlank = verbena::TrimControl(row.To).empty();
        if (fromBlank && toBlank) {
            row.Outcome = GridRow::Empty; // nothing in it to lose
            continue;
        }
        if (fromBlank) {
            row.Outcome = GridRow::NoFrom;
        } else if (toBlank) {
            row.Outcome = GridRow::NoTo;
        } else if (taken.HasFromText(row.To)) {
            row.Outcome = GridRow::Chained;
            for (std::size_t e = 0; e < i; ++e) {
                // Finds the row to name in the question. Only taken rows count, since a dropped
                // row never gave the table its source text.
                if (rows[e].Outcome == GridRow::Taken && rows[e].From == row.To) {
                    row.ChainedTo = rows[e].Row;
                    break;
                }
            }
        } else {
            row.Outcome = GridRow::Taken;
            taken.AddPair(row.From, row.To);
            continue;
        }
        // A copy goes into the list, so Outcome and ChainedTo must be set by now.
        dropped.push_back(row);
    }
    return dropped;
}

// Builds the question for BitBtn1Click, one line for each dropped row with its reason. The number
// of lines is limited to keep the message box usable: with 25 dropped rows it lists 20 and ends
// with a line giving the total of 25.
QString TD_KArr::DroppedRowsQuestion(const std::vector<GridRow>& dropped)
{
    constexpr std::size_t kShown = 20;
    const auto quoted = [](const std::string& text) {
        return QStringLiteral("\u201E%1\u201D").arg(cp1250::Decode(text));
    };
    QStringList lines;
    for (std::size_t i = 0; i < dropped.size() && i < kShown; ++i) {
        const GridRow& row = dropped[i];
        QString why;
        switch (row.Outcome) {
        case GridRow::NoFrom:
            why = QStringLiteral("pusta kolumna \u201EZ napisu\u201D");
            break;
        case GridRow::NoTo:
            why = QStringLiteral("pusta kolumna \u201ENa napis\u201D");
            break;
        // Only NoFrom, NoTo and Chained rows get into the list, so this is the Chained case.
        default:
            why = QStringLiteral("%1 jest już w kolumnie \u201EZ napisu\u201D wiersza %2")
                      .arg(quoted(row.To))
                      .arg(row.ChainedTo);
            break;
        }
        // The texts are filled in by a single arg call, which does not look for markers in what it
        // inserts; a cell holding "%4" is shown as typed.
        lines << QStringLiteral("wiersz %1: %2 → %3 (%4)")
                     .arg(row.Row)
                     .arg(quoted(row.From), quoted(row.To), why);
    }
    if (dropped.size() > kShown)
        lines << QStringLiteral("… (razem pominiętych wierszy: %1)").arg(dropped.size());
    return QStringLiteral("Tych wierszy tablica nie przyjmie:\r\n") +
           lines.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\n\r\nZapisać tablicę bez nich ?");
}

void TD_KArr::Import1Click()
{
    const QString path = dialogs_.OpenFileName(this, QStringLiteral("Tablice konwersji|*.MV32Dta"),
                                               QStringLiteral("MV32Dta"));
    if (path.isEmpty())
        return;
    // A missing file is not passed to the reader and ends in the same message as one that can't be
    // read.
    std::optional<verbena::T_Konv> read =
        QFileInfo::exists(path) ? verbena::ReadImportFile(FileBytes(path)) : std::nullopt;
    if (!read) {
        dialogs_.Message(this, QStringLiteral("Import"),
                         QStringLiteral("Błąd otwarcia pliku\r\n") + path, QMessageBox::Warning);
        return;
    }
    if (set_.MergeImport(*read)) {
        // The set has changed, so the held copy is dropped and the list rebuilt. The selection is
        // kept by position, not by id. Nothing is written to the store here.
        held_.reset();
        MPaste->setEnabled(false);
        const int index = TableList->SelectedIndex();
        FillTableList();
        TableList->SelectIndex(index);
        RefreshGrid();
    }
}

void TD_KArr::Export1Click()
{
    const QString chosen = dialogs_.SaveFileName(this, QStringLiteral("Tablie konwersji|*.MV32Dta"),
                                                 QStringLiteral("MV32Dta"));
    if (chosen.isEmpty())
        return;
    // The name written to may differ from the chosen one, so the error message shows target.
    const std::string target = verbena::ExportFileName(FileBytes(chosen));
    // Writes the set in memory, unsaved changes included, straight to the chosen file; the
    // program's own store is not involved.
    const std::optional<verbena::FileError> error = verbena::SaveStore(target, set_, {});
    if (error)
        dialogs_.Message(this, QStringLiteral("Export"),
                         QStringLiteral("Nie udało się zapisać pliku\r\n%1\r\n(%2)")
                             .arg(QFile::decodeName(QByteArray::fromStdString(target)),
                                  PolishFileError(error->Type, error->SystemError)),
                         QMessageBox::Warning);
}
