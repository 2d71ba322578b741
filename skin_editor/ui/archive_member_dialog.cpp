/*
 * Lists an archive's members in a two-column tree and lets a text filter narrow them before one is
 * opened. The constructor fills the tree and connects the signals; after that each change of the
 * filter text hides rows rather than removing them. The tree's current item is the one record of
 * the choice: the Open button, Enter in the filter box and the final answer depend on it and on
 * whether it shows.
 */
#include "ui/archive_member_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

ArchiveMemberDialog::ArchiveMemberDialog(const std::string &archive,
                                         const std::vector<tessaly::ArchiveListing> &members, QWidget *parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("ArchiveMembers"));
  setWindowTitle(QStringLiteral("Open Skin From Archive"));
  // Widgets created below without a parent become the dialog's children when added to this layout,
  // so Qt deletes them with it and filter_ and list_ are not deleted by hand.
  auto *layout = new QVBoxLayout(this);
  auto *where = new QLabel(QStringLiteral("Skins in %1:").arg(QFileInfo(QString::fromStdString(archive)).fileName()));
  layout->addWidget(where);
  filter_ = new QLineEdit;
  filter_->setObjectName(QStringLiteral("ArchiveFilter"));
  filter_->setPlaceholderText(QStringLiteral("Filter (part of a name)"));
  filter_->setClearButtonEnabled(true);
  layout->addWidget(filter_);
  list_ = new QTreeWidget;
  list_->setObjectName(QStringLiteral("ArchiveMemberList"));
  list_->setColumnCount(2);
  list_->setHeaderLabels({QStringLiteral("Member"), QStringLiteral("Size")});
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  // Sizes in bytes, the thousands grouped ("53,872"): a skin's exact size is what a modder compares.
  const QLocale locale(QLocale::English, QLocale::UnitedStates);
  for (const tessaly::ArchiveListing &m : members) {
    auto *item = new QTreeWidgetItem(list_);
    item->setText(0, QString::fromStdString(m.Name));
    item->setText(1, locale.toString(static_cast<qlonglong>(m.Size)));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  }
  list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  layout->addWidget(list_);
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
  layout->addWidget(buttons);
  QPushButton *open = buttons->button(QDialogButtonBox::Open);
  // Disabled until currentItemChanged reports a visible row, so with an empty list the button
  // stays off.
  open->setEnabled(false);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
  connect(list_, &QTreeWidget::currentItemChanged, this,
          [open](QTreeWidgetItem *current) { open->setEnabled(current && !current->isHidden()); });
  connect(filter_, &QLineEdit::textChanged, this, &ArchiveMemberDialog::applyFilter);
  // Enter in the filter box opens the member it leaves current, as the Open button does.
  connect(filter_, &QLineEdit::returnPressed, this, [this] {
    if (list_->currentItem() && !list_->currentItem()->isHidden())
      accept();
  });
  // Must follow the connections: making the first row current is what enables Open through
  // currentItemChanged.
  if (list_->topLevelItemCount() > 0)
    list_->setCurrentItem(list_->topLevelItem(0));
  resize(460, 420);
  filter_->setFocus();
}

void ArchiveMemberDialog::applyFilter(const QString &text) {
  QTreeWidgetItem *first = nullptr;
  for (int i = 0; i < list_->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = list_->topLevelItem(i);
    const bool keep = item->text(0).contains(text, Qt::CaseInsensitive);
    item->setHidden(!keep);
    if (keep && !first)
      first = item;
  }
  // The current member is always one that shows: the first that the filter leaves.
  if (!list_->currentItem() || list_->currentItem()->isHidden())
    list_->setCurrentItem(first);
}

// Until accept() has run the result is not Accepted, so a cancelled dialog yields nothing even
// though a row is still current.
std::optional<std::string> ArchiveMemberDialog::chosen() const {
  const QTreeWidgetItem *item = list_->currentItem();
  if (result() != QDialog::Accepted || !item || item->isHidden())
    return std::nullopt;
  return item->text(0).toStdString();
}

QStringList ArchiveMemberDialog::shown() const {
  QStringList names;
  for (int i = 0; i < list_->topLevelItemCount(); ++i)
    if (!list_->topLevelItem(i)->isHidden())
      names << list_->topLevelItem(i)->text(0);
  return names;
}
