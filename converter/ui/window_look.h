#pragma once
// The look shared by Verbena's windows: the small 8-point face they were laid out for.
#include <QDialog>
#include <QString>

class QTranslator;

// Names the window, gives it its caption and the 8-point face.
void SetUpWindow(QWidget& window, const char* objectName, const QString& caption);
// The same for a dialog with a title bar, a system menu and a close box only.
void SetUpDialog(QDialog& dialog, const char* objectName, const QString& caption);
// A window's place as it is kept between runs: the top left corner of its inside, below the title
// bar. A window manager adds its frame only once the window is shown, and not every one puts the
// frame where it is asked to, so a kept outer corner creeps by the frame's size at every opening;
// the inner corner comes back where it was.
QPoint WindowCorner(const QWidget& window);
// Puts the inside of the window at left, top when that corner lies on one of the screens;
// otherwise (a screen that is gone, say) at 100, 100.
void PlaceWindow(QWidget& window, int left, int top);

// Qt's own texts (the buttons of the message boxes, the file dialogs) in Polish, like the windows,
// when Qt's Polish translation is installed. Returns the installed translator (owned by the
// application), or none.
QTranslator* InstallPolishQtTexts();
