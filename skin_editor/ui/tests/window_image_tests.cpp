// Pictures in the real window: File > "Import Image..." through its file dialog and the import
// dialog's Dither check box, a picture dropped on the window, and File > "Export PNG...".

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QImageReader>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

#include "document/colour_match.h"
#include "document/palette_mapping.h"
#include "fixtures.h"
#include "ui/main_window.h"
#include "ui/menus.h"

using fixtures::ModalAnswerer;

namespace {

// Runs a real window over a temporary directory and checks that pictures reach the skin, and leave
// it, as palette indices. The fixture writes a palette and a gradient PNG, then shows the window.
// Each test queues its dialog answers before the action that opens the dialogs, then compares the
// skin held in the window's state with indices computed straight from the PNG. That comparison
// uses the window's current palette, so both sides map to the same colours.
struct PictureSession {
  // Declared before the window so that it is destroyed after it: the directory and its files
  // outlast the window that was given their path.
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> w;
  QString picture;

  PictureSession() {
    fixtures::writePalette(dir.filePath(QStringLiteral("Quake2.PAL")));
    // A gradient the test palette does not hold, written by Qt.
    QImage img(24, 16, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        img.setPixel(x, y, qRgb(x * 10, 200 - y * 12, (x * y) % 256));
    picture = dir.filePath(QStringLiteral("sketch.png"));
    EXPECT_TRUE(img.save(picture));
    w = std::make_unique<MainWindow>(dir.path());
    w->resize(1000, 700);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
  }

  // What the import gives for the picture with or without dithering, from the pure mapping.
  std::vector<std::uint8_t> expected(bool dither) const {
    QImage img(picture);
    img = img.convertToFormat(QImage::Format_ARGB32);
    tessaly::ImageRaster r;
    r.Width = img.width();
    r.Height = img.height();
    for (int y = 0; y < r.Height; ++y)
      for (int x = 0; x < r.Width; ++x) {
        const QRgb c = img.pixel(x, y);
        // Packs red into the lowest byte and blue into the third, the reverse of QRgb. Pixel (3,
        // 2) of the gradient is red 30, green 176, blue 6, which gives 0xFF06B01E.
        r.Pixels.push_back(0xFF000000u | qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
      }
    tessaly::ColourMatchCache cache;
    return tessaly::MapToPalette(r, w->state().SkinPalette, {dither}, cache).Indices;
  }
  std::vector<std::uint8_t> skin() const {
    const tessaly::EditorState &s = w->state();
    std::vector<std::uint8_t> out;
    // 16 is the height of the test picture, so a 24 pixel wide skin gives 384 indices, row by row.
    for (int i = 0; i < s.SkinWidth * 16; ++i)
      out.push_back(static_cast<std::uint8_t>(s.SkinIndex[static_cast<std::size_t>(i)]));
    return out;
  }
};

// Answers the import dialog: Dither set as asked, then Import.
ModalAnswerer::Answer importWithDither(bool dither, bool *sawCheckBox) {
  // The answer runs later, when the dialog is up, so the flag it points to must outlive the
  // ModalAnswerer.
  return [dither, sawCheckBox](QWidget *modal) {
    auto *dialog = qobject_cast<QDialog *>(modal);
    auto *box = modal->findChild<QCheckBox *>(QStringLiteral("Dither"));
    *sawCheckBox = dialog && box && box->isEnabled() && modal->objectName() == QStringLiteral("ImportImageDialog");
    // A missing check box or dialog is passed over here, so it shows up as a failed expectation on
    // the flag and not as a crash.
    if (box)
      box->setChecked(dither);
    if (dialog)
      dialog->accept();
  };
}

TEST(WindowImages, FileMenuImportsThroughTheDialogWithDither) {
  PictureSession s;
  QAction *import = s.w->menus().action(QStringLiteral("ImportImage"));
  ASSERT_TRUE(import);
  EXPECT_TRUE(import->isEnabled());
  EXPECT_EQ(import->text(), QStringLiteral("Import &Image..."));

  bool sawCheckBox = false;
  {
    ModalAnswerer answers;
    answers.then(ModalAnswerer::chooseFile(s.picture));
    answers.then(importWithDither(true, &sawCheckBox));
    import->trigger();
  }
  EXPECT_TRUE(sawCheckBox);
  EXPECT_EQ(s.w->state().SkinWidth, 24);
  const std::vector<std::uint8_t> dithered = s.expected(true);
  EXPECT_EQ(s.skin(), dithered);
  // Without this difference the checks could not tell whether the Dither box had any effect.
  EXPECT_NE(dithered, s.expected(false));
  EXPECT_TRUE(s.w->statusText().endsWith(QStringLiteral(" pixels matched to a nearest colour")))
      << s.w->statusText().toStdString();

  // The same picture again without Dither: its pixels replace the skin's, and Undo brings the
  // dithered ones back.
  {
    ModalAnswerer answers;
    answers.then(ModalAnswerer::chooseFile(s.picture));
    answers.then(importWithDither(false, &sawCheckBox));
    import->trigger();
  }
  EXPECT_EQ(s.skin(), s.expected(false));
  s.w->menus().action(QStringLiteral("Undo"))->trigger();
  // A single Undo restores every index, so the whole import is one step.
  EXPECT_EQ(s.skin(), dithered);
}

TEST(WindowImages, APictureDroppedOnTheWindowIsImported) {
  PictureSession s;
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(s.picture)});
  bool sawCheckBox = false;
  {
    ModalAnswerer answers;
    // Only the import dialog is answered, since the drop already carries the file's path.
    answers.then(importWithDither(false, &sawCheckBox));
    QDragEnterEvent enter(QPoint(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(s.w.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(200, 200), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(s.w.get(), &drop);
  }
  EXPECT_TRUE(sawCheckBox);
  EXPECT_EQ(s.skin(), s.expected(false));
}

TEST(WindowImages, ExportPngWritesAPalettedPng) {
  PictureSession s;
  bool sawCheckBox = false;
  {
    ModalAnswerer answers;
    answers.then(importWithDither(false, &sawCheckBox));
    s.w->openFile(s.picture);
  }
  const QString out = s.dir.filePath(QStringLiteral("out.png"));
  {
    ModalAnswerer answers;
    answers.then(ModalAnswerer::chooseFile(out));
    s.w->menus().action(QStringLiteral("ExportPng"))->trigger();
  }
  QImage png(out);
  // Stops here if the file could not be read, because the checks below need a real image.
  ASSERT_FALSE(png.isNull());
  EXPECT_EQ(png.format(), QImage::Format_Indexed8);
  EXPECT_EQ(png.colorCount(), 256);
  // Skin indices run row by row, so pixel (3, 2) is entry 2 * 24 + 3 = 51. Comparing indices and
  // not colours also catches a reordered palette.
  EXPECT_EQ(png.pixelIndex(3, 2), s.skin()[2 * 24 + 3]);
  EXPECT_TRUE(s.w->menus().action(QStringLiteral("ExportPngTrue"))->isEnabled());
}

} // namespace
