#pragma once
// TD_KArr, "Tablice konwersji": makes, deletes, copies and pastes conversion tables, edits the
// pairs of a table in a two-column grid, imports tables from and exports all tables to other
// table-store files. It works on the main window's own set and saves the program's table store.
#include <QDialog>
#include <QTableWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tables/store_location.h"
#include "tables/t_konv.h"

class QAction;
class QMenu;
class QMenuBar;
class QPushButton;
class QSettings;
class TCodePageLists;
class TDialogs;
class TVListBox;

// The string grid: row 0 of the table model is the header, so data row r (from 1) is the widget's
// row r - 1.
class TStringGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit TStringGrid(QWidget* parent = nullptr);
    // Takes the text of an open cell editor into its cell.
    void CommitEditor();
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    // Rows including the header row.
    int RowCount() const { return rowCount() + 1; }
    void SetRowCount(int rows);
};

class TD_KArr : public QDialog {
    Q_OBJECT
public:
    // store: where the set is saved after every change (the caller holds its lock meanwhile).
    TD_KArr(verbena::T_Konv& set, verbena::StoreLocation& store, QSettings& settings,
            TDialogs& dialogs, QWidget* parent = nullptr);
    ~TD_KArr() override;

    // Called by the main window before showing the dialog.
    void Initialise();

    // The commands, as the menus and keys start them.
    void Nowatabela1Click();
    void Usutabel1Click();
    void MKopClick();
    void MPasteClick();
    void Dodajwiersz1Click();
    void Usuwiersz1Click();
    void Zapiszteraz1Click();
    void BitBtn1Click();
    void Import1Click();
    void Export1Click();

    // The grid row of the cell the user last selected; 0 for none.
    int SelectedRow() const { return selectedRow_; }
    bool HasHeldCopy() const { return held_ != nullptr; }

    TVListBox* TableList;
    QPushButton* BitBtn1;
    TStringGrid* KonTable;
    TCodePageLists* CodePages; // "Z kodowania", "Na kodowanie"
    QMenu* TabListMenu;
    QAction* Nowatabela1;
    QAction* Usutabel1;
    QAction* MKop;
    QAction* MPaste;
    QMenu* TabelaMenu;
    QAction* Dodajwiersz1;
    QAction* Usuwiersz1;
    QAction* Zapiszteraz1;
    QMenuBar* MainMenu1;
    QAction* Import1;
    QAction* Export1;

    void done(int result) override;

private:
    void BuildControls();
    void FormCreate();
    void FormClose();
    void TableListChange();
    // The user chose other code pages for the selected table: kept, and saved at once.
    void CodePagesChange();
    void RefreshGrid();
    bool SaveSet();
    // The store as read was damaged: a save would replace it with the tables that could be read.
    // The user chooses first; true once the damaged file lies aside under a new name.
    bool PutDamagedStoreAside();
    void FillTableList();
    // The trimmed name typed into TDName in Windows-1250, or none (cancelled, empty or refused).
    std::optional<std::string> AskName();
    void Refuse(const QString& text);
    // A row of the grid as OK reads it, and what becomes of it.
    struct GridRow {
        enum Fate { Taken, Empty, NoFrom, NoTo, Chained };
        int Row; // the grid row, from 1
        std::string From, To;
        Fate Outcome;
        int ChainedTo; // Chained: the earlier row whose "Z napisu" this row's "Na napis" is
    };
    // Decides every row's fate by the table's rule; returns the rows that hold something and
    // would be left out.
    static std::vector<GridRow> DecideRows(std::vector<GridRow>& rows);
    static QString DroppedRowsQuestion(const std::vector<GridRow>& dropped);
    // The text of a grid cell or a name in Windows-1250; none (after a message) when it can't be
    // stored.
    std::optional<std::string> Encode(const QString& text, const QString& where);

    verbena::T_Konv& set_;
    verbena::StoreLocation& store_;
    QSettings& settings_;
    TDialogs& dialogs_;
    std::unique_ptr<verbena::T_KArr> held_;
    int selectedRow_ = 0;
};
