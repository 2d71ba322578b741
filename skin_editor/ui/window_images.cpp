// The main window's part in pictures from and to other programs: the host's image reading and
// writing (through the Qt adapter), the import dialog, and files dropped on the window.
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include "app/image_commands.h"
#include "app/skin_file_commands.h"
#include "image_io/qt_image_files.h"
#include "ui/import_dialog.h"
#include "ui/main_window.h"

tessaly::ImageFileRead MainWindow::ReadImageFile(const std::string &path) { return tessaly::ReadImageWithQt(path); }

std::optional<std::string> MainWindow::WritePngFile(const std::string &path, const tessaly::PngPicture &picture) {
  return tessaly::WritePngWithQt(path, picture);
}

// The dialog opens with the remembered dither choice. Cancelling returns nullopt and leaves that
// choice as it was.
std::optional<tessaly::ImportChoice> MainWindow::ImportImageDialog(const tessaly::ImportPreview &preview) {
  ImportDialog dialog(preview, ditherChoice_, this);
  if (dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  // With kept indices the dialog's dither value is returned but not remembered, so the earlier
  // choice still stands for the next import.
  if (!preview.IndicesKept)
    ditherChoice_ = dialog.dither();
  return tessaly::ImportChoice{dialog.dither()};
}

void MainWindow::openFile(const QString &path) {
  // The absolute path stays valid if the working directory changes later; toStdString() encodes it
  // as UTF-8.
  const std::string file = QFileInfo(path).absoluteFilePath().toStdString();
  if (tessaly::IsImageFileName(file)) {
    tessaly::Import_Image_File(*state_, *this, file);
  } else {
    tessaly::Open_PCX_File(*state_, *this, file);
  }
  // Runs after either command, whatever its outcome.
  syncFromState();
}

// Without this acceptance Qt delivers no drop. Only the first URL is tested.
void MainWindow::dragEnterEvent(QDragEnterEvent *event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.constFirst().isLocalFile())
    event->acceptProposedAction();
}

// Opens just the first of several dropped files, after the same test as on entering.
void MainWindow::dropEvent(QDropEvent *event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (urls.isEmpty() || !urls.constFirst().isLocalFile())
    return;
  event->acceptProposedAction();
  openFile(urls.constFirst().toLocalFile());
}
