// The print form: its one painter puts the skin on the page pixel for pixel, a print to a PDF file
// gives one page with the skin on it, a print without a printer says so, the preview is maximised
// with the picture centred and closes on a click, and Print Setup's cancel is silent.

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "document/edit_surface.h"
#include "fixtures.h"
#include "ui/main_window.h"
#include "ui/menus.h"
#include "ui/print_form.h"

using fixtures::ModalAnswerer;

namespace {

constexpr int kW = 40, kH = 30;
int skinIndex(int x, int y) { return (x * 5 + y * 11) % 256; }
QColor paletteColour(int n) { return QColor(n, 255 - n, (n * 7) % 256); }

struct PrintSession {
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> w;

  PrintSession() {
    fixtures::writePalette(dir.filePath(QStringLiteral("Quake2.PAL")));
    const QString skin = dir.filePath(QStringLiteral("skin.pcx"));
    fixtures::writePcx(skin, kW, kH, skinIndex);
    w = std::make_unique<MainWindow>(dir.path());
    w->resize(1000, 700);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->setToday(QDate(2026, 12, 22));
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("&Yes")));
    w->openSkinAtStart(skin);
  }
  void trigger(const char *item) { w->menus().action(QString::fromLatin1(item))->trigger(); }
  QString pdf() const { return dir.filePath(QStringLiteral("form.pdf")); }
  void printToPdf() {
    w->printForm().printer().setOutputFormat(QPrinter::PdfFormat);
    w->printForm().printer().setOutputFileName(pdf());
  }
};

int distance(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

TEST(PrintForm, ThePainterPutsTheSkinAtActualSizeBelowTheTwoLines) {
  tessaly::EditSurface skin(20, 10, 0);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      skin.PSet(x, y, tessaly::MakeRgb(x * 12, y * 25, 200));
  PrintFormLayout form;
  form.footer = QStringLiteral("a.pcx Printed By Tessaly on 12-22-2026");
  form.dimensions = QStringLiteral("Skin Dimensions = Width:  20 Height:  10");
  form.picture = QImage(reinterpret_cast<const uchar *>(skin.Bits()), 20, 10, 80, QImage::Format_RGBX8888).copy();
  QImage page(700, 300, QImage::Format_RGB32);
  page.fill(Qt::white);
  page.setDotsPerMeterX(3780);
  page.setDotsPerMeterY(3780);
  {
    QPainter painter(&page);
    paintPrintForm(painter, form, 1.0 / 15);
  }
  // The picture at (45, 1965) twips: pixel (3, 131).
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(page.pixelColor(3 + x, 131 + y), QColor(x * 12, y * 25, 200)) << x << "," << y;
  EXPECT_EQ(page.pixelColor(2, 131), QColor(Qt::white));
  EXPECT_EQ(page.pixelColor(23, 131), QColor(Qt::white));
  // Text in each label's band (rows 4..21 and 19..36), nothing between the labels and the picture.
  auto darkIn = [&](int top, int bottom) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < page.width(); ++x)
        n += qGray(page.pixel(x, y)) < 128;
    return n;
  };
  EXPECT_GT(darkIn(4, 19), 20);
  EXPECT_GT(darkIn(22, 37), 20);
  EXPECT_EQ(darkIn(40, 131), 0);
}

TEST(PrintForm, PrintingToAPdfFileGivesOnePageWithTheSkin) {
  PrintSession s;
  s.printToPdf();
  ModalAnswerer boxes;
  s.trigger("p");
  s.trigger("p"); // a second print replaces the file with the same single page
  EXPECT_TRUE(boxes.seen().isEmpty()) << boxes.seen().join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(QFile::exists(s.pdf()));

  QProcess info;
  info.start(QStringLiteral(TESSALY_PDFINFO), {s.pdf()});
  ASSERT_TRUE(info.waitForFinished(30000));
  EXPECT_TRUE(
      QString::fromLatin1(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));

  // Rendered back at 480 dpi, one skin pixel is 5 x 5 page pixels: their middles show its colour.
  constexpr int kScale = 5;
  QProcess render;
  const QString png = s.dir.filePath(QStringLiteral("page"));
  render.start(QStringLiteral(TESSALY_PDFTOPPM), {QStringLiteral("-r"), QStringLiteral("480"), QStringLiteral("-png"),
                                                  QStringLiteral("-singlefile"), s.pdf(), png});
  ASSERT_TRUE(render.waitForFinished(30000));
  const QImage page(png + QStringLiteral(".png"));
  ASSERT_FALSE(page.isNull());
  // The picture is what is not white well below the two lines: they end 555 twips below the top
  // of the printable area, the picture starts 1965 twips below it.
  QRect picture;
  for (int y = 1800 / 3; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.pixel(x, y) != qRgb(255, 255, 255))
        picture |= QRect(x, y, 1, 1);
  const tessaly::EditSurface &skin = s.w->state().picture1;
  ASSERT_NEAR(picture.width(), skin.Width() * kScale, 2);
  ASSERT_NEAR(picture.height(), skin.Height() * kScale, 2);
  int off = 0;
  for (int y = 0; y < skin.Height(); ++y)
    for (int x = 0; x < skin.Width(); ++x) {
      const tessaly::RgbColor c = skin.Pixel(x, y);
      const QColor want(tessaly::RedOf(c), tessaly::GreenOf(c), tessaly::BlueOf(c));
      off += distance(page.pixelColor(picture.topLeft() + QPoint(x, y) * kScale + QPoint(2, 2)), want) > 6;
    }
  EXPECT_EQ(off, 0);
  EXPECT_EQ(skin.Pixel(7, 4),
            tessaly::MakeRgb(paletteColour(skinIndex(7, 4)).red(), paletteColour(skinIndex(7, 4)).green(),
                             paletteColour(skinIndex(7, 4)).blue()));
}

