// The chooser of "From Archive...": the archive's PCX members with their sizes in bytes, a filter box that
// keeps the members whose names hold its text (letter case ignored), OK and Cancel. A double click
// or Enter on a member chooses it.
#pragma once

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

#include "document/host.h"

class QLineEdit;
class QTreeWidget;

class ArchiveMemberDialog : public QDialog {
  Q_OBJECT
public:
  ArchiveMemberDialog(const std::string &archive, const std::vector<tessaly::ArchiveListing> &members,
                      QWidget *parent = nullptr);
  // The member chosen once the dialog was accepted.
  std::optional<std::string> chosen() const;
  // The members the filter leaves, in the list's order.
  QStringList shown() const;

private:
  void applyFilter(const QString &text);
  QLineEdit *filter_;
  QTreeWidget *list_;
};
