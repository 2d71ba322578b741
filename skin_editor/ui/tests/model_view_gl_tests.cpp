// The 3D view on a real display with Mesa's software renderer (run under xvfb-run with the xcb
// platform): what the panel draws is read back from its framebuffer and compared, pixel by pixel,
// with the skin's palette colours where the projection says the skin's texels land.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

#include "document/editor_state.h"
#include "fixtures.h"
#include "formats/binary_file.h"
#include "formats/md2.h"
#include "model/model_view_math.h"
#include "model/skin_texture_copy.h"
#include "testing/md2_model_file.h"
#include "ui/canvas_view.h"
#include "ui/main_window.h"
#include "ui/menus.h"
#include "ui/model_gl_view.h"
#include "ui/model_panel.h"
#include "ui/model_renderer.h"

using fixtures::ModalAnswerer;

namespace {

constexpr int kSide = 16;
int skinIndex(int x, int y) { return (x * 3 + y * 7) % 256; }
QColor paletteColour(int n) { return QColor(n, 255 - n, (n * 7) % 256); }

void writeModel(const QString &path, const tessaly::fixtures::Md2ModelParts &parts) {
  const std::vector<std::uint8_t> bytes = tessaly::fixtures::Md2ModelFile(parts);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// The window with a 16 x 16 skin (pixel (x, y) of index skinIndex(x, y)) and the 3D view showing
// the square that wears the whole skin, unlit, so that the view shows the palette's colours.
struct ModelWindow {
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> w;
  QString modelPath;

  ModelWindow() {
    fixtures::writePalette(dir.filePath(QStringLiteral("Quake2.PAL")));
    w = std::make_unique<MainWindow>(dir.path());
    w->resize(1000, 700);
    w->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QString skin = dir.filePath(QStringLiteral("skin.pcx"));
    fixtures::writePcx(skin, kSide, kSide, skinIndex);
    {
      ModalAnswerer boxes;
      boxes.then(ModalAnswerer::clickButton(QStringLiteral("&No")));
      w->openSkinAtStart(skin);
    }
    modelPath = dir.filePath(QStringLiteral("square.md2"));
    writeModel(modelPath, tessaly::fixtures::FacingSquare(kSide, kSide));
    w->menus().action(QStringLiteral("ModelView3D"))->trigger();
    EXPECT_TRUE(panel()->isVisible());
    EXPECT_TRUE(panel()->loadModel(modelPath));
    EXPECT_NE(view(), nullptr);
    panel()->findChild<QCheckBox *>(QStringLiteral("ModelLighting"))->setChecked(false);
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
  }
  ModelPanel *panel() const { return w->modelPanel(); }
  ModelGlView *view() const { return panel()->view(); }
  QImage picture() const { return view()->grabFramebuffer(); }
  // Where the centre of skin texel (x, y) lands on the view, in frame 0 of the square.
  QPoint texelOnView(int x, int y) const {
    const std::vector<tessaly::Vec3> corners = tessaly::Decode_Frame(panel()->model()->Frames[0]);
    const float a = static_cast<float>(x) / (kSide - 1), b = static_cast<float>(y) / (kSide - 1);
    const tessaly::Vec3 tl = corners[0], tr = corners[1], bl = corners[3];
    const tessaly::Vec3 p{tl.X, tl.Y + a * (tr.Y - tl.Y), tl.Z + b * (bl.Z - tl.Z)};
    const auto q = view()->project(p);
    EXPECT_TRUE(q);
    return q ? QPoint(static_cast<int>(q->X), static_cast<int>(q->Y)) : QPoint();
  }
  QColor shownAt(int x, int y) const { return picture().pixelColor(texelOnView(x, y)); }

  // The pencil on the canvas: the colour of skin pixel `from` is picked (Shift + right button),
  // then skin pixel `to` is painted with it.
  void paint(QPoint from, QPoint to) {
    CanvasView *canvas = w->canvas();
    auto at = [&](QPoint s) {
      const int z = static_cast<int>(w->state().ZoomX);
      return QPoint(s.x() * z + z / 2, s.y() * z + z / 2) + canvas->canvasOrigin() - canvas->pos();
    };
    QTest::mousePress(canvas, Qt::RightButton, Qt::ShiftModifier, at(from));
    QTest::mouseRelease(canvas, Qt::RightButton, Qt::ShiftModifier, at(from));
    w->state().CurrentTool = tessaly::ToolMode::Draw;
    QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, at(to));
  }
};

TEST(ModelViewGl, APaintedTexelShowsInItsPaletteColourWhereItLandsAndEveryChangeInTheNextFrame) {
  ModelWindow m;
  // The skin as opened, at a few texels: corners and the middle.
  for (const QPoint t : {QPoint(1, 1), QPoint(14, 1), QPoint(1, 14), QPoint(14, 14), QPoint(7, 8)})
    EXPECT_EQ(m.shownAt(t.x(), t.y()), paletteColour(skinIndex(t.x(), t.y()))) << t.x() << "," << t.y();

  m.paint(QPoint(2, 3), QPoint(5, 9));
  ASSERT_EQ(*m.w->state().IndexAt(5, 9), skinIndex(2, 3));
  EXPECT_EQ(m.shownAt(5, 9), paletteColour(skinIndex(2, 3)));
  EXPECT_EQ(m.shownAt(6, 9), paletteColour(skinIndex(6, 9))); // its neighbour untouched

  // The next change shows in the next frame drawn, and so do the Undo that takes it back and the
  // Redo that brings it again.
  m.paint(QPoint(1, 0), QPoint(12, 3));
  ASSERT_EQ(*m.w->state().IndexAt(12, 3), skinIndex(1, 0));
  EXPECT_EQ(m.shownAt(12, 3), paletteColour(skinIndex(1, 0)));
  QTest::keyClick(m.w.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(m.shownAt(12, 3), paletteColour(skinIndex(12, 3)));
  EXPECT_EQ(m.shownAt(5, 9), paletteColour(skinIndex(2, 3))); // the step before stays
  QTest::keyClick(m.w.get(), Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(m.shownAt(12, 3), paletteColour(skinIndex(1, 0)));
}

TEST(ModelViewGl, AnImportedPaletteRecoloursTheModel) {
  ModelWindow m;
  const QString act = m.dir.filePath(QStringLiteral("other.act"));
  {
    QFile f(act);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int n = 0; n < 256; ++n) {
      const char rgb[3] = {static_cast<char>(255 - n), static_cast<char>(n / 2), static_cast<char>(40)};
      f.write(rgb, 3);
    }
  }
  const QColor before = m.shownAt(7, 8);
  {
    ModalAnswerer boxes;
    boxes.then(ModalAnswerer::chooseFile(act));
    m.w->menus().action(QStringLiteral("ACT"))->trigger();
  }
  const tessaly::PaletteEntry &e = m.w->state().SkinPalette[static_cast<std::size_t>(*m.w->state().IndexAt(7, 8))];
  const QColor want(e.R, e.G, e.B);
  EXPECT_NE(want, before);
  EXPECT_EQ(m.shownAt(7, 8), want);
}

TEST(ModelViewGl, FramesDifferWhereTheModelMovesAndPlayRunsThem) {
  ModelWindow m;
  const QPoint nearCorner = m.texelOnView(1, 1);
  const QPoint middle = m.texelOnView(7, 7);
  const QImage first = m.picture();
  m.panel()->setFrame(1); // the square at half its size
  const QImage shrunk = m.picture();
  EXPECT_NE(first.pixelColor(nearCorner), shrunk.pixelColor(nearCorner));
  EXPECT_EQ(first.pixelColor(nearCorner), paletteColour(skinIndex(1, 1)));
  // The middle of the square stays on the model in both frames (the skin is shown smaller).
  EXPECT_NE(shrunk.pixelColor(middle), shrunk.pixelColor(QPoint(2, 2)));

  auto *play = m.panel()->findChild<QPushButton *>(QStringLiteral("ModelPlay"));
  play->click();
  EXPECT_TRUE(m.panel()->playing());
  EXPECT_EQ(play->text(), QStringLiteral("Stop"));
  const int at = m.panel()->frame();
  EXPECT_TRUE(QTest::qWaitFor([&] { return m.panel()->frame() != at; }, 1000));
  play->click();
  EXPECT_FALSE(m.panel()->playing());
  // Closing the panel stops the animation.
  play->click();
  m.panel()->closeButton()->click();
  EXPECT_FALSE(m.panel()->playing());
}

TEST(ModelViewGl, DragTurnsWheelZoomsRightDragMovesAndResetViewBringsTheFirstPictureBack) {
  ModelWindow m;
  const QImage start = m.picture();
  ModelGlView *v = m.view();
  const QPoint c = v->rect().center();
  auto drag = [&](Qt::MouseButton button, Qt::KeyboardModifiers mods, QPoint by) {
    QTest::mousePress(v, button, mods, c);
    QMouseEvent move(QEvent::MouseMove, QPointF(c + by), v->mapToGlobal(QPointF(c + by)), Qt::NoButton, button, mods);
    QApplication::sendEvent(v, &move);
    QTest::mouseRelease(v, button, mods, c + by);
  };
  drag(Qt::LeftButton, Qt::NoModifier, QPoint(60, 0));
  EXPECT_FLOAT_EQ(v->pose().Yaw, 30);
  EXPECT_NE(m.picture(), start);
  drag(Qt::RightButton, Qt::NoModifier, QPoint(10, -20));
  EXPECT_GT(v->pose().PanX, 0);
  EXPECT_GT(v->pose().PanY, 0);
  drag(Qt::LeftButton, Qt::ShiftModifier, QPoint(-10, 0));
  EXPECT_FLOAT_EQ(v->pose().Yaw, 30); // Shift + left moves, it does not turn
  QWheelEvent wheel(QPointF(c), v->mapToGlobal(QPointF(c)), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(v, &wheel);
  EXPECT_GT(v->pose().Zoom, 1);
  m.panel()->findChild<QPushButton *>(QStringLiteral("ModelResetView"))->click();
  EXPECT_EQ(m.picture(), start);
}

TEST(ModelViewGl, LightingShadesThePaletteColoursAndUnreadableModelsAreReported) {
  ModelWindow m;
  const QPoint t = m.texelOnView(7, 8);
  const QColor flat = m.picture().pixelColor(t);
  m.panel()->findChild<QCheckBox *>(QStringLiteral("ModelLighting"))->setChecked(true);
  const QColor lit = m.picture().pixelColor(t);
  EXPECT_NE(lit, flat);
  EXPECT_LE(lit.red(), flat.red());
  EXPECT_LE(lit.green(), flat.green());

  // A file that is no model, and a model without frames: said in the panel, nothing drawn.
  const QString junk = m.dir.filePath(QStringLiteral("junk.md2"));
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a model");
  f.close();
  EXPECT_FALSE(m.panel()->loadModel(junk));
  EXPECT_TRUE(m.panel()->notice().startsWith(QLatin1String("The model could not be read:")))
      << m.panel()->notice().toStdString();
  tessaly::fixtures::Md2ModelParts still = tessaly::fixtures::FacingSquare(kSide, kSide);
  still.Frames.clear();
  writeModel(junk, still);
  EXPECT_FALSE(m.panel()->loadModel(junk));
  EXPECT_TRUE(m.panel()->notice().contains(QLatin1String("no frames")));
  // A good model brings the view back.
  EXPECT_TRUE(m.panel()->loadModel(m.modelPath));
  EXPECT_TRUE(m.panel()->notice().isEmpty());
}

TEST(ModelViewGl, TheModelOfTheWireFrameIsTheOneShown) {
  QTemporaryDir dir;
  fixtures::writePalette(dir.filePath(QStringLiteral("Quake2.PAL")));
  MainWindow w(dir.path());
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.menus().action(QStringLiteral("ModelView3D"))->trigger();
  EXPECT_EQ(w.modelPanel()->notice(), QString::fromLatin1(kNoModelNotice));
  const QString model = dir.filePath(QStringLiteral("m.md2"));
  writeModel(model, tessaly::fixtures::FacingSquare(kSide, kSide));
  ModalAnswerer dialogs;
  dialogs.then(ModalAnswerer::chooseFile(model));
  w.menus().action(QStringLiteral("wF"))->trigger();
  ASSERT_NE(w.modelPanel()->model(), nullptr);
  EXPECT_EQ(w.modelPanel()->model()->Frames.size(), 2u);
  EXPECT_TRUE(w.modelPanel()->notice().isEmpty());
}

// The renderer's shaders in both dialects: the desktop context the view uses here, and an OpenGL
// ES 2.0 context where the display offers one (Mesa does): the middle of the square shows its
// middle texel's palette colour in each.
TEST(ModelViewGl, TheShadersRunOnDesktopOpenGlAndOnOpenGlEs) {
  tessaly::Md2ModelRead read;
  QTemporaryDir dir;
  const QString model = dir.filePath(QStringLiteral("m.md2"));
  writeModel(model, tessaly::fixtures::FacingSquare(kSide, kSide));
  tessaly::BinaryReader in(model.toStdString());
  read = tessaly::Read_Md2_Model(in);
  ASSERT_TRUE(read.Model);
  std::vector<std::int16_t> skin(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x)
      skin[static_cast<std::size_t>(y * kSide + x)] = static_cast<std::int16_t>(skinIndex(x, y));
  std::array<std::uint8_t, 768> palette{};
  for (int n = 0; n < 256; ++n) {
    const QColor c = paletteColour(n);
    palette[3 * n] = static_cast<std::uint8_t>(c.red());
    palette[3 * n + 1] = static_cast<std::uint8_t>(c.green());
    palette[3 * n + 2] = static_cast<std::uint8_t>(c.blue());
  }
  for (const bool es : {false, true}) {
    SCOPED_TRACE(es ? "OpenGL ES" : "desktop OpenGL");
    QSurfaceFormat format;
    format.setDepthBufferSize(24);
    if (es) {
      format.setRenderableType(QSurfaceFormat::OpenGLES);
      format.setVersion(2, 0);
    }
    QOpenGLContext context;
    context.setFormat(format);
    ASSERT_TRUE(context.create());
    if (context.isOpenGLES() != es) {
      if (es)
        GTEST_SKIP() << "this display offers no OpenGL ES context";
      continue;
    }
    QOffscreenSurface surface;
    surface.setFormat(context.format());
    surface.create();
    ASSERT_TRUE(context.makeCurrent(&surface));
    {
      QOpenGLFramebufferObjectFormat fbo;
      fbo.setAttachment(QOpenGLFramebufferObject::Depth);
      QOpenGLFramebufferObject target(120, 90, fbo);
      ASSERT_TRUE(target.bind());
      ModelRenderer renderer;
      QString why;
      ASSERT_TRUE(renderer.initialize(&why)) << why.toStdString();
      tessaly::SkinTextureCopy copy;
      const tessaly::TexelRect whole = copy.Update(skin, kSide, kSide);
      copy.UpdatePalette(palette);
      ASSERT_TRUE(renderer.uploadSkin(copy, whole));
      renderer.uploadPalette(copy.Palette());
      renderer.setMesh(tessaly::Mesh_Of_Frame(*read.Model, 0));
      const tessaly::ModelBounds bounds = tessaly::Bounds_Of_Model(*read.Model);
      const tessaly::ViewPose pose;
      renderer.draw(tessaly::Model_View_Projection(pose, bounds, 120, 90), tessaly::Model_Rotation(pose), false, 120,
                    90);
      const QImage picture = target.toImage();
      // Texel (3, 12) of the square, where the projection puts it.
      const std::vector<tessaly::Vec3> c = tessaly::Decode_Frame(read.Model->Frames[0]);
      const float a = 3.0f / (kSide - 1), b = 12.0f / (kSide - 1);
      const auto q =
          tessaly::Project_To_Panel(tessaly::Model_View_Projection(pose, bounds, 120, 90),
                                    {0, c[0].Y + a * (c[1].Y - c[0].Y), c[0].Z + b * (c[3].Z - c[0].Z)}, 120, 90);
      ASSERT_TRUE(q);
      EXPECT_EQ(picture.pixelColor(static_cast<int>(q->X), static_cast<int>(q->Y)), paletteColour(skinIndex(3, 12)));
      renderer.release();
      target.release();
    }
    context.doneCurrent();
  }
}

// tessaly --render: the same view in a PNG; without OpenGL one line and exit code 1.
TEST(ModelViewGl, RenderWritesThePictureAndSaysWhenThereIsNoOpenGl) {
  QTemporaryDir dir;
  const QString skin = dir.filePath(QStringLiteral("skin.pcx")), model = dir.filePath(QStringLiteral("m.md2"));
  fixtures::writePcx(skin, kSide, kSide, skinIndex);
  writeModel(model, tessaly::fixtures::FacingSquare(kSide, kSide));
  const QString out = dir.filePath(QStringLiteral("out.png"));
  QProcess run;
  run.start(QStringLiteral(TESSALY_PROGRAM), {QStringLiteral("--render"), model, skin, out, QStringLiteral("--size"),
                                              QStringLiteral("200x100"), QStringLiteral("--no-light")});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
  const QImage picture(out);
  ASSERT_EQ(picture.size(), QSize(200, 100));
  // The middle of the picture shows the square's middle: texel (7, 7) or (8, 8) of the skin.
  const QColor centre = picture.pixelColor(100, 50);
  EXPECT_TRUE(centre == paletteColour(skinIndex(7, 7)) || centre == paletteColour(skinIndex(8, 8)) ||
              centre == paletteColour(skinIndex(7, 8)) || centre == paletteColour(skinIndex(8, 7)))
      << centre.name().toStdString();

  QProcessEnvironment headless = QProcessEnvironment::systemEnvironment();
  headless.remove(QStringLiteral("DISPLAY"));
  headless.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  run.setProcessEnvironment(headless);
  run.start(QStringLiteral(TESSALY_PROGRAM), {QStringLiteral("--render"), model, skin, out});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_TRUE(run.readAllStandardError().contains("no OpenGL context"));

  run.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  run.start(QStringLiteral(TESSALY_PROGRAM), {QStringLiteral("--render"), skin, skin, out});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_TRUE(run.readAllStandardError().contains("could not be read"));
}

} // namespace
