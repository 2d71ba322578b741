// tessaly [FILE]: the skin editor. A PCX file named on the command line is opened at start as
// "Open Skin" > "PCX File" opens it, without the file dialog; a picture (PNG, TGA, BMP, JPEG) is
// imported as "Import Image..." imports it. With --import or --export-png the work is done
// without a window (see ui/batch_run.h).
// tessaly --render ... draws a model wearing a skin into a PNG file and ends
// (ui/model_render_command.h).

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "ui/batch_run.h"
#include "ui/main_window.h"
#include "ui/model_render_command.h"

namespace {

void describe(QCommandLineParser &parser) {
  QCoreApplication::setApplicationName(QStringLiteral("Tessaly"));
  QCoreApplication::setApplicationVersion(QStringLiteral("Beta Build 033 (package " TESSALY_VERSION ")"));
  parser.setApplicationDescription(
      QStringLiteral("256 colour pixel editor for Quake 2 skins\n\n"
                     "tessaly --render MODEL.md2 SKIN.PCX OUT.png [--frame N] [--yaw DEG] [--pitch DEG]\n"
                     "        [--size WxH] [--no-light]\n"
                     "  draws the model wearing the skin into a PNG file (tessaly --render --help)."));
  parser.addHelpOption();
  parser.addVersionOption();
  addBatchOptions(parser);
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("PCX skin to open, or a picture to import"),
                               QStringLiteral("[file]"));
}

// --help and --version answer without a window system, as console programs do.
bool asksOnlyForText(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    const QByteArray a(argv[i]);
    if (a == "--help" || a == "-h" || a == "--help-all" || a == "--version" || a == "-v")
      return true;
  }
  return false;
}

} // namespace

int main(int argc, char **argv) {
  if (asksForRender(argc, argv))
    return renderFromCommandLine(argc, argv);
  if (asksOnlyForText(argc, argv) || asksForBatch(argc, argv)) {
    QCoreApplication core(argc, argv);
    QCommandLineParser parser;
    describe(parser);
    parser.process(core); // --help and --version print and exit here
    return runBatch(parser, QCoreApplication::applicationDirPath());
  }
  QApplication app(argc, argv);
  QApplication::setDesktopFileName(QStringLiteral("tessaly"));
  QCommandLineParser parser;
  describe(parser);
  parser.process(app);

  MainWindow window(QCoreApplication::applicationDirPath());
  window.show();
  const QStringList files = parser.positionalArguments();
  if (!files.isEmpty()) {
    const QString file = files.constFirst();
    QTimer::singleShot(0, &window, [&window, file] { window.openFile(file); });
  }
  return app.exec();
}
