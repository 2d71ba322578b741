/*
 * Fills a form with two text lines and a skin picture, then prints it or shows it in a window.
 * Both print and preview go through fill, which creates the window if there is none and writes to
 * its layout; paintPrintForm draws that layout on either device. The layout lives as long as the
 * window, so a picture position set by preview also holds for a print made before that window is
 * closed.
 */
#include "ui/print_form.h"

#include <QCloseEvent>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QScreen>

#include "document/edit_surface.h"

namespace {

constexpr double kTwips = tessaly::kTwipsPerPixel;
// The labels' places (left, top, width, height in twips).
constexpr QRectF kFooterLabel(60, 60, 9240, 270);
// The boxes overlap by 45 twips, since the footer's runs down to 330, but both texts are aligned
// to the top of their box.
constexpr QRectF kDimensionsLabel(60, 285, 9240, 270);

// Scales corner and size alike: at 1/15, the footer's 60, 60, 9240, 270 becomes 4, 4, 616, 18
// pixels.
QRectF scaled(const QRectF &twips, double unitsPerTwip) {
  return QRectF(twips.topLeft() * unitsPerTwip, twips.size() * unitsPerTwip);
}

// The size is in points, which Qt converts with the device's own resolution, so the font must not
// be scaled by unitsPerTwip as well.
QFont labelFont() {
  QFont f(QStringLiteral("DejaVu Sans"));
  f.setPointSizeF(8.25);
  return f;
}

} // namespace

void paintPrintForm(QPainter &painter, const PrintFormLayout &form, double unitsPerTwip) {
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  // Lossless: a PDF printer would otherwise store the skin as a JPEG, smearing its pixels.
  painter.setRenderHint(QPainter::LosslessImageRendering, true);
  painter.setFont(labelFont());
  painter.setPen(Qt::black);
  const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
  painter.drawText(scaled(kFooterLabel, unitsPerTwip), flags, form.footer);
  painter.drawText(scaled(kDimensionsLabel, unitsPerTwip), flags, form.dimensions);
  if (!form.picture.isNull()) {
    // Still in twips: at 15 twips a pixel, a skin 256 pixels wide takes 3840, which scaled turns
    // into 1600 units at 600 dpi.
    const QRectF place(form.pictureAt, QSizeF(form.picture.width() * kTwips, form.picture.height() * kTwips));
    painter.drawImage(scaled(place, unitsPerTwip), form.picture);
  }
  painter.restore();
}

PrintFormWindow::PrintFormWindow() {
  setObjectName(QStringLiteral("frmPrint"));
  setWindowTitle(QStringLiteral("Form1"));
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);
}

void PrintFormWindow::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  paintPrintForm(painter, layout, 1.0 / kTwips);
}

void PrintFormWindow::mousePressEvent(QMouseEvent *) { close(); }

// A mouse press and the window system's close both arrive here, so closed is emitted either way
// and PrintForm lets go of the window.
void PrintFormWindow::closeEvent(QCloseEvent *event) {
  event->accept();
  emit closed();
}

PrintForm::PrintForm(QWidget *owner)
    : owner_(owner), printer_(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution) {}

PrintForm::~PrintForm() = default;

PrintFormWindow &PrintForm::fill(const tessaly::PrintFormContent &content) {
  if (!window_) {
    // The window is still inside its closeEvent when closed arrives, so it is released and deleted
    // later rather than destroyed on the spot. window() returns nullptr from then on.
    window_ = std::make_unique<PrintFormWindow>();
    // Closed, the form is gone: the next fill starts again from its design.
    QObject::connect(window_.get(), &PrintFormWindow::closed, window_.get(),
                     [this] { window_.release()->deleteLater(); });
  }
  PrintFormLayout &layout = window_->layout;
  layout.footer = QString::fromStdString(content.FooterLine);
  layout.dimensions = QString::fromStdString(content.DimensionsLine);
  // Cleared first, so a missing or empty skin does not leave the previous picture. The copy below
  // detaches the image from the skin's memory, which the QImage constructor only borrows.
  layout.picture = QImage();
  if (const tessaly::EditSurface *skin = content.Skin; skin && skin->Width() > 0 && skin->Height() > 0)
    layout.picture = QImage(reinterpret_cast<const uchar *>(skin->Bits()), skin->Width(), skin->Height(),
                            static_cast<qsizetype>(skin->StrideBytes()), QImage::Format_RGBX8888)
                         .copy();
  window_->update();
  return *window_;
}

std::optional<std::string> PrintForm::print(const tessaly::PrintFormContent &content) {
  // The window serves only as holder of the layout here; it is not shown.
  const PrintFormWindow &form = fill(content);
  // Without a print queue the printer falls back to a PDF file, which needs a name (Print Setup's
  // "Print to File" gives one).
  if (!printer_.isValid() || (printer_.printerName().isEmpty() && printer_.outputFileName().isEmpty()))
    return std::string("No printer is available.");
  QPainter painter;
  if (!painter.begin(&printer_))
    return std::string("The printer could not be started.");
  paintPrintForm(painter, form.layout, printer_.resolution() / 1440.0);
  // Ending the painter finishes the job, so errors can still surface here after drawing has
  // succeeded.
  if (!painter.end() || printer_.printerState() == QPrinter::Error)
    return std::string("The printer reported an error.");
  return std::nullopt;
}

void PrintForm::preview(const tessaly::PrintFormContent &content) {
  PrintFormWindow &form = fill(content);
  // Maximised, the form covers the screen's available area: its outer size.
  const QScreen *screen = owner_ && owner_->screen() ? owner_->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  const QSize outer = area.size();
  PrintFormLayout &layout = form.layout;
  // Centres in twips: on an area 1920 wide, a 256-pixel skin starts at 14400 - 1920 = 12480, which
  // is pixel 832. A skin larger than the area gets a negative start and is cut off on both sides.
  layout.pictureAt = QPointF(outer.width() * kTwips / 2 - layout.picture.width() * kTwips / 2,
                             outer.height() * kTwips / 2 - layout.picture.height() * kTwips / 2);
  // Given that area itself too, so that it covers it also where no window manager maximises windows.
  form.setGeometry(area);
  form.showMaximized();
  form.raise();
}

void PrintForm::setup() {
  // The dialog works on printer_ itself, so accepted choices reach the next print without the
  // result of exec being read.
  QPrintDialog dialog(&printer_, owner_);
  dialog.setObjectName(QStringLiteral("CommonDialog1"));
  dialog.setWindowTitle(QStringLiteral("Print Setup"));
  dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
  dialog.exec();
}
