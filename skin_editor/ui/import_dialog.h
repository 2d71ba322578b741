#pragma once
// The import dialog of File > "Import Image...": what the chosen picture is and what the import
// will do with it, and the "Dither" check box.

#include <QDialog>

#include "document/image_files.h"

class QCheckBox;

class ImportDialog : public QDialog {
  Q_OBJECT
public:
  // dither: the check box's starting state (the last import's choice).
  ImportDialog(const tessaly::ImportPreview &preview, bool dither, QWidget *parent = nullptr);
  bool dither() const;

private:
  QCheckBox *dither_ = nullptr;
};
