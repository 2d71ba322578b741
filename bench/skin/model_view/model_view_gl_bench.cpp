// The 3D view in the real window on a display (run.sh: Xvfb, xcb, Mesa's llvmpipe): each time is
// one event as the user makes it, up to the frame that shows it painted on the view (frameDrawn).
//   BM_PressToTexel/1024: a pencil press on a 1024 x 1024 skin until the frame that shows the
//     changed texel on the model (the texel is checked once at the end).
//   BM_TurningFrame: one degree of turn of a 2,000-triangle model in a 512 x 512 view until the
//     frame is on screen.
//   BM_CanvasStroke/0 and /1: a pencil move on the canvas, through the window's repaint, with the
//     3D panel closed (0) and open (1).
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

#include "model/model_view_math.h"
#include "testing/fixture_files.h"
#include "testing/md2_model_file.h"
#include "document/editor_state.h"
#include "ui/canvas_view.h"
#include "ui/main_window.h"
#include "ui/menus.h"
#include "ui/model_gl_view.h"
#include "ui/model_panel.h"

namespace {

using namespace tessaly;

void writeFile(const QString& path, const std::vector<std::uint8_t>& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) std::abort();
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

struct Window {
  QTemporaryDir dir;
  std::unique_ptr<MainWindow> w;
  int frames = 0;

  Window(int side, const fixtures::Md2ModelParts* model, QSize viewSize) {
    writeFile(dir.filePath(QStringLiteral("Quake2.PAL")), fixtures::PaletteBytes(fixtures::RampPalette()));
    w = std::make_unique<MainWindow>(dir.path());
    w->resize(qEnvironmentVariableIntValue("BENCH_W") ? qEnvironmentVariableIntValue("BENCH_W") : 1280, qEnvironmentVariableIntValue("BENCH_H") ? qEnvironmentVariableIntValue("BENCH_H") : 1000);
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) std::abort();
    const QString skin = dir.filePath(QStringLiteral("skin.pcx"));
    writeFile(skin, fixtures::PcxFile(side, side - 1, fixtures::PatternPixels(side, side), fixtures::RampPalette()));
    // "Import Palette From Skin?": No.
    QTimer::singleShot(0, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
    });
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->reject();
    });
    answer.start(20);
    w->openSkinAtStart(skin);
    answer.stop();
    if (model) {
      const QString path = dir.filePath(QStringLiteral("m.md2"));
      writeFile(path, fixtures::Md2ModelFile(*model));
      w->menus().action(QStringLiteral("ModelView3D"))->trigger();
      ModelPanel* panel = w->modelPanel();
      if (!qEnvironmentVariableIsSet("BENCH_NOMODEL") && !panel->loadModel(path)) std::abort();
      if (!panel->view()) std::abort();
      if (!qEnvironmentVariableIsSet("BENCH_NOMODEL")) panel->resize(panel->size() + (viewSize - panel->view()->size()));
      QObject::connect(panel->view(), &ModelGlView::frameDrawn, [this] { ++frames; });
      settle();
    }
    w->state().CurrentTool = ToolMode::Draw;
  }
  ModelGlView* view() const { return w->modelPanel()->view(); }
  // Runs events until the view has put a new frame on screen.
  void waitForFrame(int before) {
    QElapsedTimer t;
    t.start();
    while (frames == before) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (t.elapsed() > 5000) {
        std::fprintf(stderr, "no frame came within 5 s\n");
        std::abort();
      }
    }
  }
  // The painting colour: the palette entry 128 places away from what skin pixel (x, y) holds, so
  // that every press changes the pixel.
  void colourOtherThan(QPointF canvasPoint) {
    EditorState& s = w->state();
    const std::int16_t* at = s.IndexAt(static_cast<std::int64_t>(canvasPoint.x() / s.ZoomX),
                                       static_cast<std::int64_t>(canvasPoint.y() / s.ZoomY));
    const int n = ((at ? *at : 0) + 128) % 256;
    const auto c = fixtures::RampPalette()[static_cast<std::size_t>(n)];
    s.CurrentRed = c[0], s.CurrentGreen = c[1], s.CurrentBlue = c[2];
  }
  void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  QPoint onCanvas(int x, int y) const {
    CanvasView* c = w->canvas();
    return QPoint(x, y) + c->canvasOrigin() - c->pos();
  }
};

