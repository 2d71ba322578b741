#pragma once
// The print form frmPrint and the printer: the form's layout (the footer line, the dimensions line
// and the skin at actual size, in twips), the one painter that draws it on the screen and on the
// printer, the form's window for the preview (maximised, a click closes it), the printer the
// window keeps, and its set-up dialog.

#include <QImage>
#include <QPointF>
#include <QPrinter>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>
#include <string>

#include "document/host.h"

class QPainter;

// What the form shows, with the picture's top-left corner in twips.
struct PrintFormLayout {
  QString footer = QStringLiteral("Printed By Tessaly");
  QString dimensions = QStringLiteral("Tessaly PRINT FORM");
  QImage picture;
  QPointF pictureAt{45, 1965};
};

// Draws the form on any device: device units per twip are 1/15 on a 96-dpi screen and
// resolution / 1440 on a printer. Skin pixels are drawn 15 twips square, nearest-neighbour.
void paintPrintForm(QPainter &painter, const PrintFormLayout &form, double unitsPerTwip);

// The form's window: white, captioned "Form1"; a mouse press anywhere closes it.
class PrintFormWindow : public QWidget {
  Q_OBJECT
public:
  PrintFormWindow();
  PrintFormLayout layout;

signals:
  void closed();

protected:
  void paintEvent(QPaintEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
};

class PrintForm {
public:
  explicit PrintForm(QWidget *owner);
  ~PrintForm();

  // The printer the print commands use; it starts as the system's default printer.
  QPrinter &printer() { return printer_; }
  // The form's window once a print command has touched it, until it is closed; else nullptr.
  PrintFormWindow *window() const { return window_.get(); }

  // Prints the form, filled with content, on one page; the reason when it could not.
  std::optional<std::string> print(const tessaly::PrintFormContent &content);
  // Shows the form filled with content, maximised, the picture centred on it.
  void preview(const tessaly::PrintFormContent &content);
  // The printer set-up dialog; accepting it changes the printer for the next print.
  void setup();

private:
  PrintFormWindow &fill(const tessaly::PrintFormContent &content);

  QWidget *owner_;
  QPrinter printer_;
  std::unique_ptr<PrintFormWindow> window_;
};
