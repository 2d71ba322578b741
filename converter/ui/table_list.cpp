/*
 * Shows the conversion tables as list items that carry table Ids, and tells the user's picks apart
 * from selections made by the program. The mouse and keyboard handlers mostly let QListWidget move
 * the selection first and then call UserClick, which emits Click and, if the index differs from
 * changeIndex_, OnChange. SelectIndex and SelectById bypass UserClick, so they neither emit these
 * signals nor update changeIndex_. FillList rebuilds the items from a set, and changeIndex_ keeps
 * its value through that too.
 */
#include "table_list.h"

#include "cp1250_text.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

constexpr int kIdRole = Qt::UserRole + 1;

// Draws item texts with tab stops, the way a list box with tab stops shows them.
class TabStopDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The text is taken out of the option, so the style draws only the background, selection and
    // focus. The text is then drawn on top with TextExpandTabs.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
        painter->save();
        const bool selected = opt.state & QStyle::State_Selected;
        // Drawing the text by hand means choosing its colour by hand too: the highlighted colour
        // on a selected row, and the disabled group when the item is disabled.
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal
                                                                            : QPalette::Disabled,
                                          selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(
            textRect.adjusted(2, 0, -2, 0),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextExpandTabs, text);
        painter->restore();
    }
};

} // namespace

TVListBox::TVListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    setUniformItemSizes(true);
    // A view does not own its delegate; the parent given here is what deletes it together with the
    // list.
    setItemDelegate(new TabStopDelegate(this));
}

void TVListBox::AddItem(const QString& text, int id)
{
    auto* item = new QListWidgetItem(text);
    item->setData(kIdRole, id);
    addItem(item);
}

int TVListBox::SelectedId() const
{
    const int row = SelectedIndex();
    return row < 0 ? -1 : ItemId(row);
}

// Asks for the selection and not for the current row, because in Qt an item can be current without
// being selected.
int TVListBox::SelectedIndex() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    return items.isEmpty() ? -1 : row(items.first());
}

int TVListBox::ItemId(int row) const
{
    const QListWidgetItem* it = item(row);
    return it ? it->data(kIdRole).toInt() : -1;
}

void TVListBox::SelectIndex(int row)
{
    if (row < 0 || row >= count())
        return;
    // Moves the current row along with the selection, so the next arrow key starts from this item.
    setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
}

void TVListBox::SelectById(int id)
{
    if (id > 0) {
        for (int r = 0; r < count(); ++r) {
            if (ItemId(r) == id) {
                SelectIndex(r);
                return;
            }
        }
        // Leaves before the fallback below, so an unknown positive id does not jump to the first
        // item.
        return;
    }
    SelectIndex(0);
}

void TVListBox::mousePressEvent(QMouseEvent* event)
{
    // Only the left button picks a table: a right-click opens the pop-up menu over the table that
    // is selected, which is the one the table editor's grid shows.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The base class must run first: UserClick reads the selection that this press has just set.
    QListWidget::mousePressEvent(event);
    // A click on the empty part of the list picks nothing.
    if (itemAt(event->position().toPoint()))
        UserClick();
}

void TVListBox::mouseMoveEvent(QMouseEvent* event)
{
    // Moving over the items with the button held moves the selection: that is a pick too.
    const int before = SelectedIndex();
    QListWidget::mouseMoveEvent(event);
    if ((event->buttons() & Qt::LeftButton) && SelectedIndex() != before)
        UserClick();
}

// Compares the current row before and after, so a key that moves nothing, such as Down on the last
// item, emits no Click.
void TVListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before)
        UserClick();
}

void TVListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        emit DblClick();
}

// Clearing with an invalid index would empty the selection, and Deselect or Toggle could remove
// the selected item, so all of these become NoUpdate. A plain ClearAndSelect on a real item passes
// through unchanged.
QItemSelectionModel::SelectionFlags TVListBox::selectionCommand(const QModelIndex& index,
                                                                const QEvent* event) const
{
    const QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
    if (!index.isValid() || (flags & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)))
        return QItemSelectionModel::NoUpdate;
    return flags;
}

// The index is read after Click, so a selection changed by a Click slot counts. It is recorded
// before OnChange is emitted, so a slot that gets back here compares with the new value. Example:
// with 1 recorded, a program selection of 2 followed by a user click on row 1 emits no OnChange.
void TVListBox::UserClick()
{
    emit Click();
    const int now = SelectedIndex();
    if (now != changeIndex_) {
        changeIndex_ = now;
        emit OnChange(this);
    }
}

// The set drives the refill by calling Clear and AddItem on a local adapter, which lives only for
// this call. Clearing also drops the selection, so a caller that needs one must select again
// afterwards.
void FillList(const verbena::T_Konv& set, TVListBox& list)
{
    struct Sink : verbena::TableListSink {
        TVListBox& list;
        explicit Sink(TVListBox& l) : list(l) {}
        void Clear() override { list.clear(); }
        void AddItem(const std::string& text, std::int32_t id) override
        {
            list.AddItem(cp1250::Decode(text), id);
        }
    } sink(list);
    set.FillList(sink);
}
