// The window tests need one QApplication for the whole run; they run on the offscreen platform.
#include <QApplication>

#include <gtest/gtest.h>

namespace {

// The offscreen platform warns about window-manager hints it cannot pass on; nothing else is hidden.
void quietHandler(QtMsgType type, const QMessageLogContext &context, const QString &message) {
  if (message.contains(QLatin1String("does not support propagateSizeHints")))
    return;
  qt_message_output(type, context, message);
}

} // namespace

int main(int argc, char **argv) {
  qInstallMessageHandler(quietHandler);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