TEST(PrintForm, APrintThatCannotReachThePrinterSaysTheSkinWasNotPrinted) {
  struct Case {
    const char *what;
    QString printerName, file, message;
  };
  const Case cases[] = {
      {"no printer and no file", QString(), QString(), QStringLiteral("No printer is available.")},
      {"a PDF file in a missing folder", QString(), QStringLiteral("/nonexistent-folder/form.pdf"),
       QStringLiteral("The printer could not be started.")},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    PrintSession s;
    QPrinter &printer = s.w->printForm().printer();
    printer.setPrinterName(c.printerName);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(c.file);
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::clickButton(QStringLiteral("OK")));
    s.trigger("p");
    EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("Tessaly|The skin was not printed. ") + c.message});
  }
}

TEST(PrintForm, ThePreviewIsMaximisedCentredAndAClickClosesIt) {
  PrintSession s;
  s.trigger("pP");
  PrintFormWindow *form = s.w->printForm().window();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->isMaximized());
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Form1"));
  EXPECT_EQ(form->objectName(), QStringLiteral("frmPrint"));
  EXPECT_EQ(
      form->layout.footer,
      QStringLiteral("%1 Printed By Tessaly on 12-22-2026").arg(QString::fromStdString(s.w->state().SkinFileName)));
  // The height of the image the header describes (YMax + 1), not of rows below it.
  EXPECT_EQ(form->layout.dimensions, QStringLiteral("Skin Dimensions = Width:  40 Height:  30"));
  const QSize outer = s.w->screen()->availableGeometry().size();
  const QPointF centred(outer.width() * 7.5 - kW * 7.5, outer.height() * 7.5 - form->layout.picture.height() * 7.5);
  EXPECT_EQ(form->layout.pictureAt, centred);

  // A print while the preview is open keeps the centred picture; after the close the form is gone
  // and a print starts again from the design place.
  s.printToPdf();
  s.trigger("p");
  ASSERT_EQ(s.w->printForm().window(), form);
  EXPECT_EQ(form->layout.pictureAt, centred);
  QTest::mouseClick(form, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(s.w->printForm().window(), nullptr);
  s.trigger("p");
  ASSERT_NE(s.w->printForm().window(), nullptr);
  EXPECT_EQ(s.w->printForm().window()->layout.pictureAt, QPointF(45, 1965));
  EXPECT_FALSE(s.w->printForm().window()->isVisible());
}

TEST(PrintForm, APreviewOfASkinLargerThanTheFormHasNegativeEdges) {
  QWidget owner;
  PrintForm print(&owner);
  const QSize outer = owner.screen()->availableGeometry().size();
  tessaly::EditSurface big(outer.width() + 200, outer.height() + 100, 0xFF);
  tessaly::PrintFormContent content;
  content.Skin = &big;
  print.preview(content);
  ASSERT_NE(print.window(), nullptr);
  EXPECT_EQ(print.window()->layout.pictureAt, QPointF(-100 * 15, -50 * 15));
  print.window()->close();
}

TEST(PrintForm, PrintSetupCancelledChangesNothingAndSaysNothing) {
  PrintSession s;
  s.printToPdf();
  ModalAnswerer boxes;
  boxes.then([](QWidget *dialog) { QMetaObject::invokeMethod(dialog, "reject"); });
  s.trigger("psss");
  EXPECT_EQ(boxes.seen(), QStringList{QStringLiteral("other|Print Setup")});
  EXPECT_EQ(s.w->printForm().printer().outputFileName(), s.pdf());
}

} // namespace