void BM_PressToTexel(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const fixtures::Md2ModelParts square = fixtures::FacingSquare(side, side);
  Window win(side, &square, QSize(512, 512));
  win.w->modelPanel()->findChild<QCheckBox*>(QStringLiteral("ModelLighting"))->setChecked(false);  // palette colours
  CanvasView* canvas = win.w->canvas();
  // Presses go where the canvas shows the skin, inside the window.
  const QRect room = canvas->rect().adjusted(4, 4, -4, -4);
  int i = 0;
  for (auto _ : state) {
    const QPoint p = room.topLeft() + QPoint((i * 37) % room.width(), (i * 53) % room.height());
    ++i;
    state.PauseTiming();
    win.colourOtherThan(canvas->toCanvas(QPointF(p)));
    const int before = win.frames;
    state.ResumeTiming();
    QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, p);
    win.waitForFrame(before);
    state.PauseTiming();
    QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, p);
    // The release's own repaints are not counted, and the next press comes as a user's would, a
    // moment after this one (the view draws skin changes at most once per display refresh).
    QElapsedTimer gap;
    gap.start();
    while (gap.elapsed() < 25) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    state.ResumeTiming();
  }
  // The last press's texel shows on the model in its palette colour.
  const QPointF last = canvas->toCanvas(QPointF(room.topLeft() + QPoint(((i - 1) * 37) % room.width(), ((i - 1) * 53) % room.height())));
  const EditorState& s = win.w->state();
  const int x = static_cast<int>(last.x() / s.ZoomX), y = static_cast<int>(last.y() / s.ZoomY);
  const Md2Model& model = *win.w->modelPanel()->model();
  const std::vector<Vec3> corners = Decode_Frame(model.Frames[0]);
  const float a = static_cast<float>(x) / (side - 1), b = static_cast<float>(y) / (side - 1);
  const Vec3 texel{0, corners[0].Y + a * (corners[1].Y - corners[0].Y), corners[0].Z + b * (corners[3].Z - corners[0].Z)};
  // Zoomed in with the texel in the middle of the view, where it covers several pixels.
  const ModelBounds bounds = Bounds_Of_Model(model);
  ViewPose close;
  close.Zoom = kMaxZoom;
  close.PanX = -(texel.Y - bounds.Centre.Y) * close.Zoom / bounds.Radius;
  close.PanY = -(texel.Z - bounds.Centre.Z) * close.Zoom / bounds.Radius;
  win.view()->setPose(close);
  const auto q = win.view()->project(texel);
  const QColor shown = win.view()->grabFramebuffer().pixelColor(static_cast<int>(q->X), static_cast<int>(q->Y));
  const auto want = fixtures::RampPalette()[static_cast<std::size_t>(*win.w->state().IndexAt(x, y))];
  state.counters["texel_checked"] = shown == QColor(want[0], want[1], want[2]) ? 1 : 0;
  state.SetLabel(QString::number(side).toStdString() + "^2 skin, 512x512 view");
}
BENCHMARK(BM_PressToTexel)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

void BM_TurningFrame(benchmark::State& state) {
  const fixtures::Md2ModelParts tube = fixtures::Tube(20, 50, 4);
  Window win(256, &tube, QSize(512, 512));
  win.w->modelPanel()->findChild<QCheckBox*>(QStringLiteral("ModelLighting"))->setChecked(true);
  win.settle();
  ModelGlView* v = win.view();
  ViewPose pose;
  pose.Pitch = 20;
  for (auto _ : state) {
    pose.Yaw += 1;
    const int before = win.frames;
    v->setPose(pose);
    win.waitForFrame(before);
  }
  state.counters["triangles"] = static_cast<double>(tube.Faces.size());
  state.SetLabel(std::to_string(v->width()) + "x" + std::to_string(v->height()) + " view");
}
BENCHMARK(BM_TurningFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

void BM_CanvasStroke(benchmark::State& state) {
  const fixtures::Md2ModelParts square = fixtures::FacingSquare(1024, 1024);
  Window win(1024, state.range(0) ? &square : nullptr, QSize(512, 512));
  CanvasView* canvas = win.w->canvas();
  const QRect room = canvas->rect().adjusted(4, 4, -4, -4);
  QTest::mousePress(canvas, Qt::LeftButton, Qt::NoModifier, room.center());
  int i = 0;
  for (auto _ : state) {
    const QPoint p = room.topLeft() + QPoint((i * 37) % room.width(), (i * 53) % room.height());
    ++i;
    QMouseEvent move(QEvent::MouseMove, QPointF(p), canvas->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(canvas, &move);
    QCoreApplication::processEvents();  // the canvas's repaint and the window's flush
  }
  QTest::mouseRelease(canvas, Qt::LeftButton, Qt::NoModifier, room.center());
  state.SetLabel(state.range(0) ? "3D panel open" : "3D panel closed");
}
BENCHMARK(BM_CanvasStroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
