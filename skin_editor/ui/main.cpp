// tessaly [FILE]: the skin editor. A PCX file named on the command line is opened at start as
// "Open Skin" > "PCX File" opens it, without the file dialog.

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include "ui/main_window.h"

int main(int argc, char **argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Tessaly"));
  QApplication::setApplicationVersion(QStringLiteral("Beta Build 033"));
  QApplication::setDesktopFileName(QStringLiteral("tessaly"));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("256 colour pixel editor for Quake 2 skins"));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("file"), QStringLiteral("PCX skin to open"), QStringLiteral("[file]"));
  parser.process(app);

  MainWindow window(QCoreApplication::applicationDirPath());
  window.show();
  const QStringList files = parser.positionalArguments();
  if (!files.isEmpty()) {
    const QString file = files.constFirst();
    QTimer::singleShot(0, &window, [&window, file] { window.openSkinAtStart(file); });
  }
  return app.exec();
}
