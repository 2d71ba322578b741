#pragma once
// TVListBox: the table list. Every item carries the Id of the table it shows; items keep the order
// in which they were added and a tab in an item's text is expanded to the next tab stop.
#include <QListWidget>

#include "tables/t_konv.h"

class TVListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TVListBox(QWidget* parent = nullptr);

    void AddItem(const QString& text, int id);
    // The id carried by the selected item; -1 when no item is selected.
    int SelectedId() const;
    // id > 0: selects the first item carrying it (nothing changes when none does);
    // otherwise selects the first item. Fires nothing.
    void SelectById(int id);
    // Selects the item at row (nothing when out of range). Fires nothing.
    void SelectIndex(int row);
    // The selected row, -1 when none.
    int SelectedIndex() const;
    int ItemId(int row) const;

signals:
    // The ordinary click: the user picked an item with the mouse (a press, or a move with the
    // button held) or the keyboard.
    void Click();
    // Fired after Click when the selected index differs from the one recorded at the last firing.
    void OnChange(TVListBox* sender);
    // A double-click with the left button anywhere in the list, on an item or not.
    void DblClick();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // The user moves the selection but never takes it away: neither Ctrl+click on the selected item
    // nor a click beside the items leaves the list without a selection.
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

private:
    void UserClick();

    int changeIndex_ = -1;
};

// Removes every item of list, then adds one per table of the set in set order: the name decoded
// from Windows-1250, carrying the table's Id.
void FillList(const verbena::T_Konv& set, TVListBox& list);
